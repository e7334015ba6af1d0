// Fifty effects updated in one window manager tick: missiles between places
// and tracking mobiles, fixed animations with bouncing frames, lightning and
// attached effects, each re-filed in the world view as it moves. Against a
// memcpy of the frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "effect_fixture.h"

using namespace ks;
using namespace ks::render;
using namespace ks::render::test;

namespace {

constexpr int kEffects = 50;
constexpr uint16_t kMissile = 100;

void startFifty(EffectScene& s) {
    const int px = Scene::kPlayerX, py = Scene::kPlayerY;
    for (int i = 0; i < kEffects; ++i) {
        int dx = i % 10 - 5, dy = i / 10 - 2;
        switch (i % 5) {
        case 0:  // a long flight between places
            s.effects.startEffect(effect(0, kMissile, place(px + dx, py - 12, 10), place(px - dx, py + 12, 10),
                                         {0, 0, 0, 0, 0, 1}));
            break;
        case 1:  // a missile tracking a mobile
            s.effects.startEffect(effect(0, kMissile, place(px - 14, py + dy, 10), mobileEnd(0x20 + Serial(i % 4)),
                                         {0, 0, 0, 0, 0, 0}));
            break;
        case 2:  // bouncing frames at a place
            s.effects.startEffect(effect(2, kMissile, place(px + dx, py + dy, 0), {}, {10, 255, 0, 1, 0, 0}));
            break;
        case 3:
            s.effects.startEffect(effect(1, 0, mobileEnd(0x20 + Serial(i % 4)), {}, {}));
            break;
        default:
            s.effects.startEffect(effect(3, kMissile, mobileEnd(0x20 + Serial(i % 4)), {}, {10, 255, 0, 1, 0, 0}));
            break;
        }
    }
}

void BM_FiftyEffectsOneTick(benchmark::State& state) {
    EffectScene s;
    s.frames(kMissile, 3);
    s.landEverywhere();
    for (Serial m = 0x20; m < 0x24; ++m) s.mobile(m, Scene::kPlayerX + 10 + int(m) - 0x20, Scene::kPlayerY + 3);
    startFifty(s);
    int ticks = 0;
    for (auto _ : state) {
        s.effects.tick();
        s.gumps.Tick();
        if (++ticks == 5) {
            // Keep fifty running and the dirty list as a frame would leave it.
            state.PauseTiming();
            s.view->renderFrame();
            s.effects.destroyAllEffects();
            startFifty(s);
            ticks = 0;
            state.ResumeTiming();
        }
    }
    state.counters["effects"] = kEffects;
}
BENCHMARK(BM_FiftyEffectsOneTick)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<uint16_t> a(640 * 480, 1), b(640 * 480);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

