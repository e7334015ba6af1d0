/*
 * Paints controls onto a Canvas, whose origin maps canvas points to the pixels of its surface:
 * single gump arts, three-piece bars stretched to a width, nine-piece frames, highlight bars that
 * halve and tint the pixels beneath them, bitmaps and lines of text. Art goes through the gump
 * store with clips converted to surface coordinates. Text is drawn into a scratch bitmap sized by
 * the font's measurement and then blitted row by row. Each painter does nothing when the gump, hue
 * or font service it needs is absent.
 */
#include "ui/controls/control_draw.h"

#include <algorithm>

#include "data/colour.h"
#include "data/gump.h"
#include "data/hues.h"
#include "ui/font_set.h"

namespace ks::ui {

namespace {

// The tint added to halved pixels under a highlight bar (a cool blue; each
// channel stays within 5 bits after halving).
constexpr Pixel kHighlightTint = (3 << 10) | (6 << 5) | 14;

// A clip in canvas points to the canvas's surface pixels.
ClipRect toSurface(const Canvas& c, const ClipRect& r) {
    // Origin (100, 50) turns a clip left edge of 120 into surface column 20.
    return {r.left - c.originX, r.top - c.originY, r.right - c.originX, r.bottom - c.originY};
}

}  // namespace

Pixel highlightPixel(Pixel p, bool use565) {
    // The 0xF7DE mask clears the low bit of each 5-6-5 channel, so the shift halves each channel
    // without spilling into its neighbour; the widened tint is then added. In 5-bit terms a
    // channel is at most 15 after halving, and adding the tint's largest channel, 14, gives 29.
    if (use565) return Pixel(((p & 0xF7DE) >> 1) + widen565(kHighlightTint));
    return Pixel(((p & kHalfMask) >> 1) + kHighlightTint);
}

Size ControlPainter::artSize(int art) const {
    // An empty size is what threePiece and ninePiece read as a missing piece.
    if (!s_.gumps || art < 0) return {};
    return s_.gumps->gumpSize(uint32_t(art));
}

bool ControlPainter::art(const Canvas& c, int art, int x, int y, HueShades hue) const {
    return this->art(c, art, x, y, c.area(), hue);
}

bool ControlPainter::art(const Canvas& c, int art, int x, int y, const ClipRect& clip, HueShades hue) const {
    if (!s_.gumps || art < 0) return false;
    PixelWriter w;
    // A hue selects the hued transparent copy; a null hue copies the art's own colours.
    w.op = hue ? PixelOp::TransparentHue : PixelOp::TransparentCopy;
    w.hue = hue;
    w.use565 = s_.use565;
    // Both the clip and the position move into surface coordinates.
    return s_.gumps->CopyGumpToBufClipped(w, uint32_t(art), toSurface(c, clip), x - c.originX, y - c.originY,
                                          c.surface);
}

HueShades ControlPainter::disabledShades() const {
    // Null when there is no hue table or no such entry, so callers then draw the art in its own
    // colours.
    const HueEntry* e = s_.hues ? s_.hues->entry(kDisabledHueEntry) : nullptr;
    return e ? e->colours.data() : nullptr;
}

void ControlPainter::threePiece(const Canvas& c, int n, int x, int y, int w, HueShades hue) const {
    Size left = artSize(n), mid = artSize(n + 1), right = artSize(n + 2);
    // Any missing piece skips the whole bar.
    if (left.width <= 0 || mid.width <= 0 || right.width <= 0) return;
    art(c, n, x, y, hue);
    // The middle piece repeats up to where the right end begins.
    int end = x + w - right.width;
    // Example: x 0, w 100, a left end 10 wide and a right end 12 wide give end 88. The middle
    // tiles start at 10, and the clip cuts the last tile at 88 so it stops short of the right end.
    ClipRect clip = intersection(c.area(), ClipRect{x + left.width, y, end, y + mid.height});
    // When w is less than the two ends together, end falls left of the middle's start, no tile is
    // drawn and the right end overlaps the left.
    for (int px = x + left.width; px < end; px += mid.width) art(c, n + 1, px, y, clip, hue);
    // The right end goes last, at a fixed distance from the right edge.
    art(c, n + 2, end, y, hue);
}

void ControlPainter::ninePiece(const Canvas& c, int n, int x, int y, int w, int h) const {
    Size tl = artSize(n), tr = artSize(n + 2), bl = artSize(n + 6), br = artSize(n + 8);
    Size top = artSize(n + 1), left = artSize(n + 3), centre = artSize(n + 4), right = artSize(n + 5),
         bottom = artSize(n + 7);
    const ClipRect area = c.area();
    // Tiles one piece over a rectangle, clipped so the last row and column don't spill past it. A
    // missing piece or an empty clip draws nothing.
    auto fill = [&](int piece, Size size, int left, int topY, int rightX, int bottomY) {
        if (size.width <= 0 || size.height <= 0) return;
        ClipRect clip = intersection(area, ClipRect{left, topY, rightX, bottomY});
        if (clip.empty()) return;
        for (int py = topY; py < bottomY; py += size.height)
            for (int px = left; px < rightX; px += size.width) art(c, piece, px, py, clip);
    };
    // Centre first, then the edges and corners over it.
    fill(n + 4, centre, x + left.width, y + top.height, x + w - right.width, y + h - bottom.height);
    // Edges run only between the corners on their side.
    fill(n + 1, top, x + tl.width, y, x + w - tr.width, y + top.height);
    fill(n + 7, bottom, x + bl.width, y + h - bottom.height, x + w - br.width, y + h);
    fill(n + 3, left, x, y + tl.height, x + left.width, y + h - bl.height);
    fill(n + 5, right, x + w - right.width, y + tr.height, x + w, y + h - br.height);
    // Corners go last, covering the ends of the edges.
    art(c, n, x, y);
    art(c, n + 2, x + w - tr.width, y);
    art(c, n + 6, x, y + h - bl.height);
    art(c, n + 8, x + w - br.width, y + h - br.height);
}

void ControlPainter::highlightBar(const Canvas& c, int n, int x, int y, int w) const {
    Size left = artSize(n), right = artSize(n + 1);
    // The bar is as tall as the taller end. The pixels between the ends are halved and tinted,
    // then the ends are drawn over them.
    int h = std::max(left.height, right.height);
    ClipRect r = intersection(c.area(), ClipRect{x + left.width, y, x + w - right.width, y + h});
    for (int py = r.top; py < r.bottom; ++py) {
        // Canvas points minus the origin give the surface row and column.
        Pixel* row = c.surface.row(py - c.originY);
        for (int px = r.left; px < r.right; ++px) {
            Pixel& p = row[px - c.originX];
            p = highlightPixel(p, s_.use565);
        }
    }
    art(c, n, x, y);
    art(c, n + 1, x + w - right.width, y);
}

// The clip is in canvas points, and toSurface converts it for each row.
void ControlPainter::blit(const Canvas& c, const GumpBitmap& b, int x, int y, const ClipRect& clip) const {
    PixelWriter w;
    w.use565 = s_.use565;
    // The bitmap's rows are pitch apart; drawBitmapClipped wants them packed.
    for (int row = 0; row < b.height; ++row)
        drawBitmapClipped(w, b.pixels.data() + size_t(row) * size_t(b.pitch), b.width, 1, toSurface(c, clip),
                          x - c.originX, y + row - c.originY, c.surface);
}

void ControlPainter::text(const Canvas& c, int x, int y, int font, Hue hue, std::string_view str) const {
    text(c, x, y, font, hue, str, c.area());
}

void ControlPainter::text(const Canvas& c, int x, int y, int font, Hue hue, std::string_view str,
                          const ClipRect& clip) const {
    // An empty string or a missing font set draws nothing.
    if (!s_.fonts || str.empty()) return;
    // Drawn 5-5-5 aside, then written in the display's format.
    TextExtent e = s_.fonts->measure(font, str);
    if (e.width <= 0 || e.height <= 0) return;
    GumpBitmap line(e.width, e.height);
    s_.fonts->drawLine(0, e.baseline, font, hue, str, line.surface());
    // Every text of a font shares one baseline, so a caret or a second
    // piece of text lines up with the first.
    blit(c, line, x, y + baseline(font) - e.baseline, clip);
}

void ControlPainter::wrapped(const Canvas& c, int x, int y, int font, Hue hue, std::string_view str,
                             int wrapWidth) const {
    if (!s_.fonts || str.empty() || wrapWidth <= 0) return;
    TextExtent e = s_.fonts->measureWrapped(font, str, wrapWidth);
    if (e.height <= 0) return;
    // The block is at least wrapWidth wide, even when every line is narrower.
    GumpBitmap block(std::max(e.width, wrapWidth), e.height);
    s_.fonts->drawWrapped(0, 0, font, hue, str, wrapWidth, block.surface());
    blit(c, block, x, y, c.area());
}

namespace {
// Line height and baseline are measured on these sample letters, so every text in a font gets the
// same values.
constexpr std::string_view kSampleLetters = "Mgjy|";
}

// 0 without a font set.
int ControlPainter::lineHeight(int font) const {
    return s_.fonts ? s_.fonts->measure(font, kSampleLetters).height : 0;
}

int ControlPainter::baseline(int font) const {
    return s_.fonts ? s_.fonts->measure(font, kSampleLetters).baseline : 0;
}

}  // namespace ks::ui
