// Whatever the sequence of camera moves, object and mobile moves and dirty
// marks, the frames the view draws from its dirty rectangles on the ring
// equal a full redraw of the same scene: flat land and a hill of stretched,
// shaded land, statics, mobiles (one tall enough to be cut into bands), the
// player, and lamps lighting the night.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "data/anim.h"
#include "data/lights.h"
#include "render/lighting.h"
#include "view_fixture.h"

namespace ks::render::test {
namespace {

constexpr uint32_t kTexture = 2;
constexpr Graphic kHillLand = 3;  // also the flat land's graphic: its tile data names the texture
constexpr uint16_t kLampGraphic = kHoled;
constexpr Graphic kHuman = 400, kTall = 20;

// A figure of several colours, lopsided so that mirroring shows, from (left,
// top) relative to the anchor.
ks::test::AnimFrameShape figure(int left, int top, int w, int h) {
    ks::test::AnimFrameShape f;
    f.centreX = int16_t(-left);
    f.centreY = int16_t(-(top + h));
    f.width = int16_t(w);
    f.height = int16_t(h);
    for (int y = 0; y < h; ++y) {
        int length = w - (y % 5);
        std::vector<uint8_t> run;
        for (int x = 0; x < length; ++x) run.push_back(uint8_t(1 + (x + y) % 3));
        f.runs.push_back({left, top + y, run});
    }
    return f;
}

void writeTextureAndAnimations(const std::string& dir) {
    ks::test::IndexedFiles tex;
    ByteWriter texels;
    for (int v = 0; v < 64; ++v)
        for (int u = 0; u < 64; ++u) texels.u16le(Pixel((u * 31 / 63) << 10 | (v * 31 / 63) << 5 | ((u ^ v) & 31)));
    tex.add(kTexture, texels.take(), 0);
    tex.write(dir, TexIdx);

    ks::test::IndexedFiles anim;
    const std::vector<uint16_t> palette{0, 0x7C1F, 0x03FF, 0x2D6B};
    for (uint32_t facing = 3; facing <= 7; ++facing) {
        anim.add(recordFor(kHuman, 4, facing)->record, ks::test::animRecord(palette, {figure(-9, -60, 19, 60)}));
        // Idle creature reaching well below its anchor: bands.
        anim.add(recordFor(kTall, 1, facing)->record, ks::test::animRecord(palette, {figure(-14, -40, 30, 130)}));
    }
    anim.write(dir, AnimIdx);
}

// Corner height and shade at cell point (x, y) of the hill, relative to the
// player; its bumps flatten to 0 at the hill's edge, where the flat land meets it.
constexpr int kHillRadius = 9;  // cells from the hill's middle, (3, 3) from the player
int hillHeight(int x, int y) {
    double tx = std::max(0.0, 1 - std::abs(x - 3.5) / (kHillRadius + 0.5));
    double ty = std::max(0.0, 1 - std::abs(y - 3.5) / (kHillRadius + 0.5));
    return int(std::lround(14 * tx * ty * (std::sin(x * 0.7) + std::cos(y * 0.55 + x * 0.2) + 1)));
}
uint8_t hillShade(int x, int y) { return uint8_t((x * 7 + y * 3) & 15); }

TEST(WorldViewProperty, DirtyFramesOnTheRingEqualAFullRedraw) {
    Scene s({}, writeTextureAndAnimations);
    AnimReader anims(s.store);
    s.data.anims = &anims;
    s.tiles.lands[kHillLand] = world::LandTileInfo{0, kTexture};
    s.tiles.set(kLampGraphic, TileFlag::LightSource);
    const int px = Scene::kPlayerX, py = Scene::kPlayerY;

    // Flat land, with a hill of stretched land in front of and around the player.
    for (int x = px - 32; x < px + 32; ++x)
        for (int y = py - 32; y < py + 32; ++y) {
            const int hx = x - px, hy = y - py;
            if (std::abs(hx - 3) > kHillRadius || std::abs(hy - 3) > kHillRadius) {
                s.land(x, y, 0);
                continue;
            }
            auto* l = new world::CLand;
            l->graphic = kHillLand;
            l->stretched = true;
            l->corners = {int8_t(hillHeight(hx, hy)), int8_t(hillHeight(hx + 1, hy)),
                          int8_t(hillHeight(hx + 1, hy + 1)), int8_t(hillHeight(hx, hy + 1))};
            l->shade = {hillShade(x, y), hillShade(x + 1, y), hillShade(x + 1, y + 1), hillShade(x, y + 1)};
            const auto& c = l->corners;
            l->splitTopBottom = std::abs(c[1] - c[3]) >= std::abs(c[0] - c[2]);
            l->backFace = c[2] >= c[0] + 11;
            s.world->place(*l, uint16_t(x), uint16_t(y), int16_t((c[0] + c[1] + c[2] + c[3]) >> 2));
        }

    std::mt19937 rng(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<world::CWorldObject*> statics;
    const Graphic kinds[] = {kBlock, kGlass, kLampGraphic, kNoArtGraphic};
    for (int i = 0; i < 40; ++i)
        statics.push_back(s.placeStatic(kinds[i % 4], px + pick(-8, 8), py + pick(-8, 8), pick(-5, 20)));
    world::CPlayer& player = s.world->player();
    player.graphic = kHuman;
    s.view->placeInView(player);
    std::vector<world::CItem*> mobiles;
    for (int i = 0; i < 6; ++i) {
        world::CItem* m = s.world->createItem(Serial(0x100 + i), i % 3 ? kHuman : kTall, 0);
        m->facing = uint8_t(i);
        s.world->place(*m, uint16_t(px + pick(-7, 7)), uint16_t(py + pick(-7, 7)), int16_t(pick(-3, 10)));
        mobiles.push_back(m);
    }

    // The night, and a light image that brightens and darkens in places.
    std::vector<uint8_t> lightIndex, lightData;
    for (int b : {0, 60 * 50, 60 | 50 << 16}) {
        for (int k = 0; k < 4; ++k) lightIndex.push_back(uint8_t(b >> (8 * k)));
    }
    for (int k = 0; k < 60 * 50; ++k) lightData.push_back(uint8_t(int8_t(k % 41 - 8)));
    LightImages images;
    images.parse(lightIndex, lightData);
    Lighting lighting(*s.view, s.data, images);
    s.view->setLighting(&lighting);

    // The reference: a second view of the same world, redrawn whole each time.
    ScreenBuffer fullScreen;
    WorldView full(fullScreen, s.data, *s.world);
    Lighting fullLighting(full, s.data, images);
    full.setLighting(&fullLighting);
    for (Lighting* l : {&lighting, &fullLighting}) l->setGlobalLevel(16);
    s.host.views.push_back(&full);
    s.host.onLightListChanged = [&](world::CWorldObject& o) { lighting.markLightDirty(o); };
    // The scene's world outlives the reference view and the lights.
    struct Detach {
        Scene& s;
        ~Detach() {
            s.host.onLightListChanged = nullptr;
            s.host.views.resize(1);
            s.view->setLighting(nullptr);
        }
    } detach{s};
    full.moveWindow(px, py);
    s.view->redrawAll();
    s.view->renderFrame();

    int camX = 0, camY = 0;
    // Start with the ring's start just before the end of the buffer.
    camX = 1;
    s.centreCamera(camX, camY);
    bool sawNearEnd = false;
    for (int step = 0; step < 150; ++step) {
        int ops = pick(1, 4);
        for (int k = 0; k < ops; ++k) {
            switch (pick(0, 4)) {
            case 0:  // walk: the camera moves a little
                camX = std::clamp(camX + pick(-12, 12), -150, 150);
                camY = std::clamp(camY + pick(-8, 8), -100, 100);
                s.centreCamera(camX, camY);
                break;
            case 1: {  // something moves
                world::CWorldObject* o = statics[size_t(pick(0, int(statics.size()) - 1))];
                s.world->place(*o, uint16_t(px + pick(-8, 8)), uint16_t(py + pick(-8, 8)), int16_t(pick(-5, 20)));
                break;
            }
            case 2: {  // a mobile steps or turns
                world::CItem* m = mobiles[size_t(pick(0, int(mobiles.size()) - 1))];
                m->facing = uint8_t(pick(0, 7));
                s.world->place(*m, uint16_t(px + pick(-7, 7)), uint16_t(py + pick(-7, 7)), int16_t(pick(-3, 10)));
                break;
            }
            case 3:  // a mark from elsewhere (a window, an effect)
                s.view->markDirty({pick(-50, 650), pick(-50, 500), pick(-50, 700), pick(-50, 530)});
                break;
            default:
                s.view->scroll(0, 0);
                break;
            }
        }
        if (s.screen.start() > DirtyList::kPixels - 640 * 20) sawNearEnd = true;
        s.view->renderFrame();
        full.setCamera(s.view->cameraX(), s.view->cameraY());
        full.redrawAll();
        full.renderFrame();
        std::vector<Pixel> ring = s.shown();
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (ring[size_t(y) * 640 + size_t(x)] != fullScreen.at(x, y) && differ++ == 0) firstX = x, firstY = y;
        ASSERT_EQ(differ, 0) << "step " << step << " ring start " << s.screen.start() << ", first at " << firstX
                             << "," << firstY;
    }
    EXPECT_TRUE(sawNearEnd);
}

}  // namespace
}  // namespace ks::render::test
