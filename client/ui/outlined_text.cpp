/*
 * Draws wrapped text into a scratch buffer with a one-pixel margin, turns every lit pixel into one
 * colour, usually rings the text with outline pixels, and copies the non-zero pixels onto the
 * target.
 */
#include "ui/outlined_text.h"

#include <algorithm>
#include <vector>

#include "ui/font_set.h"

namespace ks::ui {

int drawOutlinedText(CFontSet& fonts, int x, int y, std::string_view text, Rgb colour, int wrapWidth,
                     const Surface& target, bool use565) {
    if (!fonts.hasFont(kSystemFontStandIn)) return 0;
    TextExtent e = fonts.measureWrapped(kSystemFontStandIn, text, wrapWidth);
    if (e.width <= 0 || e.height <= 0) return 0;
    // One pixel of room around the text for the outline.
    const int w = e.width + 2, h = e.height + 2;
    std::vector<Pixel> temp(size_t(w) * size_t(h), 0);
    fonts.drawWrapped(1, 1, kSystemFontStandIn, 0, text, wrapWidth, Surface::of(temp.data(), w, h));

    // Red 255, green 0, blue 0 gives 0xF800 in the 5-6-5 layout and 0x7C00 in the 5-5-5 layout.
    Pixel ink = use565 ? Pixel((colour.r >> 3) << 11 | (colour.g >> 2) << 5 | colour.b >> 3)
                       : Pixel((colour.r >> 3) << 10 | (colour.g >> 3) << 5 | colour.b >> 3);
    // Pixel 0 means empty here, so a colour that packs to 0 is drawn with the outline pixel.
    if (ink == 0) ink = kOutlinePixel;
    for (Pixel& p : temp)
        if (p) p = ink;
    // Only the exact colour (8, 8, 8) is drawn without an outline.
    bool outline = !(colour.r == 8 && colour.g == 8 && colour.b == 8);
    if (outline) {
        std::vector<Pixel> out = temp;
        // An empty pixel with a lit left, right, upper or lower neighbour becomes outline; temp is
        // read and out is written, so the new outline does not spread.
        auto inked = [&](int px, int py) {
            return px >= 0 && py >= 0 && px < w && py < h && temp[size_t(py) * w + px] == ink;
        };
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                if (!temp[size_t(py) * w + px] &&
                    (inked(px - 1, py) || inked(px + 1, py) || inked(px, py - 1) || inked(px, py + 1)))
                    out[size_t(py) * w + px] = kOutlinePixel;
        temp.swap(out);
    }
    // Copied with its top-left text pixel at (x, y), clipped to the target.
    const int left = x - 1, top = y - 1;
    ClipRect r = target.bounds(ClipRect{left, top, left + w, top + h});
    for (int py = r.top; py < r.bottom; ++py) {
        const Pixel* src = &temp[size_t(py - top) * w];
        Pixel* dst = target.row(py);
        for (int px = r.left; px < r.right; ++px)
            if (src[px - left]) dst[px] = src[px - left];
    }
    // Returns the text's own height without the margin, or 0 when nothing was drawn.
    return e.height;
}

}  // namespace ks::ui
