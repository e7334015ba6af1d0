// The window manager's per-frame cost: eight windows covering the screen
// saved under, drawn and put back, beside a plain copy of the same bytes; and
// finding the window under a point among fifty.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ui/gump_manager.h"

namespace ks::ui {
namespace {

// A window with a solid picture and a transparent border a pixel wide, so
// drawing takes the transparent path on every row.
class Panel : public CGump {
public:
    Panel(int x, int y, int w, int h) : CGump(x, y, 1, w, h) {
        GumpBitmap& f = frames[0];
        for (int row = 1; row + 1 < h; ++row)
            for (int col = 1; col + 1 < w; ++col) f.pixels[size_t(row) * f.pitch + col] = Pixel(0x1000 + row + col);
    }
};

// Eight windows of 320 x 120 in two columns: every screen pixel is under one.
void addEightWindows(CGumpManager& m) {
    for (int i = 0; i < 8; ++i) m.create<Panel>(nullptr, (i % 2) * 320, (i / 2) * 120, 320, 120);
}

void BM_CompositeEightWindows(benchmark::State& state) {
    ScreenBuffer screen;
    screen.setStart(uint32_t(state.range(0)));
    CGumpManager m(screen, UiServices{});
    addEightWindows(m);
    for (auto _ : state) {
        m.Composite(kScreenRect, [] {});
        benchmark::ClobberMemory();
    }
    // Saved, drawn and put back: three passes over the screen's bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * 3 * ScreenBuffer::kPixels * sizeof(Pixel));
}
BENCHMARK(BM_CompositeEightWindows)->Arg(0)->Arg(641)->Unit(benchmark::kMicrosecond);

// The floor: copying the same bytes three times with memcpy.
void BM_CopyScreenThreeTimes(benchmark::State& state) {
    std::vector<Pixel> a(ScreenBuffer::kPixels, 1), b(ScreenBuffer::kPixels, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(Pixel));
        std::memcpy(a.data(), b.data(), a.size() * sizeof(Pixel));
        std::memcpy(b.data(), a.data(), a.size() * sizeof(Pixel));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 3 * ScreenBuffer::kPixels * sizeof(Pixel));
}
BENCHMARK(BM_CopyScreenThreeTimes)->Unit(benchmark::kMicrosecond);

// Fifty overlapping windows with a child each; the point lies under the
// back-most, so every window is tested.
void BM_FindGumpAtAmongFifty(benchmark::State& state) {
    ScreenBuffer screen;
    CGumpManager m(screen, UiServices{});
    m.create<Panel>(nullptr, 0, 0, 300, 300);
    for (int i = 1; i < 50; ++i) {
        CGump* w = m.create<Panel>(nullptr, 320 + (i % 7) * 40, (i % 9) * 50, 120, 80);
        m.create<Panel>(w, 10, 10, 20, 20);
    }
    for (auto _ : state) benchmark::DoNotOptimize(m.FindGumpAt(100, 100));
}
BENCHMARK(BM_FindGumpAtAmongFifty);

}  // namespace
}  // namespace ks::ui
