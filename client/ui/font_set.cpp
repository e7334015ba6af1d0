// Measuring and drawing single lines of text.

#include "ui/font_set.h"

#include "data/hues.h"

namespace ks {

const Font* CFontSet::fontAt(int font) const {
    return font >= 0 && font < kFontCount ? fonts_[font].get() : nullptr;
}

const Glyph* CFontSet::glyphAt(const Font& f, uint8_t ch) const {
    // Glyphs are stored from character 32 on: character 65 is glyph 33. Characters below 32 give
    // null.
    return ch < kFirstGlyph ? nullptr : &f.glyphs[ch - kFirstGlyph];
}

int CFontSet::charWidth(int font, uint8_t ch) const {
    const Font* f = fontAt(font);
    const Glyph* g = f ? glyphAt(*f, ch) : nullptr;
    return g ? g->width : 0;
}

int CFontSet::charHeight(int font, uint8_t ch) const {
    const Font* f = fontAt(font);
    const Glyph* g = f ? glyphAt(*f, ch) : nullptr;
    return g ? g->height : 0;
}

TextExtent CFontSet::measure(int font, std::string_view text) const {
    TextExtent e;
    const Font* f = fontAt(font);
    if (!f) return e;
    int ascent = 0, descent = 0;
    // Characters without a glyph add nothing. A glyph 12 high with descent 2 (ascent 10) and one 9
    // high with descent 3 give ascent 10, descent 3, height 13, baseline 9.
    for (char c : clampText(text)) {
        const Glyph* g = glyphAt(*f, uint8_t(c));
        if (!g) continue;
        e.width += g->width;
        ascent = std::max(ascent, g->ascent());
        descent = std::max(descent, int(g->descent));
    }
    e.height = ascent + descent;
    e.baseline = ascent - 1;
    return e;
}

int CFontSet::widthOf(int font, size_t count, std::string_view text) const {
    text = clampText(text);
    return measure(font, text.substr(0, std::min(count, text.size()))).width;
}

size_t CFontSet::indexAtX(int font, std::string_view text, int x) const {
    text = clampText(text);
    size_t i = 0;
    // Stops at the first character at least as wide as what is left of x. Widths 6, 6, 6 and x =
    // 8: the first leaves 2, the second is wider, so index 1. Any x of 0 or less gives 0; x past
    // the end gives the text's size.
    while (i < text.size()) {
        int w = charWidth(font, uint8_t(text[i]));
        if (w >= x) break;
        x -= w;
        ++i;
    }
    return i;
}

void CFontSet::drawGlyph(const Glyph& g, int x, int y, HueShades hue, bool partialHue, const Surface& target,
                         const ClipRect& clip) const {
    // The bottom row lies descent rows below the baseline.
    int top = y + g.descent - g.height + 1;
    // Only rows are clipped here; drawLine has already checked that the glyph fits between the
    // clip's left and right. Baseline 20, height 12, descent 2 gives top 11.
    int firstRow = std::max(0, clip.top - top);
    int endRow = std::min<int>(g.height, clip.bottom - top);
    for (int row = firstRow; row < endRow; ++row) {
        const Pixel* src = &g.pixels[size_t(row) * g.width];
        Pixel* dst = target.row(top + row) + x;
        for (int i = 0; i < g.width; ++i) {
            Pixel p = src[i];
            if (p == 0) continue;
            // A null hue keeps the glyph's own colours.
            dst[i] = !hue ? p : partialHue ? partialShade(hue, p) : shade(hue, p);
        }
    }
}

void CFontSet::drawLine(int x, int y, int font, Hue hue, std::string_view text, const Surface& target) {
    const Font* f = fontAt(font);
    if (!f) return reportMissing();
    // Hues past the end of the table draw unhued.
    HueShades shades = hues_ ? hues_->itemShades(hue) : nullptr;
    ClipRect clip = target.bounds();
    for (char c : clampText(text)) {
        const Glyph* g = glyphAt(*f, uint8_t(c));
        // Ends the whole line rather than skipping the character, so nothing past a missing or
        // overhanging glyph is drawn.
        if (!g || g->width == 0 || x < clip.left || x > clip.right - g->width) return;
        drawGlyph(*g, x, y, shades, f->partialHue, target, clip);
        x += g->width;
    }
}

void CFontSet::drawLineEllipsis(int x, int y, int font, Hue hue, std::string_view text, const Surface& target) {
    text = clampText(text);
    int right = target.bounds().right;
    if (!hasFont(font) || x + measure(font, text).width <= right) return drawLine(x, y, font, hue, text, target);
    int dots = 3 * charWidth(font, '.');
    size_t keep = text.size();
    int width = measure(font, text).width;
    while (keep > 0 && x + width + dots > right) width -= charWidth(font, uint8_t(text[--keep]));
    std::string shortened(text.substr(0, keep));
    shortened += "...";
    drawLine(x, y, font, hue, shortened, target);
}

}  // namespace ks
