// Redrawing the item windows: a container holding 100 items (piles drawn
// twice, some hued) and a dressed paperdoll, each drawn again from the world
// model into its bitmap and onto the screen. The counter memcpy_ratio is the
// redraw's time over that of copying the window's bitmap once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "item_windows_fixture.h"

using namespace ks;
using windows::test::ItemWindowsFixture;

namespace {

// Nanoseconds one memcpy of a window's bitmap takes.
double memcpyNs(const ui::GumpBitmap& bitmap) {
    std::vector<Pixel> to(bitmap.pixels.size());
    constexpr int kRounds = 2000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        std::memcpy(to.data(), bitmap.pixels.data(), bitmap.pixels.size() * sizeof(Pixel));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double, std::nano> d = std::chrono::steady_clock::now() - start;
    return d.count() / kRounds;
}

// Redraws the window until the benchmark ends; sets the ratio counter.
template <typename Refresh>
void redraw(benchmark::State& state, ItemWindowsFixture& f, ui::CGump& window, Refresh refresh) {
    ui::ScreenPiece piece{Surface::of(f.screen.data(), ui::kScreenWidth, ui::kScreenHeight, ui::kScreenWidth),
                          ui::kScreenRect};
    window.Draw(piece);
    auto start = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        refresh();
        window.Draw(piece);
        benchmark::ClobberMemory();
        ++n;
    }
    std::chrono::duration<double, std::nano> d = std::chrono::steady_clock::now() - start;
    state.counters["memcpy_ratio"] = n ? d.count() / n / memcpyNs(window.frames[0]) : 0;
}

void BM_ContainerRedraw100Items(benchmark::State& state) {
    ItemWindowsFixture f;
    world::CContainer* pack = f.backpack();
    for (int i = 0; i < 100; ++i) {
        Graphic g = i % 3 == 0 ? ItemWindowsFixture::kApple : ItemWindowsFixture::kCoins;
        f.inside(*pack, Serial(0x40001000 + i), g, uint16_t(44 + (i * 13) % 120), uint16_t(65 + (i * 7) % 80),
                 uint16_t(i % 2 ? 20 : 1), Hue(i % 4 == 0 ? 5 : 0));
    }
    windows::CContainerGump* w = f.openContainer(*pack, windows::kBackpackGump);
    redraw(state, f, *w, [w] { w->contentsChanged(); });
}
BENCHMARK(BM_ContainerRedraw100Items);

void BM_PaperdollRedraw(benchmark::State& state) {
    ItemWindowsFixture f;
    f.backpack();
    f.worn(f.w.player(), 0x40000050, ItemWindowsFixture::kShirt, 13);
    f.worn(f.w.player(), 0x40000051, ItemWindowsFixture::kRobe, 22);
    f.worn(f.w.player(), 0x40000052, ItemWindowsFixture::kHair, 11);
    windows::CPaperdollGump* w = f.openDoll(ItemWindowsFixture::kPlayer);
    w->setTitle("Wanderer the Bold, Keeper of the Western Isles");
    redraw(state, f, *w, [w] { w->refresh(); });
}
BENCHMARK(BM_PaperdollRedraw);

}  // namespace
