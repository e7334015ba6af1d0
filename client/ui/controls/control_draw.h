#pragma once
// Drawing shared by the controls: gump art (plain or through a hue), the
// three-piece bar, the nine-piece frame, the highlight bar and lines of text,
// into a window's own bitmap or straight onto a piece of the screen.
//
// Pixels land in the display's format: gump art and text are 5-5-5 and are
// widened on a 5-6-5 display as they are written.

#include <string_view>

#include "data/art.h"
#include "data/pixel_ops.h"
#include "data/surface.h"
#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::ui {

// Something to draw on, addressed in its own coordinates: a window bitmap
// (its pixel (0, 0) is point (0, 0)) or a piece of the screen (points are
// screen points).
struct Canvas {
    Surface surface;
    int originX = 0, originY = 0;  // the point at surface pixel (0, 0)

    static Canvas of(GumpBitmap& bitmap) { return {bitmap.surface(), 0, 0}; }
    static Canvas of(const ScreenPiece& piece) { return {piece.surface, piece.rect.left, piece.rect.top}; }
    // The drawable area in canvas points.
    ClipRect area() const {
        ClipRect b = surface.bounds();
        return {b.left + originX, b.top + originY, b.right + originX, b.bottom + originY};
    }
};

constexpr Hue kTextHue = 902;        // normal text, the caret, unselected entries
constexpr Hue kHoverTextHue = 33;    // the entry under the mouse in a choice list
constexpr Hue kSelectedLineHue = 88; // the selected line of an edit list
constexpr uint32_t kDisabledHueEntry = 960;

class ControlPainter {
public:
    explicit ControlPainter(const UiServices& services) : s_(services) {}

    Size artSize(int art) const;
    bool hasArt(int art) const { return artSize(art).width > 0; }
    // Gump art with its top-left at point (x, y), clipped to clip (canvas
    // points) and the canvas; hue recolours every pixel when given.
    bool art(const Canvas& c, int art, int x, int y, HueShades hue = nullptr) const;
    bool art(const Canvas& c, int art, int x, int y, const ClipRect& clip, HueShades hue = nullptr) const;
    // The shades disabled controls are drawn through (hue-table entry 960).
    HueShades disabledShades() const;

    // Art N at the left, N+1 repeated, N+2 at the right end of width w.
    // Nothing when any of the three is missing.
    void threePiece(const Canvas& c, int art, int x, int y, int w, HueShades hue = nullptr) const;
    // Arts N to N+8: corners, edges and centre over w x h; repeated pieces stop
    // where the next corner begins.
    void ninePiece(const Canvas& c, int art, int x, int y, int w, int h) const;
    // Caps N (left) and N+1 (right) across width w; between them the pixels
    // already there are halved and tinted.
    void highlightBar(const Canvas& c, int art, int x, int y, int w) const;

    // One line of text with its top at (x, y): its baseline lies at the
    // font's baseline below y whatever letters it holds.
    void text(const Canvas& c, int x, int y, int font, Hue hue, std::string_view text) const;
    void text(const Canvas& c, int x, int y, int font, Hue hue, std::string_view text, const ClipRect& clip) const;
    // Word-wrapped text with its top at (x, y).
    void wrapped(const Canvas& c, int x, int y, int font, Hue hue, std::string_view text, int wrapWidth) const;
    // The height of a line of the font (the tallest of a few sample letters).
    int lineHeight(int font) const;
    int baseline(int font) const;

private:
    void blit(const Canvas& c, const GumpBitmap& b, int x, int y, const ClipRect& clip) const;
    const UiServices& s_;
};

// The highlight of one pixel: halved and tinted, in either display format.
Pixel highlightPixel(Pixel p, bool use565);

}  // namespace ks::ui
