/*
 * Opens an outline over a window at the window's size, follows the dragged bottom-right corner
 * while it holds the mouse capture, and on release reports the final size to the window and
 * destroys itself. open() records how far the mouse lies from the corner, and OnMouseDrag adds
 * that grab offset to the local mouse position. resizeTo clamps and evens the size, and Draw
 * paints only a one-pixel border.
 */
#include "ui/controls/resize_gump.h"

#include <algorithm>

#include "data/colour.h"
#include "ui/gump_manager.h"

namespace ks::ui {

CResizeGump* CResizeGump::open(CGumpManager& m, int w, int h, int minW, int minH, int maxW, int maxH,
                               CGump* window) {
    // With no window, nothing is opened.
    if (!window) return nullptr;
    int sx, sy;
    window->screenOrigin(sx, sy);
    // The outline has no parent and sits at the window's screen origin, so its local coordinates
    // match the window's.
    auto* frame = m.create<CResizeGump>(nullptr, sx, sy, w, h, minW, minH, maxW, maxH, window);
    if (!frame) return nullptr;
    int mx, my;
    m.services().mouse(mx, my);
    // For example, a window at x 100 with width 200 and the mouse at 290 give grabX_ 10; a drag at
    // local px 250 then asks for a width of 260.
    frame->grabX_ = sx + w - mx;
    frame->grabY_ = sy + h - my;
    m.capture(frame);
    return frame;
}

CResizeGump::CResizeGump(int x, int y, int w, int h, int minW, int minH, int maxW, int maxH, CGump* window)
    : CGump(x, y, 0, w, h), previousWidth_(w), previousHeight_(h), minWidth_(std::min(minW, maxW)),
      minHeight_(std::min(minH, maxH)), maxWidth_(maxW), maxHeight_(maxH) {
    name = "resize gump";
    // The window is kept as an id, so a window closed during the drag is found missing on release.
    if (window) window_ = window->id();
}

void CResizeGump::resizeTo(int cornerX, int cornerY) {
    int w = std::clamp(cornerX, minWidth_, maxWidth_);
    int h = std::clamp(cornerY, minHeight_, maxHeight_);
    // Rounds the width up to even; for example, 201 becomes 202.
    w = (w + 1) & ~1;
    // An unchanged size causes no repaint.
    if (w == width && h == height) return;
    // previousWidth_ and previousHeight_ keep the size from before this step.
    previousWidth_ = width, previousHeight_ = height;
    width = alternateWidth = w;
    height = alternateHeight = h;
    invalidate();
}

void CResizeGump::OnMouseDrag(int px, int py) { resizeTo(px + grabX_, py + grabY_); }

void CResizeGump::OnLeftUp(int, int) {
    CGumpManager* m = manager();
    if (!m) return;
    m->releaseCapture(this);
    // The size is reported only if the window still exists.
    if (CGump* window = m->find(window_)) window->OnResized(width, height);
    m->destroy(this);
}

void CResizeGump::Draw(const ScreenPiece& piece) {
    if (!visible || !manager()) return;
    int sx, sy;
    screenOrigin(sx, sy);
    // The same white value is widened to the screen format in 565 mode.
    Pixel white = manager()->services().use565 ? widen565(0x7FFF) : Pixel(0x7FFF);
    // Four lines one pixel thick along the edges.
    const ClipRect lines[] = {{sx, sy, sx + width, sy + 1},
                              {sx, sy + height - 1, sx + width, sy + height},
                              {sx, sy, sx + 1, sy + height},
                              {sx + width - 1, sy, sx + width, sy + height}};
    for (const ClipRect& line : lines) {
        ClipRect r = intersection(line, piece.rect);
        // Each line is clipped to the piece; std::max keeps an empty intersection from giving a
        // negative count.
        for (int py = r.top; py < r.bottom; ++py) std::fill_n(piece.at(r.left, py), std::max(r.width(), 0), white);
    }
}

}  // namespace ks::ui
