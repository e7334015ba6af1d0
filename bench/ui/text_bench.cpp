// Wrapping and drawing a text of the longest length (1024 characters) in a
// journal-sized font: glyphs 7 pixels wide and 14 high, about half inked,
// wrapped to the 200 pixels of an overhead text and drawn hued.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "data/hues.h"
#include "ui/font_set.h"

using namespace ks;

namespace {

constexpr int kWidth = 7, kHeight = 14, kDescent = 3;

std::vector<uint8_t> fontFile() {
    std::vector<uint8_t> out;
    for (int f = 0; f < kFontCount; ++f) {
        out.push_back(1);
        for (int ch = 32; ch < 256; ++ch) {
            out.insert(out.end(), {uint8_t(kWidth), uint8_t(kHeight), uint8_t(kDescent)});
            for (int i = 0; i < kWidth * kHeight; ++i) {
                uint16_t p = (i + ch) % 2 ? 0 : 0x4210;  // mid grey
                out.push_back(uint8_t(p));
                out.push_back(uint8_t(p >> 8));
            }
        }
    }
    return out;
}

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
    Fixture() { fonts.loadBytes(fontFile()); }
};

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
    TextExtent e = f.fonts.measureWrapped(3, f.text, 200, 2);
    std::vector<Pixel> bitmap(size_t(200) * e.height);
    Surface s = Surface::of(bitmap.data(), 200, e.height);
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.fonts.drawWrapped(0, 0, 3, 38, f.text, 200, s, 2));
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = e.height / kHeight;
}
BENCHMARK(BM_DrawWrapped1024);

void BM_DrawLine1024(benchmark::State& state) {
    Fixture& f = fixture();
    const int width = int(kMaxTextLength) * kWidth;
    std::vector<Pixel> bitmap(size_t(width) * kHeight);
    Surface s = Surface::of(bitmap.data(), width, kHeight);
    for (auto _ : state) {
        f.fonts.drawLine(0, kHeight - kDescent - 1, 3, 38, f.text, s);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawLine1024);

}  // namespace
