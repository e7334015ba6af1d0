#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "art_fixture.h"
#include "data/art.h"
#include "data/colour.h"
#include "data/data_store.h"
#include "fixture.h"
#include "render/grey_table.h"
#include "render/land_draw.h"
#include "world_fixture.h"

namespace ks::render {
namespace {

constexpr uint16_t kLandGraphic = 5;       // flat art record
constexpr uint16_t kTextured = 3;          // land graphic with the 64-texel test texture
constexpr uint16_t kTextured128 = 4;       // land graphic with a 128-texel texture
constexpr uint16_t kNoTexture = 6;         // land graphic without a texture
constexpr uint16_t kMissingTexture = 7;    // land graphic whose texture record is absent
constexpr uint32_t kGuardBefore = 1, kTexture64 = 2, kGuardAfter = 3, kTexture128 = 4, kAbsent = 9;
constexpr Pixel kSentinel = 0x7FFF;        // never a texel of the 64-texel test texture

// Texel (u, v) of the 64-texel test texture is u + 64 v: every texel differs
// and none reaches 4096, so a pixel tells which texel it came from.
std::vector<uint8_t> texture(int size, const std::function<Pixel(int, int)>& texel) {
    ByteWriter w;
    for (int v = 0; v < size; ++v)
        for (int u = 0; u < size; ++u) w.u16le(texel(u, v));
    return w.take();
}

class LandDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::IndexedFiles art;
        art.add(kLandGraphic, test::landRecord(0x0400));
        art.write(dir.path(), ArtIdx);
        test::IndexedFiles tex;
        // Every texture starts at an odd byte, as a disk-cache block may: texels are read at any address.
        tex.data.push_back(0);
        // Guards on both sides: a read past the test texture shows as a value of theirs.
        tex.add(kGuardBefore, texture(64, [](int, int) { return Pixel(0x6000); }), 0);
        tex.add(kTexture64, texture(64, [](int u, int v) { return Pixel(u + 64 * v); }), 0);
        tex.add(kGuardAfter, texture(64, [](int, int) { return Pixel(0x6001); }), 0);
        tex.add(kTexture128, texture(128, [](int, int) { return Pixel(0x7C00); }), 1);
        tex.absent(kAbsent);
        tex.write(dir.path(), TexIdx);
        test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        ASSERT_TRUE(store.open({dir.path(), dir.path(), true, 0}, messages));

        tiles.lands[kTextured] = world::LandTileInfo{0, kTexture64};
        tiles.lands[kTextured128] = world::LandTileInfo{0, kTexture128};
        tiles.lands[kMissingTexture] = world::LandTileInfo{0, kAbsent};
        data.art = &reader;
        data.grey = &grey;
        data.tiles = &tiles;
        pixels.assign(size_t(kWidth) * kHeight, kSentinel);
        ctx.surface = Surface::of(pixels.data(), kWidth, kHeight);
        ctx.clip = {0, 0, kWidth, kHeight};
        ctx.data = &data;
        // The land at cell (10, 10) has its left edge at screen x 100 and its
        // level corners' top at y 100.
        ctx.cameraX = worldPixelX(10, 10) - 22 - 100;
        ctx.cameraY = 20 * 22 - 100;
    }
    // Land objects are not copied: they live where the world store made them.
    static std::unique_ptr<world::CLand> stretched(std::array<int8_t, 4> corners, uint16_t graphic = kTextured) {
        auto land = std::make_unique<world::CLand>();
        land->x = 10, land->y = 10;
        land->graphic = graphic;
        land->stretched = true;
        land->corners = corners;
        land->z = int16_t((corners[0] + corners[1] + corners[2] + corners[3]) >> 2);
        return land;
    }
    Pixel at(int x, int y) const { return pixels[size_t(y) * kWidth + size_t(x)]; }
    int changed() const {
        int n = 0;
        for (Pixel p : pixels) n += p != kSentinel;
        return n;
    }

    static constexpr int kWidth = 300, kHeight = 300;
    test::TempDir dir;
    DataStore store;
    ArtReader reader{store};
    GreyTable grey;
    world::test::FakeTiles tiles;
    RenderData data;
    std::vector<Pixel> pixels;
    DrawContext ctx;
};

TEST_F(LandDrawTest, AStretchedTileMapsItsTextureCornersToItsScreenCorners) {
    auto land = stretched({0, 0, 0, 0});
    drawLandObject(*land, ctx);
    // The vertices: top (122, 99), right (146, 122), bottom (123, 145), left (100, 122).
    auto texel = [](Pixel p) { return std::pair{p % 64, p / 64}; };
    // Each corner's pixels come from the texture's matching corner.
    auto near = [&](int x, int y, int u, int v) {
        auto [tu, tv] = texel(at(x, y));
        EXPECT_LE(std::abs(tu - u), 3) << x << "," << y;
        EXPECT_LE(std::abs(tv - v), 3) << x << "," << y;
    };
    near(122, 100, 0, 0);
    near(144, 122, 63, 0);
    near(122, 143, 63, 63);
    near(101, 122, 0, 63);
    // Nothing outside the diamond.
    EXPECT_EQ(at(122, 97), kSentinel);
    EXPECT_EQ(at(99, 122), kSentinel);
    EXPECT_EQ(at(123, 147), kSentinel);
    EXPECT_EQ(at(110, 105), kSentinel);
    EXPECT_EQ(landBounds(*land), (WorldRect{worldPixelX(10, 10) - 22, 440, worldPixelX(10, 10) + 22, 484}));
}

TEST_F(LandDrawTest, ShadeDarkensEachChannelAndGhostsSeeGrey) {
    auto land = stretched({0, 0, 0, 0}, kTextured128);  // texels pure red 31
    land->shade = {8, 8, 8, 8};
    drawLandObject(*land, ctx);
    EXPECT_EQ(at(123, 122), Pixel((31 * 24 / 32) << 10));

    std::fill(pixels.begin(), pixels.end(), kSentinel);
    ctx.playerGhost = true;
    land->shade = {0, 0, 0, 0};
    drawLandObject(*land, ctx);
    EXPECT_EQ(at(123, 122), grey[0x7C00]);

    std::fill(pixels.begin(), pixels.end(), kSentinel);
    data.use565 = true;
    drawLandObject(*land, ctx);
    EXPECT_EQ(at(123, 122), widen565(grey[0x7C00]));
}

TEST_F(LandDrawTest, ShadeIsInterpolatedAcrossTheTile) {
    auto land = stretched({0, 0, 0, 0}, kTextured128);
    land->shade = {0, 15, 15, 15};
    drawLandObject(*land, ctx);
    int top = (at(122, 101) >> 10) & 31, middle = (at(123, 122) >> 10) & 31, bottom = (at(123, 143) >> 10) & 31;
    EXPECT_GE(top, 29);
    EXPECT_LE(bottom, 31 * (32 - 14) / 32);
    EXPECT_GE(bottom, 31 * (32 - 15) / 32);
    EXPECT_GT(top, middle);
    EXPECT_GT(middle, bottom);
}

TEST_F(LandDrawTest, TilesThatAreNeverDrawn) {
    struct Case {
        const char* name;
        std::unique_ptr<world::CLand> land;
    } cases[] = {
        {"back face", stretched({0, 0, 11, 0})},
        {"graphic 2", stretched({0, 5, 0, 0}, 2)},
        {"no texture", stretched({0, 5, 0, 0}, kNoTexture)},
        {"absent texture", stretched({0, 5, 0, 0}, kMissingTexture)},
    };
    cases[0].land->backFace = true;
    for (Case& c : cases) {
        drawLandObject(*c.land, ctx);
        EXPECT_EQ(changed(), 0) << c.name;
    }
    world::CLand flat;
    flat.x = flat.y = 10;
    flat.graphic = 2;
    drawLandObject(flat, ctx);
    EXPECT_EQ(changed(), 0) << "flat graphic 2";
}

TEST_F(LandDrawTest, CaveModeDrawsATriangleOnlyBelowTheCut) {
    auto land = stretched({0, 0, 0, 10});  // left corner raised; split top to bottom
    ctx.caveMode = true;
    ctx.cutHeight = 5;  // the right triangle's highest corner is 0, the left one's 10
    drawLandObject(*land, ctx);
    EXPECT_NE(at(135, 122), kSentinel);
    EXPECT_EQ(at(112, 110), kSentinel);
    ctx.cutHeight = 10;
    drawLandObject(*land, ctx);
    EXPECT_NE(at(112, 110), kSentinel);
}

TEST_F(LandDrawTest, FlatLandIsTheArtDiamondGreyForGhosts) {
    world::CLand flat;
    flat.x = flat.y = 10;
    flat.graphic = kLandGraphic;
    drawLandObject(flat, ctx);
    EXPECT_EQ(at(121, 100), 0x0400);  // the first pixel of row 0 at x 21
    EXPECT_EQ(at(99, 122), kSentinel);
    ctx.playerGhost = true;
    drawLandObject(flat, ctx);
    EXPECT_EQ(at(121, 100), grey[0x0400]);
    // Clipped: nothing leaves the dirty rectangle.
    std::fill(pixels.begin(), pixels.end(), kSentinel);
    ctx.clip = {110, 110, 120, 120};
    drawLandObject(flat, ctx);
    EXPECT_EQ(changed(), 99);  // the 10 x 10 square but its corner outside the diamond
}

// The world view draws each dirty rectangle through the rectangle's own piece
// of the screen, with the camera moved to match: whichever rectangle draws a
// sloped, shaded tile, its pixels are those of a full redraw.
TEST_F(LandDrawTest, AStretchedTileIsTheSameThroughAnyRectangle) {
    for (bool split : {false, true}) {
        auto land = stretched({3, -4, 9, 1});
        land->splitTopBottom = split;
        land->shade = {2, 11, 7, 0};
        std::fill(pixels.begin(), pixels.end(), kSentinel);
        drawLandObject(*land, ctx);
        const std::vector<Pixel> whole = pixels;
        const ClipRect rects[] = {{100, 80, 150, 150}, {117, 101, 131, 126}, {97, 83, 123, 111},
                                  {1, 1, 299, 299},    {139, 90, 147, 160},  {105, 119, 140, 121}};
        for (const ClipRect& r : rects) {
            std::fill(pixels.begin(), pixels.end(), kSentinel);
            DrawContext piece = ctx;
            int w = r.right - r.left, h = r.bottom - r.top;
            piece.surface = Surface::of(pixels.data() + r.top * kWidth + r.left, w, h, kWidth);
            piece.clip = {0, 0, w, h};
            piece.cameraX = ctx.cameraX + r.left;
            piece.cameraY = ctx.cameraY + r.top;
            drawLandObject(*land, piece);
            int differ = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) differ += at(x, y) != whole[size_t(y) * kWidth + size_t(x)];
            EXPECT_EQ(differ, 0) << "split " << split << " rect " << r.left << "," << r.top;
        }
    }
}

// Neighbouring stretched tiles share their corner points, so a slope drawn
// tile by tile leaves no pixel unwritten: every pixel centre inside the middle
// tile of a 3 x 3 patch is covered by it or by one of its neighbours.
TEST_F(LandDrawTest, ASlopeOfStretchedTilesHasNoGaps) {
    struct Case {
        const char* name;
        std::function<int(int, int)> height;  // corner height at cell point (10 + x, 10 + y)
    } cases[] = {
        {"falling towards the viewer", [](int x, int y) { return -3 * (x + y); }},
        {"falling to the right", [](int x, int y) { return 4 * (y - x); }},
        {"falling to the lower right", [](int x, int) { return -5 * x; }},
        {"rising to the lower left", [](int, int y) { return 2 * y; }},
        {"a ridge", [](int x, int y) { return 10 - 4 * std::abs(x) - 2 * std::abs(y - 1); }},
    };
    for (const Case& c : cases) {
        std::fill(pixels.begin(), pixels.end(), kSentinel);
        std::vector<std::unique_ptr<world::CLand>> lands;
        for (int y = 9; y <= 11; ++y)
            for (int x = 9; x <= 11; ++x) {
                int cx = x - 10, cy = y - 10;
                auto land = stretched({int8_t(c.height(cx, cy)), int8_t(c.height(cx + 1, cy)),
                                       int8_t(c.height(cx + 1, cy + 1)), int8_t(c.height(cx, cy + 1))});
                land->x = uint16_t(x), land->y = uint16_t(y);
                land->splitTopBottom = std::abs(land->corners[1] - land->corners[3]) >=
                                       std::abs(land->corners[0] - land->corners[2]);
                drawLandObject(*land, ctx);
                lands.push_back(std::move(land));
            }
        // The middle tile's corner points on screen: top, right, bottom, left.
        const double px[4] = {122, 144, 122, 100};
        const double py[4] = {100.0 - 4 * c.height(0, 0), 122.0 - 4 * c.height(1, 0), 144.0 - 4 * c.height(1, 1),
                              122.0 - 4 * c.height(0, 1)};
        auto inside = [&](double x, double y) {
            for (int k = 0; k < 4; ++k) {
                int n = (k + 1) % 4;
                if ((px[n] - px[k]) * (y - py[k]) - (py[n] - py[k]) * (x - px[k]) < 0) return false;
            }
            return true;
        };
        int checked = 0, gaps = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (inside(x + 0.5, y + 0.5)) {
                    ++checked;
                    if (at(x, y) == kSentinel) {
                        if (gaps++ < 5) ADD_FAILURE() << c.name << ": gap at " << x << "," << y;
                    }
                }
        EXPECT_GT(checked, 400) << c.name;
        EXPECT_EQ(gaps, 0) << c.name;
    }
}

// Whatever the corners, shades, split and position, the rasteriser writes only
// inside the clip and reads only texels of its own texture.
TEST_F(LandDrawTest, RasteriserStaysInsideTheClipAndTheTexture) {
    std::mt19937 random(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int drawnRuns = 0;
    for (int i = 0; i < 2000; ++i) {
        std::fill(pixels.begin(), pixels.end(), kSentinel);
        std::array<int8_t, 4> corners;
        for (int8_t& c : corners) c = int8_t(pick(i % 3 == 0 ? -128 : -6, i % 3 == 0 ? 127 : 6));
        auto land = stretched(corners, i % 7 == 0 ? kTextured128 : kTextured);
        land->splitTopBottom = pick(0, 1) == 1;
        bool unshaded = pick(0, 1) == 1;
        for (uint8_t& s : land->shade) s = unshaded ? 0 : uint8_t(pick(0, 15));
        int left = pick(-20, 290), top = pick(-20, 290);
        ctx.clip = {left, top, left + pick(-4, 120), top + pick(-4, 120)};
        // The tile somewhere around the clip, often across its edges.
        ctx.cameraX = worldPixelX(10, 10) - 22 - (left + pick(-50, 100));
        ctx.cameraY = 20 * 22 - (top + pick(-80, 100));
        ctx.caveMode = pick(0, 4) == 0;
        ctx.cutHeight = pick(-128, 127);
        drawLandObject(*land, ctx);
        ClipRect inside = ctx.surface.bounds(ctx.clip);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Pixel p = at(x, y);
                if (p == kSentinel) continue;
                bool inClip = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
                ASSERT_TRUE(inClip) << "write at " << x << "," << y << " iteration " << i;
                if (unshaded && land->graphic == kTextured) {
                    ASSERT_LT(p, 4096) << "a texel from outside the texture";
                }
            }
        drawnRuns += changed() > 0;
    }
    EXPECT_GT(drawnRuns, 500);  // the cases drew something, not only nothing
}

}  // namespace
}  // namespace ks::render
