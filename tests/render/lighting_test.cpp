// Lighting: the darkening table and its channels in both pixel formats, the
// darkness of a pixel from the hour, the world's light sum and the light
// images, the shading of a light by what stands in front of it, carried
// lights, the dirty marks of lights, and light files with bad records.
#include <gtest/gtest.h>

#include "data/lights.h"
#include "render/death_fade.h"
#include "render/lighting.h"
#include "render/mobile_draw.h"
#include "view_fixture.h"

namespace ks::render::test {
namespace {

// --- the table and the channels ------------------------------------------------------

TEST(DarkenTable, ScalesEachValueByWhatTheDarknessLeaves) {
    DarkenTable t;
    const struct {
        int a, v, want;
    } cases[] = {{0, 31, 31}, {0, 7, 7}, {1, 31, 30}, {16, 31, 15}, {16, 1, 0}, {24, 31, 7}, {31, 31, 0}, {31, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(t.at(c.a, c.v), c.want) << c.a << " " << c.v;
}

// Each channel alone: it stays where it was, the others stay 0.
TEST(DarkenPixel, KeepsEveryChannelInItsPlaceInBothFormats) {
    const struct {
        Pixel in;
        bool use565;
        Pixel want;  // at darkness 16 (halves 31 to 15)
    } cases[] = {
        {Pixel(31 << 10), false, Pixel(15 << 10)}, {Pixel(31 << 5), false, Pixel(15 << 5)},
        {Pixel(31), false, Pixel(15)},             {Pixel(31 << 11), true, Pixel(15 << 11)},
        {Pixel(31 << 6), true, Pixel(15 << 6)},    {Pixel(31), true, Pixel(15)},
        // 5-6-5 green's lowest bit is dropped; 5-5-5's unused top bit is kept.
        {Pixel(1 << 5), true, Pixel(0)},           {Pixel(0x8000), false, Pixel(0x8000)},
    };
    for (const auto& c : cases) EXPECT_EQ(darkenPixel(c.in, 16, c.use565), c.want) << std::hex << c.in;
}

// Every pixel at every darkness: each channel as the table has it.
TEST(DarkenPixel, MatchesTheTableForEveryPixelAndDarkness) {
    DarkenTable t;
    for (int a = 0; a < 32; ++a)
        for (uint32_t p = 0; p < 0x10000; ++p) {
            Pixel want555 = Pixel((p & 0x8000) | t.at(a, p >> 10 & 31) << 10 | t.at(a, p >> 5 & 31) << 5 | t.at(a, p & 31));
            Pixel want565 = Pixel(t.at(a, p >> 11) << 11 | t.at(a, p >> 6 & 31) << 6 | t.at(a, p & 31));
            ASSERT_EQ(darkenPixel(Pixel(p), a, false), want555) << a << " " << std::hex << p;
            ASSERT_EQ(darkenPixel(Pixel(p), a, true), want565) << a << " " << std::hex << p;
        }
}

TEST(FadePixel, TakesOneStepFromEachChannelAndEndsAtZero) {
    const struct {
        Pixel in;
        bool use565;
        Pixel want;
    } cases[] = {
        {Pixel(3 << 10 | 2 << 5 | 1), false, Pixel(2 << 10 | 1 << 5)},
        {Pixel(0), false, Pixel(0)},
        {Pixel(3 << 11 | 2 << 6 | 1), true, Pixel(2 << 11 | 1 << 6)},
        {Pixel(1 << 5), true, Pixel(0)},  // green's lowest bit
    };
    for (const auto& c : cases) EXPECT_EQ(fadePixel(c.in, c.use565), c.want) << std::hex << c.in;
    for (bool use565 : {false, true}) {
        Pixel p = 0xFFFF;
        for (int i = 0; i < 31; ++i) p = fadePixel(p, use565);
        EXPECT_EQ(p & (use565 ? 0xFFFF : 0x7FFF), 0) << use565;
    }
}

TEST(DeathFade, RunsThirtyOneFramesWithTheTextAtSixteenAndEndsBlack) {
    for (bool use565 : {false, true}) {
        ScreenBuffer screen;
        screen.fill(use565 ? 0xFFFF : 0x7FFF);
        screen.setStart(12345);
        DeathFade fade;
        EXPECT_EQ(fade.frame(screen, use565), DeathFade::Step::None) << "not running";
        fade.start();
        std::vector<int> textAt;
        int frames = 0;
        while (fade.running()) {
            DeathFade::Step s = fade.frame(screen, use565);
            ++frames;
            if (s == DeathFade::Step::ShowText) textAt.push_back(frames);
            if (s == DeathFade::Step::End) EXPECT_FALSE(fade.running());
        }
        EXPECT_EQ(frames, 31);
        EXPECT_EQ(textAt, std::vector<int>{15}) << "shown on the frame that brings the counter to 16";
        for (uint32_t i = 0; i < ScreenBuffer::kPixels; ++i) ASSERT_EQ(screen.data()[i], 0) << i;
    }
}

// --- light files -------------------------------------------------------------------------

struct LightFiles {
    std::vector<uint8_t> index, data;
    void record(int32_t offset, uint32_t length, uint16_t w, uint16_t h) {
        auto put32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) index.push_back(uint8_t(v >> (8 * i)));
        };
        put32(uint32_t(offset));
        put32(length);
        put32(uint32_t(w) | uint32_t(h) << 16);
    }
    // A w x h image of one amount, appended to the data.
    void image(uint16_t w, uint16_t h, int8_t amount) {
        record(int32_t(data.size()), uint32_t(w) * h, w, h);
        data.insert(data.end(), size_t(w) * h, uint8_t(amount));
    }
};

TEST(LightImages, RecordsThatDoNotHoldTheirImageAreSkipped) {
    LightFiles f;
    f.image(4, 3, 9);                 // 0: good
    f.record(-1, 12, 4, 3);           // 1: absent
    f.record(0, 11, 4, 3);            // 2: shorter than 4 x 3
    f.record(4, 12, 4, 3);            // 3: reaches past the data
    f.record(0, 12, 0, 3);            // 4: no pixels
    f.record(0, 12, 65535, 65535);    // 5: a product far past the record
    f.record(0, 0xFFFFFFFF, 65535, 65535);  // 6: a length that claims it, past the data
    f.record(0, 12, 2, 6);            // 7: good, the same bytes seen as 2 x 6
    LightImages images;
    images.parse(f.index, f.data);
    EXPECT_EQ(images.count(), 2);
    EXPECT_EQ(images.image(0).width, 4);
    EXPECT_EQ(images.image(0).at(3, 2), 9);
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(images.image(i).empty()) << i;
    EXPECT_EQ(images.image(7).height, 6);
    EXPECT_TRUE(images.image(100).empty());
    EXPECT_TRUE(images.image(-1).empty());

    // A short index: only whole records count.
    std::vector<uint8_t> cut(f.index.begin(), f.index.begin() + 12 + 5);
    images.parse(cut, f.data);
    EXPECT_EQ(images.count(), 1);
}

TEST(LightImages, MissingFilesGiveNoImages) {
    LightImages images;
    EXPECT_FALSE(images.load("no-such-lightidx.kdt", "no-such-light.kdt"));
    EXPECT_EQ(images.count(), 0);
}

// --- lighting the world view ---------------------------------------------------------------

constexpr uint16_t kLamp = kBlock;     // a light on the ground
constexpr uint16_t kTorch = kHoled;    // carried
constexpr Pixel kWhite = 0x7FFF;

struct LightScene : Scene {
    LightFiles files;
    LightImages images;
    std::unique_ptr<Lighting> lighting;

    LightScene() {
        tiles.set(kLamp, TileFlag::LightSource);
        lighting = std::make_unique<Lighting>(*view, data, images);
        view->setLighting(lighting.get());
        // As the shell's host does.
        host.onLightListChanged = [this](world::CWorldObject& o) { lighting->markLightDirty(o); };
    }
    ~LightScene() {
        host.onLightListChanged = nullptr;
        view->setLighting(nullptr);
    }
    void useImages() { images.parse(files.index, files.data); }
    world::CWorldObject* lamp(int x, int y, int z, uint8_t index) {
        world::CWorldObject* o = world->createStatic(kLamp, 0);
        o->facing = index;  // a map light's light index
        world->place(*o, uint16_t(x), uint16_t(y), int16_t(z));
        return o;
    }
    // The screen rectangle of a w x h light image shining from cell (x, y, z).
    ClipRect imageRect(int x, int y, int z, int w, int h) const {
        int cx = screenX(x, y), cy = screenY(x, y, z) + 43;
        int left = cx - w / 2, top = cy - h / 2 - 22;
        return {left, top, left + w, top + h};
    }
    // Lights rectangle r drawn all white; the lit pixels, row by row.
    std::vector<Pixel> litWhite(const ClipRect& r) {
        int w = r.right - r.left, h = r.bottom - r.top;
        std::vector<Pixel> px(size_t(w) * size_t(h), kWhite);
        lighting->applyLighting(r, Surface::of(px.data(), w, h));
        return px;
    }
    static Pixel whiteAt(int darkness) {
        if (darkness >= 32) return kWhite;
        Pixel v = Pixel(31 * (32 - darkness) / 32);
        return Pixel(v << 10 | v << 5 | v);
    }
};

TEST(Lighting, DarknessOfAPixelByTheHourTheLightSumAndTheImage) {
    const struct {
        int global, sum;
        int8_t image;
        int darkness;  // of a pixel under the image; 32: left as drawn
        int outside;   // of a pixel outside it
    } cases[] = {
        {10, 12, 0, 0, 0},     // the sum outweighs the hour
        {20, 0, 25, 0, 20},    // clamped at 0
        {20, 0, -15, 31, 20},  // clamped at 31
        {20, 0, 7, 13, 20},
        {20, 5, 7, 8, 15},
        {24, 0, 0, 24, 24},
        {40, 0, 5, 31, 32},    // 32 and above leaves the pixel; under the image clamped
        {0, 0, -3, 3, 0},      // daylight, and an image that darkens
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.global << " " << c.sum << " " << int(c.image));
        LightScene s;
        s.files.image(40, 30, c.image);
        s.useImages();
        s.lamp(s.kPlayerX + 2, s.kPlayerY, 0, 0);
        s.world->lightSum = c.sum;
        s.lighting->setGlobalLevel(uint8_t(c.global));
        ClipRect img = s.imageRect(s.kPlayerX + 2, s.kPlayerY, 0, 40, 30);
        // From inside the image to past its right edge.
        ClipRect r{img.right - 5, img.top + 10, img.right + 5, img.top + 11};
        std::vector<Pixel> px = s.litWhite(r);
        EXPECT_EQ(px[0], LightScene::whiteAt(c.darkness));
        EXPECT_EQ(px[4], LightScene::whiteAt(c.darkness));
        EXPECT_EQ(px[5], LightScene::whiteAt(c.outside));
        EXPECT_EQ(px[9], LightScene::whiteAt(c.outside));
    }
}

// 5-6-5 pixels lose green's lowest bit wherever the darkness is below 32,
// even at 0; at 32 and above they are left as drawn.
TEST(Lighting, FiveSixFivePixelsUnderDarknessZeroAndThirtyTwo) {
    for (int global : {0, 40}) {
        LightScene s;
        s.data.use565 = true;
        s.lighting->setGlobalLevel(uint8_t(global));
        std::vector<Pixel> px(4, Pixel(0xFFFF));
        s.lighting->applyLighting({10, 10, 14, 11}, Surface::of(px.data(), 4, 1));
        EXPECT_EQ(px[3], global == 0 ? Pixel(0xFFDF) : Pixel(0xFFFF)) << global;
    }
}

// A rectangle larger than one tile is lit the same as its pieces.
TEST(Lighting, TilesAndPiecesLightAlike) {
    LightScene s;
    for (int i = 0; i < 2; ++i) {
        s.files.record(int32_t(s.files.data.size()), 90 * 70, 90, 70);
        for (int k = 0; k < 90 * 70; ++k) s.files.data.push_back(uint8_t(int8_t(k % 37 - 5)));
    }
    s.useImages();
    s.lamp(s.kPlayerX, s.kPlayerY, 0, 0);
    s.lamp(s.kPlayerX + 1, s.kPlayerY - 1, 5, 1);
    s.lighting->setGlobalLevel(18);
    const ClipRect whole{200, 100, 470, 330};
    std::vector<Pixel> all = s.litWhite(whole);
    for (const ClipRect& piece : {ClipRect{200, 100, 271, 147}, ClipRect{333, 250, 470, 330}, ClipRect{201, 329, 202, 330}}) {
        std::vector<Pixel> part = s.litWhite(piece);
        for (int y = piece.top; y < piece.bottom; ++y)
            for (int x = piece.left; x < piece.right; ++x)
                ASSERT_EQ(part[size_t(y - piece.top) * size_t(piece.right - piece.left) + size_t(x - piece.left)],
                          all[size_t(y - whole.top) * 270 + size_t(x - whole.left)])
                    << x << "," << y;
    }
}

TEST(Lighting, WhatStandsInTheCellInFrontShadesALight) {
    enum class Front { Nothing, Static, Land, Mobile, HiddenStatic };
    const struct {
        const char* what;
        Front front;
        int z;
        uint32_t flags;
        bool shaded;
    } cases[] = {
        {"nothing", Front::Nothing, 0, 0, false},
        {"a static 10 above", Front::Static, 10, 0, true},
        {"a static 10 above that is no ceiling", Front::Static, 10, TileFlag::NoCeiling, false},
        {"a static 4 above", Front::Static, 4, 0, false},
        {"a static 5 above", Front::Static, 5, 0, true},
        {"land 10 above", Front::Land, 10, 0, true},
        {"a mobile 10 above", Front::Mobile, 10, 0, false},
        {"a static 10 above under the foliage rule", Front::HiddenStatic, 10, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LightScene s;
        s.files.image(20, 20, 31);
        s.useImages();
        const int x = s.kPlayerX + 3, y = s.kPlayerY + 3;
        s.lamp(x, y, 0, 0);
        s.tiles.set(kGlass, c.flags);
        switch (c.front) {
        case Front::Nothing: break;
        case Front::Static: s.placeStatic(kGlass, x + 1, y + 1, c.z); break;
        case Front::Land: s.land(x + 1, y + 1, c.z); break;
        case Front::Mobile: {
            auto* m = s.world->createItem(0x50, 400, 0);
            s.world->place(*m, uint16_t(x + 1), uint16_t(y + 1), int16_t(c.z));
            break;
        }
        case Front::HiddenStatic: {
            // Out of the world: hidden from the view while still filed.
            world::CWorldObject* o = s.placeStatic(kGlass, x + 1, y + 1, c.z);
            s.view->placeInView(*o);
            o->location = world::Location::None;
            break;
        }
        }
        s.lighting->setGlobalLevel(20);
        ClipRect img = s.imageRect(x, y, 0, 20, 20);
        std::vector<Pixel> px = s.litWhite({img.left + 10, img.top + 10, img.left + 11, img.top + 11});
        EXPECT_EQ(px[0], LightScene::whiteAt(c.shaded ? 20 : 0));
        if (c.front == Front::HiddenStatic)
            for (auto* o : *s.world->objectsAt(x + 1, y + 1)) o->location = world::Location::World;
    }
}

// At the window's edge the cell in front lies outside the window; its list
// index belongs to a cell at the other side, which must not shade the light.
TEST(Lighting, ShadingNeverReadsACellOutsideTheWindow) {
    LightScene s;
    s.files.image(20, 20, 31);
    s.useImages();
    const int cornerX = s.view->window().cornerX(), cornerY = s.view->window().cornerY();
    const int x = cornerX + kWindowCells - 1, y = cornerY + kWindowCells - 1;
    s.lamp(x, y, 0, 0);
    s.placeStatic(kGlass, cornerX, cornerY, 30);  // the cell sharing (x + 1, y + 1)'s list
    ASSERT_TRUE(s.view->filed(*s.world->objectsAt(cornerX, cornerY)->front()));
    s.lighting->setGlobalLevel(20);
    // Far down the screen: light the image's rectangle wherever it is.
    ClipRect img = s.imageRect(x, y, 0, 20, 20);
    Lighting& l = *s.lighting;
    std::vector<Pixel> px(400, kWhite);
    l.applyLighting(img, Surface::of(px.data(), 20, 20));
    EXPECT_EQ(px[10 * 20 + 10], kWhite) << "lit, not shaded";
}

TEST(Lighting, AnIndexOfAHundredOrMoreOrWithoutAnImageCastsNoLight) {
    for (uint8_t index : {uint8_t(100), uint8_t(255), uint8_t(1)}) {
        LightScene s;
        s.files.image(20, 20, 31);  // only image 0
        s.useImages();
        s.lamp(s.kPlayerX, s.kPlayerY, 0, index);
        s.lighting->setGlobalLevel(20);
        ClipRect img = s.imageRect(s.kPlayerX, s.kPlayerY, 0, 20, 20);
        EXPECT_EQ(s.litWhite({img.left + 10, img.top + 10, img.left + 11, img.top + 11})[0], LightScene::whiteAt(20))
            << int(index);
    }
}

// A worn light shines from its wearer's anchor, with the light index of its
// tile data rather than its own light byte.
TEST(Lighting, AWornLightShinesFromItsWearerWithItsTileDataIndex) {
    LightScene s;
    s.files.image(10, 10, 31);  // 0
    s.files.image(50, 50, 31);  // 1
    s.useImages();
    world::StaticTileInfo torch;
    torch.flags = TileFlag::LightSource | TileFlag::Wearable;
    torch.quality = 2;
    torch.light = 0;
    s.tiles.statics[kTorch] = torch;
    auto* m = static_cast<world::CMobile*>(s.world->createItem(0x60, 400, 0));
    m->graphic = 400;
    s.world->place(*m, uint16_t(s.kPlayerX + 2), uint16_t(s.kPlayerY - 2), 0);
    world::CItem* item = s.world->createEquipItem(0x40000100, kTorch, 0);
    item->facing = 1;  // the large image, were the byte used
    ASSERT_TRUE(s.world->equip(*item, *m, 2));
    ASSERT_TRUE(item->inLightList);
    s.lighting->setGlobalLevel(31);

    std::vector<Pixel> px = s.litWhite({0, 0, 640, 480});
    int lit = 0, minX = 640, minY = 480, maxX = -1, maxY = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (px[size_t(y) * 640 + size_t(x)] == kWhite) {
                ++lit;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    EXPECT_EQ(lit, 100);
    WorldPoint a = mobileAnchor(*m, MobilePose{});
    EXPECT_EQ(minX, a.x - s.view->cameraX() - 5);
    EXPECT_EQ(minY, a.y - s.view->cameraY() - 5 - 22);
    EXPECT_EQ(maxX - minX, 9);
    EXPECT_EQ(maxY - minY, 9);
}

// --- dirty marks ----------------------------------------------------------------------------

bool covered(const std::vector<ClipRect>& rects, int x, int y) {
    for (const ClipRect& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

TEST(Lighting, ALightJoiningOrLeavingMarksItsImageDirty) {
    LightScene s;
    s.files.image(200, 150, 31);
    s.useImages();
    s.view->renderFrame();
    ASSERT_TRUE(s.view->dirty().empty());
    world::CWorldObject* o = s.world->createStatic(kLamp, 0);
    o->facing = 0;
    s.world->place(*o, uint16_t(s.kPlayerX), uint16_t(s.kPlayerY), 0);
    const ClipRect img = s.imageRect(s.kPlayerX, s.kPlayerY, 0, 200, 150);
    auto corners = {std::pair{img.left, img.top}, {img.right - 1, img.bottom - 1}};
    for (auto [x, y] : corners) EXPECT_TRUE(covered(s.view->dirty(), x, y)) << "joining " << x << "," << y;
    s.view->renderFrame();
    s.world->unplace(*o);
    for (auto [x, y] : corners) EXPECT_TRUE(covered(s.view->dirty(), x, y)) << "leaving " << x << "," << y;
    s.world->destroy(o);
}

// A mobile carrying a light moves: where the light shone and where it
// shines now are both drawn again.
TEST(Lighting, AMobileMovingMarksWhereItsLightShoneAndShines) {
    LightScene s;
    s.files.image(120, 120, 31);
    s.useImages();
    world::StaticTileInfo torch;
    torch.flags = TileFlag::LightSource | TileFlag::Wearable;
    torch.light = 0;
    s.tiles.statics[kTorch] = torch;
    auto* m = static_cast<world::CMobile*>(s.world->createItem(0x61, 400, 0));
    m->graphic = 400;
    s.world->place(*m, uint16_t(s.kPlayerX), uint16_t(s.kPlayerY), 0);
    world::CItem* item = s.world->createEquipItem(0x40000101, kTorch, 0);
    ASSERT_TRUE(s.world->equip(*item, *m, 2));
    s.view->placeInView(*m);
    s.view->renderFrame();
    WorldPoint before = mobileAnchor(*m, MobilePose{});
    s.world->moveObject(*m, uint16_t(s.kPlayerX + 3), uint16_t(s.kPlayerY + 3), 0);
    s.view->placeInView(*m);
    WorldPoint after = mobileAnchor(*m, MobilePose{});
    for (WorldPoint a : {before, after}) {
        int x = a.x - s.view->cameraX(), y = a.y - s.view->cameraY() - 22;
        EXPECT_TRUE(covered(s.view->dirty(), x - 59, y - 59)) << x << "," << y;
        EXPECT_TRUE(covered(s.view->dirty(), x + 59, y + 59)) << x << "," << y;
    }
}

// While the death fade runs the view takes no dirty marks and no full redraw.
TEST(WorldView, AFrozenViewIgnoresDirtyMarksAndRedraws) {
    LightScene s;
    s.view->renderFrame();
    s.view->setFrozen(true);
    s.view->markDirty({0, 0, 10, 10});
    s.view->redrawAll();
    EXPECT_TRUE(s.view->dirty().empty());
    EXPECT_FALSE(s.view->fullyScheduled());
    s.view->setFrozen(false);
    s.view->redrawAll();
    EXPECT_TRUE(s.view->fullyScheduled());
}

}  // namespace
}  // namespace ks::render::test
