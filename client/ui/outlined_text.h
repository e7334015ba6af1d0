#pragma once
// Text in the system font with a dark outline (the amount in the stack
// window). Font 1 of the font set stands in for the display's system font.

#include <cstdint>
#include <string_view>

#include "data/surface.h"

namespace ks {
class CFontSet;
}

namespace ks::ui {

constexpr int kSystemFontStandIn = 1;
// The darkest colour that still draws (0 is transparent).
constexpr Pixel kOutlinePixel = 0x0001;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// Draws text word-wrapped to wrapWidth in one colour into target with its
// top-left at (x, y), clipped to the target. Unless the colour is the
// near-black (8, 8, 8), every empty pixel that touches the text horizontally
// or vertically becomes kOutlinePixel. Returns the height drawn.
int drawOutlinedText(CFontSet& fonts, int x, int y, std::string_view text, Rgb colour, int wrapWidth,
                     const Surface& target, bool use565 = false);

}  // namespace ks::ui
