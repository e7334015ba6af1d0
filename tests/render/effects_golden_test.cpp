// Effects drawn with the world builder's effect art over the world view test
// scene, with the ring scrolled away from its start: a fireball and a magic
// bolt in mid-flight, and the explosions missiles leave where they land.

#include <gtest/gtest.h>

#include "effect_fixture.h"
#include "golden.h"
#include "worldbuilder/art_encode.h"
#include "worldbuilder/effect_art.h"

namespace ks::render::test {
namespace {

namespace fx = wb::effects;

Scene::ExtraArt effectArt() {
    Scene::ExtraArt out;
    auto add = [&](int g) { out.push_back({kStaticArtBase + uint32_t(g), wb::encodeStatic(wb::drawEffectArt(g))}); };
    for (int i = 0; i < fx::kBurstFrames; ++i) add(fx::kExplosion + i), add(fx::kSparkBurst + i);
    for (int i = 0; i < fx::kFireballFrames; ++i) add(fx::kFireball + i);
    add(fx::kBolt);
    return out;
}

struct GoldenScene : EffectScene {
    GoldenScene() : EffectScene(effectArt()) {
        wb::addEffectAnimData([this](int g, int count, int interval, int delay) {
            AnimDataEntry e;
            for (int i = 0; i < count; ++i) e.offsets[size_t(i)] = int8_t(i);
            e.frameCount = uint8_t(count);
            e.interval = uint8_t(interval);
            e.startDelay = uint8_t(delay);
            animData.setEntry(uint32_t(g), e);
        });
        landEverywhere();
        for (int i = 0; i < 4; ++i) placeStatic(kBlock, kPlayerX - 3 + i, kPlayerY - 5, 0);
        view->renderFrame();
        // Scroll so the ring no longer starts at the buffer's first pixel.
        centreCamera(66, 44);
        view->renderFrame();
    }
    void frame() {
        view->renderFrame();
        std::vector<Pixel> shown = this->shown();
        frameShown = shown;
    }
    std::vector<Pixel> frameShown;
};

TEST(EffectGolden, MissilesInMidFlight) {
    GoldenScene s;
    int px = Scene::kPlayerX, py = Scene::kPlayerY;
    // Missiles fly at about a thrower's height. A fireball from the north-west
    // to the south-east, turning with its flight.
    s.effects.startEffect(effect(0, fx::kFireball, place(px - 5, py - 3, 12), place(px + 6, py + 5, 12), {2, 0, 0, 0, 0, 1}));
    // A bolt from the south up to the north-east.
    s.effects.startEffect(effect(0, fx::kBolt, place(px - 2, py + 7, 10), place(px + 7, py - 4, 20), {3, 0, 0, 0, 0, 0}));
    // One that keeps its picture unturned (fixed direction).
    s.effects.startEffect(effect(0, fx::kFireball, place(px + 6, py - 6, 12), place(px - 6, py + 6, 12), {1, 0, 0, 0, 1, 0}));
    s.tick(5);
    ASSERT_EQ(s.effects.effectCount(), 3);
    s.frame();
    EXPECT_TRUE(ks::test::matchesGolden("effects_mid_flight", s.frameShown.data(), 640, 480));
}

TEST(EffectGolden, Explosions) {
    GoldenScene s;
    int px = Scene::kPlayerX, py = Scene::kPlayerY;
    const int offsets[][2] = {{-3, 1}, {1, -3}, {3, 3}};
    for (int i = 0; i < 3; ++i) {
        s.effects.startEffect(effect(2, fx::kExplosion, place(px + offsets[i][0], py + offsets[i][1], 0), {},
                                     {10, 13, 0, 0, 0, 0}));
        s.tick(2);  // each a little further on than the next
    }
    s.effects.startEffect(effect(2, fx::kSparkBurst, place(px - 1, py + 4, 0), {}, {10, 9, 0, 0, 0, 0}));
    s.tick(3);
    ASSERT_EQ(s.effects.effectCount(), 4);
    s.frame();
    EXPECT_TRUE(ks::test::matchesGolden("effects_explosions", s.frameShown.data(), 640, 480));
}

}  // namespace
}  // namespace ks::render::test
