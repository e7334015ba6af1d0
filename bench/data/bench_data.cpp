// Record fetches and decoders of the data files, each beside a memcpy of the
// same output bytes as the floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "art_fixture.h"
#include "data/anim.h"
#include "data/art.h"
#include "data/gump.h"
#include "data/hues.h"
#include "fixture.h"

namespace ks {
namespace {

constexpr int kScreenW = 640, kScreenH = 480;

// The Screen's 640 x 480 pixels start as 0x0421, so every run draws onto the same background.
// surface() hands pixels.data() to Surface::of, so the Screen has to stay alive and unresized
// while that Surface is in use.
struct Screen {
    std::vector<Pixel> pixels = std::vector<Pixel>(kScreenW * kScreenH, 0x0421);
    Surface surface() { return Surface::of(pixels.data(), kScreenW, kScreenH); }
};

// ---- direct-mode record fetch ----

struct FetchFixture {
    test::TempDir dir;
    DataStore store;
    // A power of two, so BM_FetchDirect can wrap its record number with a mask instead of a
    // modulo.
    static constexpr uint32_t kRecords = 65536;
    FetchFixture() {
        test::IndexedFiles art;
        // Record n holds 16 + n % 64 bytes (16 to 79), each equal to the low byte of n, with n as
        // its extra value.
        for (uint32_t n = 0; n < kRecords; ++n) art.add(n, std::vector<uint8_t>(16 + n % 64, uint8_t(n)), int32_t(n));
        art.write(dir.path(), ArtIdx);
        test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> m;
        // Opened with the same options HitFixture gives its direct store.
        store.open({dir.path(), dir.path(), true, 0}, m);
    }
};

void BM_FetchDirect(benchmark::State& state) {
    // Static, so the 65536 records are written once per process and shared by every run of this
    // benchmark.
    static FetchFixture f;
    uint32_t n = 0;
    size_t sum = 0;
    for (auto _ : state) {
        DataRecord r = f.store.variableRecord(ArtIdx, Art, n);
        sum += r.length;
        // 7919 is odd, so stepping by it modulo 65536 visits every record once before repeating:
        // 0, 7919, 15838, and so on.
        n = (n + 7919) & (FetchFixture::kRecords - 1);  // scattered over the index
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FetchDirect);

// ---- static art: 200 x 150, rows of a long run and a short one ----

struct StaticFixture {
    std::vector<uint8_t> record;
    StaticArt art;
    int64_t pixelsPerDraw = 0;
    StaticFixture() {
        test::StaticArtBuilder b{200, {}};
        for (int r = 0; r < 150; ++r) {
            // Row r has a run of 150 - r / 3 pixels at 10 + r / 6, then a 12-pixel run of 0x7C00.
            // Row 0 gives 150 pixels at 10, and row 149 gives 101 pixels at 34.
            std::vector<uint16_t> a(150 - r / 3, uint16_t(0x4210 + r)), c(12, 0x7C00);
            b.rows.push_back({{uint16_t(10 + r / 6), a}, {6, c}});
            // pixelsPerDraw counts only run pixels, not the 200 x 150 box. Row 0 adds 162.
            pixelsPerDraw += int64_t(a.size() + c.size());
        }
        record = b.build();
        art.parse(record);
    }
};

// Nine draws side by side inside the screen: 3 x 3 of 200 x 150.
template <class Draw>
void tileScreen(Draw draw) {
    // The tiles start at x 0, 200, 400 and y 0, 150, 300, so the nine 200 x 150 draws fit within
    // the 640 x 480 screen.
    for (int y = 0; y < 450; y += 150)
        for (int x = 0; x < 600; x += 200) draw(x, y);
}
const StaticFixture& staticFixture() {
    static StaticFixture f;
    return f;
}
int64_t staticPixelsPerIteration() { return 9 * staticFixture().pixelsPerDraw; }

void BM_StaticArtDecode(benchmark::State& state) {
    const StaticFixture& f = staticFixture();
    Screen screen;
    Surface s = screen.surface();
    // range(0) picks the pixel op. It is registered below as TransparentCopy and Blend.
    PixelWriter w{static_cast<PixelOp>(state.range(0)), nullptr, false};
    int64_t pixels = 0;
    for (auto _ : state) {
        tileScreen([&](int x, int y) { drawRunsClipped(s, w, f.art, s.bounds(), x, y); });
        pixels += staticPixelsPerIteration();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);  // pixels written per second
    // Counts two bytes for each pixel written.
    state.SetBytesProcessed(pixels * 2);
}
BENCHMARK(BM_StaticArtDecode)->Arg(int(PixelOp::TransparentCopy))->Arg(int(PixelOp::Blend));

void BM_StaticArtMirrored(benchmark::State& state) {
    const StaticFixture& f = staticFixture();
    Screen screen;
    Surface s = screen.surface();
    PixelWriter w{PixelOp::TransparentCopy, nullptr, false};
    int64_t pixels = 0;
    for (auto _ : state) {
        tileScreen([&](int x, int y) { drawRunsMirroredClipped(s, w, f.art, s.bounds(), x, y); });
        pixels += staticPixelsPerIteration();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);
    state.SetBytesProcessed(pixels * 2);
}
BENCHMARK(BM_StaticArtMirrored);

// ---- gump art: 320 x 240 with short runs ----

struct GumpFixture {
    std::vector<uint8_t> record;
    GumpImage gump;
    GumpFixture() {
        std::vector<std::vector<std::pair<uint16_t, uint16_t>>> rows;
        for (int r = 0; r < 240; ++r) {
            std::vector<std::pair<uint16_t, uint16_t>> row;
            // Each row holds 40 runs of 8 pixels. The colour is 0 where (r + x) % 3 == 0, and
            // 0x4210 + x otherwise.
            for (int x = 0; x < 320; x += 8) row.push_back({uint16_t((r + x) % 3 ? 0x4210 + x : 0), 8});
            rows.push_back(row);
        }
        record = test::gumpRecord(rows);
        // Packs width and height into one value, with the width above bit 16: 320 << 16 | 240 =
        // 0x014000F0.
        gump.parse(record, 320 << 16 | 240);
    }
};

void BM_GumpDecode(benchmark::State& state) {
    static GumpFixture f;
    Screen screen;
    Surface s = screen.surface();
    PixelWriter w{PixelOp::TransparentCopy, nullptr, false};
    int64_t pixels = 0;
    for (auto _ : state) {
        // Four 320 x 240 draws cover the 640 x 480 screen exactly, so each iteration counts a
        // whole screen.
        for (int y = 0; y < kScreenH; y += 240)
            for (int x = 0; x < kScreenW; x += 320) drawGump(s, w, f.gump, s.bounds(), x, y);
        pixels += kScreenW * kScreenH;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);
    state.SetBytesProcessed(pixels * 2);
}
BENCHMARK(BM_GumpDecode);

// ---- animation frame: 100 x 120, one run per row through the palette ----

struct AnimFixture {
    std::vector<uint8_t> record;
    AnimRecord rec;
    std::optional<AnimFrame> frame;
    AnimFixture() {
        test::AnimFrameShape f{50, 0, 100, 120, {}};
        // There are 120 rows, with y running from -120 to -1. Each row is one run of 80 pixels
        // starting at x = -40.
        for (int y = -120; y < 0; ++y) {
            std::vector<uint8_t> px(80);
            // i + y is computed in size_t, so a negative sum wraps. Even so, the index stays
            // between 1 and 200 and is never 0.
            for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(1 + (i + y) % 200);
            f.runs.push_back({-40, y, px});
        }
        std::vector<uint16_t> palette(256);
        // Entries are 0x0421 times 1 to 31. Entry 30 is 0x7FFF, and entry 31 starts again at
        // 0x0421.
        for (int i = 0; i < 256; ++i) palette[i] = uint16_t(0x0421 * (i % 31 + 1));
        record = test::animRecord(palette, {f});
        rec.parse(record);
        frame = rec.frame(0);
    }
};

void BM_AnimFrameDecode(benchmark::State& state) {
    static AnimFixture f;
    Screen screen;
    Surface s = screen.surface();
    std::array<uint16_t, 32> hue{};
    // Entry i is i << 10, so entry 31 is 0x7C00.
    for (int i = 0; i < 32; ++i) hue[i] = uint16_t(i << 10);
    // A non-zero range(0) draws through the hue table, and zero draws a plain transparent copy.
    PixelWriter w = state.range(0) ? PixelWriter{PixelOp::TransparentHue, hue.data(), false}
                                   : PixelWriter{PixelOp::TransparentCopy, nullptr, false};
    int64_t pixels = 0;
    for (auto _ : state) {
        // Four rows (y 120 to 480) by eight columns (x 40 to 600) give 32 draws. (x / 80) & 1
        // alternates the last argument by column: 0 at x 40, 1 at x 120.
        for (int y = 120; y <= kScreenH; y += 120)
            for (int x = 40; x < kScreenW; x += 80) drawAnimFrame(s, w, f.rec, *f.frame, s.bounds(), x, y, (x / 80) & 1);
        pixels += kScreenW * kScreenH;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);
    state.SetBytesProcessed(pixels * 2);
}
BENCHMARK(BM_AnimFrameDecode)->Arg(0)->Arg(1);

// ---- hue application over a whole screen ----

void BM_HueApply(benchmark::State& state) {
    std::vector<Pixel> src(kScreenW * kScreenH);
    // The source cycles through the values 0 to 0x7FFF in steps of 0x0421, over 32 pixels.
    for (size_t i = 0; i < src.size(); ++i) src[i] = Pixel((i % 32) * 0x0421);
    Screen screen;
    HueEntry e;
    makeRamp(e, 1, 0x7FFF, "bench");
    // e.colours, filled by makeRamp, serves as the table for each of the three ops registered
    // below.
    PixelWriter w{static_cast<PixelOp>(state.range(0)), e.colours.data(), false};
    for (auto _ : state) {
        writePixels(w, screen.pixels.data(), src.data(), int(src.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(src.size()));
    state.SetBytesProcessed(state.iterations() * int64_t(src.size()) * 2);
}
BENCHMARK(BM_HueApply)->Arg(int(PixelOp::Hue))->Arg(int(PixelOp::PartialHue))->Arg(int(PixelOp::HueBlend));

// ---- the floor: a memcpy of the same number of output pixels ----

void BM_MemcpyFloor(benchmark::State& state) {
    // range(0) is the number of pixels to copy. It is registered as one screen and as the static
    // art's nine draws.
    size_t n = static_cast<size_t>(state.range(0));
    std::vector<Pixel> src(n, 0x1234);
    Screen screen;
    for (auto _ : state) {
        std::memcpy(screen.pixels.data(), src.data(), n * sizeof(Pixel));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
    state.SetBytesProcessed(state.iterations() * int64_t(n) * 2);
}
// One screen (gump, animation and hue cases) and the static art's nine draws.
BENCHMARK(BM_MemcpyFloor)->Arg(kScreenW * kScreenH)->Arg(staticPixelsPerIteration());

}  // namespace
}  // namespace ks
