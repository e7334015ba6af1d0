// Lighting the whole screen at night with 30 lights of the world builder's
// sizes spread over the view (against a plain copy of the frame), and one
// frame of the death fade.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "data/lights.h"
#include "render/death_fade.h"
#include "render/lighting.h"
#include "view_fixture.h"

using namespace ks;
using namespace ks::render;
using namespace ks::render::test;

namespace {

// Round pools of radius 12, 32, 56 and 88, as the world builder draws them.
struct Pools {
    std::vector<uint8_t> index, data;
    Pools() {
        auto put32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) index.push_back(uint8_t(v >> (8 * i)));
        };
        for (int r : {12, 32, 56, 88}) {
            int w = 2 * r, h = r + r / 2;
            put32(uint32_t(data.size()));
            put32(uint32_t(w * h));
            put32(uint32_t(w) | uint32_t(h) << 16);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    double dx = (x - w / 2.0) / r, dy = (y - h / 2.0) / (h / 2.0), d = std::sqrt(dx * dx + dy * dy);
                    data.push_back(uint8_t(d >= 1 ? 0 : int(31 * (1 - d) * (1 - d))));
                }
        }
    }
};

struct NightScene {
    Scene s;
    Pools pools;
    LightImages images;
    std::unique_ptr<Lighting> lighting;
    std::vector<Pixel> frame = std::vector<Pixel>(ScreenBuffer::kPixels, 0x4210);

    NightScene() {
        images.parse(pools.index, pools.data);
        s.tiles.set(kBlock, TileFlag::LightSource);
        for (int i = 0; i < 30; ++i) {
            world::CWorldObject* o = s.world->createStatic(kBlock, 0);
            o->facing = uint8_t(i % 4);
            s.world->place(*o, uint16_t(Scene::kPlayerX - 10 + (i % 6) * 4), uint16_t(Scene::kPlayerY - 10 + (i / 6) * 4), 0);
        }
        lighting = std::make_unique<Lighting>(*s.view, s.data, images);
        lighting->setGlobalLevel(24);
        s.view->renderFrame();
    }
};

void BM_LightFullScreen30Lights(benchmark::State& state) {
    NightScene n;
    std::vector<Pixel> px(ScreenBuffer::kPixels);
    for (auto _ : state) {
        std::memcpy(px.data(), n.frame.data(), px.size() * sizeof(Pixel));  // a fresh picture each time
        n.lighting->applyLighting({0, 0, 640, 480}, Surface::of(px.data(), 640, 480));
        benchmark::DoNotOptimize(px.data());
    }
}
BENCHMARK(BM_LightFullScreen30Lights)->Unit(benchmark::kMicrosecond);

// The copy the lighting benchmark includes, alone: the ratio's denominator.
void BM_FrameCopy(benchmark::State& state) {
    std::vector<Pixel> from(ScreenBuffer::kPixels, 0x4210), px(ScreenBuffer::kPixels);
    for (auto _ : state) {
        std::memcpy(px.data(), from.data(), px.size() * sizeof(Pixel));
        benchmark::DoNotOptimize(px.data());
    }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

void BM_DeathFadeFrame(benchmark::State& state) {
    const bool use565 = state.range(0) != 0;
    ScreenBuffer screen;
    screen.fill(0x7FFF);
    DeathFade fade;
    for (auto _ : state) {
        fade.start();  // never reaches its end: every frame is a whole fade frame
        fade.frame(screen, use565);
        benchmark::DoNotOptimize(screen.data());
    }
}
BENCHMARK(BM_DeathFadeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// Last measured (release build, 2 shared cores busy with other builds, so
// wall times ran about three times the CPU times):
//   BM_LightFullScreen30Lights   301 us CPU (935 us wall), table look-ups per channel before: 1499 us CPU
//   BM_FrameCopy                 12.4 us CPU (40 us wall): lighting is about 24 copies of the frame
//   BM_DeathFadeFrame/0 (5-5-5)  59 us CPU;  /1 (5-6-5) 55 us CPU
