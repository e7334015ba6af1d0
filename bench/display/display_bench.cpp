// Presenting a frame on the real backend (SDL's offscreen driver), and the
// software cursor's work: compose and restore around a present, and one
// timer tick moving it on the shown frame. The floor is a memcpy of a frame.
//
// Figures (release build, median of 5, CPU time: the 2-core machine was shared
// with other builds at a load of about 12, so wall times ran 3 to 9 times higher):
//   BM_MemcpyFrame                 13 us
//   BM_CopyRing (plain / widened)  10 us / 33 us
//   BM_PresentSdl                  1.9 ms (software or GL renderer: 1.2-2.1 ms; nearly all SDL's texture
//                                  update and window drawing, the ring undone being one frame copy)
//   BM_CursorComposeRestore        0.8 us
//   BM_CursorTick                  0.8 us

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "cursor_fixture.h"
#include "platform/backend.h"
#include "platform/frame.h"
#include "platform/headless.h"
#include "render/cursor.h"

namespace {

constexpr size_t kFrameBytes = plat::kScreenPixels * 2;

std::vector<uint16_t> pattern() {
    std::vector<uint16_t> ring(plat::kScreenPixels);
    for (uint32_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<uint16_t>((i * 2654435761u) >> 17);
    return ring;
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint16_t> a = pattern(), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_MemcpyFrame);

// Undoing the ring of a scrolled frame, as present does into the shown frame.
void BM_CopyRing(benchmark::State& state) {
    std::vector<uint16_t> ring = pattern(), out(ring.size());
    for (auto _ : state) {
        plat::copyRing(ring.data(), 123457, out.data(), plat::kClientWidth, state.range(0) != 0);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_CopyRing)->Arg(0)->Arg(1)->ArgName("widen");

// One present of a scrolled frame: the ring undone into the shown frame, the
// texture updated and the window drawn.
void BM_PresentSdl(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto backend = plat::makeSdlBackend();
    auto window = backend->createWindow("bench");
    if (!window) {
        state.SkipWithError("no offscreen video driver");
        return;
    }
    std::vector<uint16_t> ring = pattern();
    uint32_t start = 0;
    for (auto _ : state) {
        window->present(ring.data(), start, plat::PixelFormat::Rgb555);
        start = (start + 641) % plat::kScreenPixels;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_PresentSdl)->Unit(benchmark::kMicrosecond);

struct CursorScene {
    ks::test::CursorArtFolder folder;
    ks::render::Cursor cursor;
    ks::ScreenBuffer screen;
    plat::HeadlessWindow window;
    std::mutex presentLock;
    CursorScene() {
        folder.addWorldBuilderCursors();
        if (!folder.open()) std::abort();
        cursor.init(ks::ArtReader(folder.store), false);
        std::vector<uint16_t> ring = pattern();
        std::copy(ring.begin(), ring.end(), screen.data());
        screen.setStart(ks::ScreenBuffer::kPixels - 300);  // the wrap point runs through the cursor
        window.present(screen.data(), screen.start(), plat::PixelFormat::Rgb555);
    }
};

void BM_CursorComposeRestore(benchmark::State& state) {
    CursorScene s;
    s.window.setMouse(100, 5);
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(s.presentLock);
        s.cursor.compose(s.screen, s.window);
        s.cursor.restore(s.screen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CursorComposeRestore)->Unit(benchmark::kNanosecond);

// A timer tick after the mouse moved: the old place put back, the new one read
// and the cursor drawn over it on the shown frame.
void BM_CursorTick(benchmark::State& state) {
    CursorScene s;
    int x = 100;
    for (auto _ : state) {
        x = x == 100 ? 140 : 100;
        s.window.setMouse(x, 200);
        s.cursor.tick(s.window, s.presentLock);
    }
}
BENCHMARK(BM_CursorTick)->Unit(benchmark::kNanosecond);

}  // namespace
