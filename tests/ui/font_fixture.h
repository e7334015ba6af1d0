#pragma once
// Small font files made in memory. Every glyph of a "letter" font is 4 pixels
// wide and 6 high with 2 rows below the baseline, and every pixel holds the
// character's own code, so a drawn line reads back as text; 'W' is 50 pixels
// wide and character 127 has no glyph.

#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "ui/font_set.h"

namespace fx {

constexpr int kGlyphWidth = 4;
constexpr int kGlyphHeight = 6;
constexpr int kDescent = 2;
constexpr int kBaseline = kGlyphHeight - kDescent - 1;  // row of the baseline from a line's top
constexpr int kWideWidth = 50;

// Each pixel's value, for glyph ch at column x.
using Ink = uint16_t (*)(int ch, int x);
inline uint16_t letterInk(int ch, int) { return uint16_t(ch); }

inline void appendFont(std::vector<uint8_t>& out, Ink ink = letterInk) {
    out.push_back(1);
    for (int ch = 32; ch < 256; ++ch) {
        int w = ch == 127 ? 0 : ch == 'W' ? kWideWidth : kGlyphWidth;
        int h = w ? kGlyphHeight : 0;
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(h));
        out.push_back(uint8_t(w ? kDescent : 0));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint16_t p = ink(ch, x);
                out.push_back(uint8_t(p));
                out.push_back(uint8_t(p >> 8));
            }
    }
}

// A file whose font slots are filled where present[i] is true.
inline std::vector<uint8_t> fontFile(const std::vector<bool>& present, Ink ink = letterInk) {
    std::vector<uint8_t> out;
    for (bool p : present) {
        if (p)
            appendFont(out, ink);
        else
            out.push_back(0);
    }
    return out;
}

inline std::vector<uint8_t> fullFontFile(Ink ink = letterInk) {
    return fontFile(std::vector<bool>(ks::kFontCount, true), ink);
}

// One font record's size in bytes.
inline size_t fontRecordSize() {
    std::vector<uint8_t> one;
    appendFont(one);
    return one.size();
}

}  // namespace fx
