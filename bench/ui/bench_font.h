#pragma once
// A font file for the text benchmarks: all 25 fonts, every glyph 7 x 14
// pixels (3 below the baseline) in a mid-grey checker.
#include <cstdint>
#include <vector>

#include "ui/font_set.h"

namespace ks::bench {

constexpr int kGlyphWidth = 7, kGlyphHeight = 14, kGlyphDescent = 3;

inline std::vector<uint8_t> fontFile() {
    std::vector<uint8_t> out;
    for (int f = 0; f < kFontCount; ++f) {
        out.push_back(1);
        for (int ch = 32; ch < 256; ++ch) {
            out.insert(out.end(), {uint8_t(kGlyphWidth), uint8_t(kGlyphHeight), uint8_t(kGlyphDescent)});
            for (int i = 0; i < kGlyphWidth * kGlyphHeight; ++i) {
                uint16_t p = (i + ch) % 2 ? 0 : 0x4210;  // mid grey
                out.push_back(uint8_t(p));
                out.push_back(uint8_t(p >> 8));
            }
        }
    }
    return out;
}

}  // namespace ks::bench
