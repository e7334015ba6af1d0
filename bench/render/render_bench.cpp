// The world view's frames over a town-centre-like scene: land under every
// cell, two statics on most cells on screen (some translucent, some foliage)
// and 30 mobiles. A full redraw is compared with a plain copy of the frame;
// a walking frame scrolls the ring and draws the uncovered strip.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "view_fixture.h"

using namespace ks;
using namespace ks::render;
using namespace ks::render::test;

namespace {

// dense: two statics on almost every cell on screen (five times overdrawn).
// Otherwise a town centre: 5 x 5 houses with walls two high along their
// edges, streets three cells wide with a few items and trees.
struct Town {
    Scene s;
    explicit Town(bool dense) {
        s.landEverywhere();
        int n = 0;
        for (int x = Scene::kPlayerX - 14; x <= Scene::kPlayerX + 14; ++x)
            for (int y = Scene::kPlayerY - 14; y <= Scene::kPlayerY + 14; ++y) {
                if (dense) {
                    const Graphic kinds[] = {kBlock, kHoled, kTallFoliage[0], kBlock, kGlass};
                    if ((x + 2 * y) % 7 == 0) continue;
                    s.placeStatic(kinds[n++ % 5], x, y, 0);
                    s.placeStatic(kinds[n++ % 5], x, y, 8);
                    continue;
                }
                int hx = (x + 100) % 8, hy = (y + 100) % 8;  // 5 house cells, 3 street cells
                if (hx < 5 && hy < 5) {
                    if (hx == 0 || hx == 4 || hy == 0 || hy == 4) {
                        s.placeStatic(kBlock, x, y, 0);
                        s.placeStatic(kBlock, x, y, 8);
                    }
                } else if (++n % 6 == 0) {
                    s.placeStatic(n % 12 == 0 ? kTallFoliage[0] : kHoled, x, y, 0);
                }
            }
        for (int i = 0; i < 30; ++i) {
            world::CItem* m = s.world->createItem(0x100 + uint32_t(i), 400, 0);
            s.world->place(*m, uint16_t(Scene::kPlayerX - 8 + i % 16), uint16_t(Scene::kPlayerY - 6 + i / 3), 0);
        }
        s.view->renderFrame();
    }
};

void BM_FullRedraw(benchmark::State& state) {
    Town t(state.range(0) != 0);
    for (auto _ : state) {
        t.s.view->redrawAll();
        t.s.view->renderFrame();
        benchmark::DoNotOptimize(t.s.screen.data());
    }
}
BENCHMARK(BM_FullRedraw)->Arg(0)->Arg(1)->ArgName("dense")->Unit(benchmark::kMillisecond);

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<Pixel> from(DirtyList::kPixels, 0x1234), to(DirtyList::kPixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(Pixel));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond);

// A walking step east over four frames (11 pixels a frame), back and forth.
void BM_WalkingFrame(benchmark::State& state) {
    Town t(false);
    int frame = 0;
    for (auto _ : state) {
        int phase = frame++ % 16;
        int offset = phase < 8 ? phase * 11 : (16 - phase) * 11;
        t.s.centreCamera(offset, 0);
        t.s.view->renderFrame();
        benchmark::DoNotOptimize(t.s.screen.data());
    }
}
BENCHMARK(BM_WalkingFrame)->Unit(benchmark::kMillisecond);

}  // namespace
