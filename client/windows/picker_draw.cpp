/*
 * Converts 5-5-5 colours to the display format, fills rectangles clipped to a bitmap, draws
 * word-wrapped text inside a clip, cuts text, and sizes and draws item pictures. Both item
 * functions get their art from pictureOf, so they agree on the same fallback picture when an
 * item's own art is missing.
 */
#include "windows/picker_draw.h"

#include <algorithm>

#include "data/art.h"
#include "ui/font_set.h"

namespace ks::windows {

namespace {
// Only graphics below kStaticArtBase are looked up at kStaticArtBase + graphic. Larger graphics,
// or a failed lookup, fall back to the art at kStaticArtBase itself. The result is false only when
// there is no art service or that fallback also fails.
bool pictureOf(const ui::UiServices& s, Graphic graphic, StaticArt& out) {
    if (!s.art) return false;
    if (graphic < kStaticArtBase && s.art->staticArt(kStaticArtBase + graphic, out)) return true;
    return s.art->staticArt(kStaticArtBase, out);
}
}  // namespace

Pixel displayPixel(Pixel rgb555, bool use565) {
    Pixel out = 0;
    // A one-pixel Copy through writePixels makes the conversion, so the display format is decided
    // in one place.
    PixelWriter w{PixelOp::Copy, nullptr, use565};
    writePixels(w, &out, &rgb555, 1);
    return out;
}

void fillRect(ui::GumpBitmap& b, const ClipRect& r, Pixel colour) {
    // Clipping to the bitmap first keeps every write inside it. Rows start at y * pitch + left, so
    // a pitch wider than the width is respected.
    ClipRect c = ui::intersection(r, ClipRect{0, 0, b.width, b.height});
    for (int y = c.top; y < c.bottom; ++y)
        std::fill_n(b.pixels.begin() + ptrdiff_t(size_t(y) * size_t(b.pitch) + size_t(c.left)), c.right - c.left,
                    colour);
}

void wrappedText(const ui::UiServices& s, ui::GumpBitmap& b, int font, Hue hue, std::string_view text,
                 int wrapWidth, const ClipRect& clip) {
    if (!s.fonts || text.empty()) return;
    Surface surface = b.surface();
    // Narrowing the surface's own clip makes the font code stop at the clip edges as well as at
    // the wrap width.
    surface.clip = Surface::intersect(surface.clip, clip);
    if (surface.clip.empty()) return;
    s.fonts->drawWrapped(clip.left, clip.top, font, hue, text, wrapWidth, surface);
}

std::string cutText(std::string_view text, size_t max) {
    size_t n = 0;
    while (n < text.size() && n < max && text[n] != '\0') ++n;
    return std::string(text.substr(0, n));
}

bool itemPictureSize(const ui::UiServices& s, Graphic graphic, Size& out) {
    StaticArt art;
    if (!pictureOf(s, graphic, art)) return false;
    out = Size{art.width(), art.height()};
    return true;
}

void drawItemPicture(const ui::UiServices& s, ui::GumpBitmap& b, Graphic graphic, HueShades hue, int x, int y,
                     const ClipRect& clip) {
    StaticArt art;
    if (!pictureOf(s, graphic, art)) return;
    PixelWriter w;
    w.use565 = s.use565;
    w.hue = hue;
    // A null hue draws the art unchanged; otherwise the shades recolour it.
    w.op = hue ? PixelOp::TransparentHue : PixelOp::TransparentCopy;
    Surface surface = b.surface();
    ClipRect c = Surface::intersect(surface.clip, clip);
    if (c.empty()) return;
    drawRunsClipped(surface, w, art, c, x, y);
}

}  // namespace ks::windows
