/*
 * Builds the window base: frame bitmaps, clipped copies into one piece of the screen, rectangle
 * helpers and the walks of the window tree. No screen position is stored: screenOrigin adds x and
 * y from the window up through every parent, and toLocal, toScreen and screenRect build on that.
 * Draw shows either the gump art, through the manager's services, or the current frame bitmap,
 * then the children. HitTest makes the same choice to test for opaque pixels. Invalidation, saving
 * under and pointer changes go through the manager and do nothing until the window is linked.
 */
#include "ui/gump.h"

#include <algorithm>

#include "data/gump.h"
#include "ui/gump_manager.h"

namespace ks::ui {

// Negative sizes become 0. A 13 x 5 bitmap gets pitch 16 and 80 pixels, all 0 (transparent).
GumpBitmap::GumpBitmap(int w, int h)
    : width(std::max(w, 0)), height(std::max(h, 0)), pitch(roundPitch(std::max(w, 0))),
      pixels(size_t(pitch) * size_t(height), 0) {}

ClipRect unite(const ClipRect& a, const ClipRect& b) {
    if (a == ClipRect{}) return b;
    if (b == ClipRect{}) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool meets(const ClipRect& a, const ClipRect& b) {
    // Comparisons are strict because right and bottom are exclusive, so rectangles that only share
    // an edge do not meet.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

ClipRect intersection(const ClipRect& a, const ClipRect& b) { return Surface::intersect(a, b); }

void ScreenPiece::blit(const GumpBitmap& bitmap, int x, int y, bool transparent) const {
    blit(bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.pitch, x, y, transparent);
}

void ScreenPiece::blit(const Pixel* pixels, int w, int h, int pitch, int x, int y, bool transparent) const {
    ClipRect r = intersection(rect, ClipRect{x, y, x + w, y + h});
    if (r.empty()) return;
    for (int sy = r.top; sy < r.bottom; ++sy) {
        // The source starts at the clipped rectangle's offset within the bitmap: a bitmap at x =
        // -3 over a piece starting at 0 is read from column 3.
        const Pixel* src = pixels + size_t(sy - y) * size_t(pitch) + size_t(r.left - x);
        Pixel* dst = at(r.left, sy);
        int n = r.right - r.left;
        if (!transparent) {
            std::copy_n(src, n, dst);
            continue;
        }
        // In transparent mode pixel 0 leaves the screen pixel as it was.
        for (int i = 0; i < n; ++i)
            if (src[i]) dst[i] = src[i];
    }
}

// The one frame is an empty 0 x 0 bitmap.
CGump::CGump() : frames(1) {}

CGump::CGump(int x, int y, int frameCount, int width, int height) : width(width), height(height), x(x), y(y) {
    // A frame count of 0 or less makes no frames, so shownFrame gives null.
    frames.reserve(size_t(std::max(frameCount, 0)));
    for (int i = 0; i < frameCount; ++i) frames.emplace_back(width, height);
    // The alternate size starts equal to the normal size, so minimising a window that never set it
    // keeps its size.
    alternateWidth = width, alternateHeight = height;
    homeX = x, homeY = y;
}

CGump::~CGump() = default;

CGump* CGump::topLevel() {
    CGump* g = this;
    while (g->parent_) g = g->parent_;
    return g;
}

void CGump::screenOrigin(int& sx, int& sy) const {
    sx = sy = 0;
    // A child at (10, 5) in a top-level window at (100, 50) has its origin at (110, 55).
    for (const CGump* g = this; g; g = g->parent_) sx += g->x, sy += g->y;
}

void CGump::toLocal(int& px, int& py) const {
    int sx, sy;
    screenOrigin(sx, sy);
    px -= sx, py -= sy;
}

void CGump::toScreen(int& px, int& py) const {
    int sx, sy;
    screenOrigin(sx, sy);
    px += sx, py += sy;
}

ClipRect CGump::screenRect() const {
    int sx, sy;
    screenOrigin(sx, sy);
    return {sx, sy, sx + shownWidth(), sy + shownHeight()};
}

bool CGump::takesInput() const {
    // Any disabled ancestor blocks input, however deep.
    for (const CGump* g = this; g; g = g->parent_)
        if (!g->enabled) return false;
    return true;
}

void CGump::invalidate() {
    if (manager_) manager_->markChanged();
}

void CGump::setMinimised(bool on) {
    invalidate();
    alternateState = on ? 1 : 0;
    // Frame 1 only when it exists; otherwise frame 0 is shown at the alternate size.
    currentFrame = on && frames.size() > 1 ? 1 : 0;
    invalidate();
}

const GumpBitmap* CGump::shownFrame() const {
    // An out-of-range frame gives null: Draw then draws only the children, and HitTest returns
    // false.
    if (currentFrame < 0 || size_t(currentFrame) >= frames.size()) return nullptr;
    return &frames[size_t(currentFrame)];
}

void CGump::SaveUnder(const ClipRect& clip) {
    if (manager_) manager_->saveUnder(*this, clip);
}

void CGump::Draw(const ScreenPiece& piece) {
    if (!visible) return;
    int sx, sy;
    screenOrigin(sx, sy);
    // Gump art takes precedence over frames. The clip is the whole piece in its own coordinates,
    // so the window origin is converted from screen to piece coordinates.
    if (gumpArt >= 0) {
        const UiServices* s = manager_ ? &manager_->services() : nullptr;
        if (s && s->gumps) {
            PixelWriter w;
            w.use565 = s->use565;
            ClipRect clip{0, 0, piece.rect.width(), piece.rect.height()};
            s->gumps->CopyGumpToBufClipped(w, uint32_t(gumpArt), clip, sx - piece.rect.left, sy - piece.rect.top,
                                           piece.surface);
        }
    } else if (const GumpBitmap* f = shownFrame()) {
        piece.blit(*f, sx, sy, IsTransparent());
    }
    drawChildren(piece);
}

void CGump::drawChildren(const ScreenPiece& piece) {
    // A child may not close another while drawing, but copy the list anyway:
    // drawing must never follow a link that changed under it.
    std::vector<CGump*> kids = children_;
    for (CGump* c : kids)
        if (!c->closed_ && c->visible) c->Draw(piece);
}

bool CGump::HitTest(int px, int py) {
    // Points outside the shown size miss before any pixel is read, which keeps the pixel lookup in
    // range.
    if (px < 0 || py < 0 || px >= shownWidth() || py >= shownHeight()) return false;
    if (gumpArt >= 0) {
        const UiServices* s = manager_ ? &manager_->services() : nullptr;
        return s && s->gumps && s->gumps->gumpPixel(uint32_t(gumpArt), px, py, s->use565) != 0;
    }
    const GumpBitmap* f = shownFrame();
    // A frame smaller than the shown size (a larger alternate size, say) misses outside the frame
    // instead of reading past it.
    if (!f || px >= f->width || py >= f->height) return false;
    return f->at(px, py) != 0;
}

void CGump::OnLeftUp(int, int) {
    if (manager_) manager_->releaseCapture(this);
}

void CGump::OnRightUp(int, int) {
    if (manager_) manager_->releaseCapture(this);
}

void CGump::OnMouseOver(int, int) {
    if (manager_) manager_->services().pointer(17);
}

void CGump::OnMouseLeave() {
    if (manager_) manager_->services().pointer(0);
}

}  // namespace ks::ui
