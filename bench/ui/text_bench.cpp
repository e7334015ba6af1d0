// Wrapping and drawing a text of the longest length (1024 characters) in a
// journal-sized font: glyphs 7 pixels wide and 14 high, about half inked,
// wrapped to the 200 pixels of an overhead text and drawn hued.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/hues.h"
#include "bench_font.h"
#include "ui/font_set.h"

using namespace ks;

namespace {

// Same method as the bark benchmark: thirteen words, each followed by a space, repeated and then
// cut to exactly kMaxTextLength characters.
std::string longText() {
    const char* words[] = {"the", "merchant", "of", "the", "northern", "road", "sells", "fine", "cloth,", "iron",
                           "and", "salted", "fish"};
    std::string s;
    for (size_t i = 0; s.size() < kMaxTextLength; ++i) s += std::string(words[i % 13]) + " ";
    s.resize(kMaxTextLength);
    return s;
}

struct Fixture {
    HueTable hues;
    CFontSet fonts{nullptr, &hues};
    std::string text = longText();
    Fixture() { fonts.loadBytes(bench::fontFile()); }
};

// A function-local static is built on first use and shared by all three benchmarks, so loading the
// font is never timed.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_MeasureWrapped1024(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(f.fonts.measureWrapped(3, f.text, 200, 2));
}
BENCHMARK(BM_MeasureWrapped1024);

void BM_DrawWrapped1024(benchmark::State& state) {
    Fixture& f = fixture();
    // Measured with the same font, width and last argument as the draw, so the bitmap is exactly
    // 200 pixels wide and as tall as the wrapped text.
    TextExtent e = f.fonts.measureWrapped(3, f.text, 200, 2);
    std::vector<Pixel> bitmap(size_t(200) * e.height);
    Surface s = Surface::of(bitmap.data(), 200, e.height);
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.fonts.drawWrapped(0, 0, 3, 38, f.text, 200, s, 2));
        benchmark::ClobberMemory();
    }
    // Line count is the height over the 14-pixel glyph height; a height of 280 would report 20.
    state.counters["lines"] = e.height / bench::kGlyphHeight;
}
BENCHMARK(BM_DrawWrapped1024);

void BM_DrawLine1024(benchmark::State& state) {
    Fixture& f = fixture();
    // Wide enough for all 1024 glyphs on one row: 1024 * 7 = 7168 pixels.
    const int width = int(kMaxTextLength) * bench::kGlyphWidth;
    std::vector<Pixel> bitmap(size_t(width) * bench::kGlyphHeight);
    Surface s = Surface::of(bitmap.data(), width, bench::kGlyphHeight);
    for (auto _ : state) {
        // Passes 14 - 3 - 1 = 10 as y, so the 3 rows below the baseline still fit in the 14-pixel
        // bitmap.
        f.fonts.drawLine(0, bench::kGlyphHeight - bench::kGlyphDescent - 1, 3, 38, f.text, s);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawLine1024);

}  // namespace
