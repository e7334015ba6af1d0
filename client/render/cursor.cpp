/*
 * Drives the mouse cursor. A slot table maps each shape to a range of art frames and a peace twin,
 * and hotspots come from marker pixels in the art. The slot follows the mouse's direction from the
 * screen centre unless a shape is forced. Each frame, compose draws the cursor into the ring
 * screen buffer while saving what it covers, and restore puts those pixels back and records what
 * was presented. Between frames, tick redraws the cursor straight onto the window under
 * presentLock; shape and mouse state sit under stateLock_.
 */
#include "render/cursor.h"

#include <algorithm>
#include <cstdlib>

#include "common/screen_direction.h"

namespace ks::render {

namespace {

constexpr int kNearSlots = 8;
constexpr uint8_t kWindowPointerDelay = 10;  // 250 ms a frame
// Mouse positions further out than this say nothing more about the direction.
constexpr int kMouseLimit = 32767;
constexpr int kCentreX = 320, kCentreY = 240;

// Visits the buffer pixels of screen row y, columns [x0, x1), in at most two
// pieces around the ring's wrap point: f(pixels, firstColumn, count).
template <class F>
void forRingRow(ScreenBuffer& screen, int y, int x0, int x1, F&& f) {
    // The buffer is a ring starting at screen.start(). If index is kPixels - 100 and the piece is
    // 300 wide, 100 pixels come from the buffer's end and 200 from its start.
    uint32_t index = (static_cast<uint32_t>(y * ScreenBuffer::kWidth + x0) + screen.start()) % ScreenBuffer::kPixels;
    int count = x1 - x0;
    int first = static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(count), ScreenBuffer::kPixels - index));
    f(screen.data() + index, x0, first);
    if (first < count) f(screen.data(), x0 + first, count - first);
}

}  // namespace

std::array<CursorShape, kCursorSlots> cursorShapeTable() {
    std::array<CursorShape, kCursorSlots> t{};
    // Each war slot also fills its peace twin kPeaceSlots further on, with its art shifted by
    // kPeaceArtOffset.
    auto set = [&](int slot, uint32_t first, uint32_t last) {
        t[slot].firstArt = first;
        t[slot].lastArt = last;
        t[slot + kPeaceSlots].firstArt = first + kPeaceArtOffset;
        t[slot + kPeaceSlots].lastArt = last + kPeaceArtOffset;
    };
    // Slots 0-7 and their near versions 8-15 share one frame per direction.
    for (int d = 0; d < 8; ++d) {
        set(d, kFirstCursorArt + d, kFirstCursorArt + d);
        set(d + kNearSlots, kFirstCursorArt + d, kFirstCursorArt + d);
    }
    set(16, 0x605B, 0x605B);
    set(17, 0x605C, 0x605D);
    for (int s = 18; s <= 22; ++s) set(s, 0x605E + (s - 18), 0x605E + (s - 18));
    t[cursor_slot::kWindowPointer].frameDelay = kWindowPointerDelay;
    t[cursor_slot::kWindowPointer + kPeaceSlots].frameDelay = kWindowPointerDelay;
    return t;
}

int cursorDirection(int64_t dx, int64_t dy) { return screenDirection(dx, dy); }

int chooseCursorSlot(int x, int y, bool warMode, int forced) {
    int slot = forced;
    if (slot == cursor_slot::kAutomatic) {
        int64_t dx = int64_t(x) - kCentreX, dy = int64_t(y) - kCentreY;
        // E.g. a mouse at (520, 240) gives dx 200 and dy 0, and 9 · 40000 = 360000 < 409601, so
        // the near slot is used. A mouse at (320, 400) gives 16 · 25600 = 409600, which is still
        // near.
        slot = cursorDirection(dx, dy);
        // Inside the ellipse 9 dx^2 + 16 dy^2 < 409601 (half-axes about 213 and
        // 160); beyond those the squares are not needed and could overflow.
        if (std::llabs(dx) < 214 && std::llabs(dy) < 161 && 9 * dx * dx + 16 * dy * dy < 409601) slot += kNearSlots;
    }
    // Forced shapes also move to their peace twin.
    if (!warMode) slot += kPeaceSlots;
    return slot;
}

bool findHotspot(const StaticArt& art, int& x, int& y) {
    bool foundX = false, foundY = false, firstRun = true;
    // The hotspot's x is the first marker pixel in the first run of row 0 only.
    art.forEachRun(0, [&](int rx, UnalignedPixels px, int n) {
        if (!firstRun) return;
        firstRun = false;
        for (int i = 0; i < n; ++i)
            if (px[i] == kHotspotMark) {
                x = rx + i;
                foundX = true;
                return;
            }
    });
    // The hotspot's y is the first row whose first run begins with a marker pixel.
    for (int r = 0; r < art.height() && !foundY; ++r) {
        firstRun = true;
        art.forEachRun(r, [&](int, UnalignedPixels px, int n) {
            if (firstRun && n > 0 && px[0] == kHotspotMark) y = r, foundY = true;
            firstRun = false;
        });
    }
    return foundX && foundY;
}

void Cursor::init(const ArtReader& reader, bool use565) {
    shapes_ = cursorShapeTable();
    int largestW = 0, largestH = 0;
    std::array<int, kCursorArtCount> hotX{}, hotY{};
    std::array<bool, kCursorArtCount> hotFound{};
    for (int i = 0; i < kCursorArtCount; ++i) {
        bitmaps_[i] = Dib{};
        StaticArt art;
        // Missing, empty or oversized art leaves that frame with an empty bitmap and no hotspot.
        if (!reader.staticArt(kFirstCursorArt + i, art) || art.empty()) continue;
        if (art.width() > kLargestCursorSide || art.height() > kLargestCursorSide) continue;
        hotFound[i] = findHotspot(art, hotX[i], hotY[i]);
        largestW = std::max(largestW, art.width());
        largestH = std::max(largestH, art.height());
        // An even width; the clip leaves out the marker row and column.
        int w = art.width() & ~1, h = art.height();
        Dib bmp = makeDib(w, h);
        if (bmp.empty()) continue;
        drawRunsClipped(bmp.surface(), PixelWriter{PixelOp::TransparentCopy, nullptr, use565}, art,
                        ClipRect{1, 1, w - 1, h}, 0, 0);
        bitmaps_[i] = std::move(bmp);
    }
    // A shape takes its hotspot from its frames; when several frames have one, the last frame
    // found wins.
    for (CursorShape& s : shapes_)
        for (uint32_t a = s.firstArt; a <= s.lastArt; ++a) {
            int i = static_cast<int>(a - kFirstCursorArt);
            if (!hotFound[i]) continue;
            s.hotspotX = static_cast<uint8_t>(hotX[i]);
            s.hotspotY = static_cast<uint8_t>(hotY[i]);
            s.hotspotFound = true;
        }
    // Sized to the largest loaded art, with the width rounded up to a multiple of 4 (29 becomes
    // 32), so any shape's rectangle can be saved.
    background_ = makeDib((largestW + 3) & ~3, largestH);
    work_ = makeDib(background_.width, background_.height);
    onScreen_ = saved_ = false;
    chooseShape();
}

const Dib& Cursor::bitmap(uint32_t art) const {
    if (art < kFirstCursorArt || art >= kFirstCursorArt + kCursorArtCount) return empty_;
    return bitmaps_[art - kFirstCursorArt];
}

void Cursor::setWarMode(bool war) {
    // exchange returns the old mode, so the slot is re-chosen only when the mode changes.
    if (warMode_.exchange(war) != war) chooseShape();
}

void Cursor::requestShape(int slot) {
    {
        std::lock_guard<std::mutex> lock(stateLock_);
        if (slot < 0 || slot >= kCursorSlots) return;
        // Busy requests are counted, and while any is outstanding every request leaves the busy
        // shape forced.
        if (slot == cursor_slot::kBusy) ++busyCount_;
        if (busyCount_ > 0) forced_ = cursor_slot::kBusy;
        else if (!(slot == cursor_slot::kWindowPointer && forced_ == cursor_slot::kTarget)) forced_ = slot;
        chooseShapeLocked();
    }
}

void Cursor::endBusy() {
    std::lock_guard<std::mutex> lock(stateLock_);
    // Only the call that brings the count to zero while busy is still forced returns to automatic;
    // calls made at zero leave the count at zero.
    if (busyCount_ > 0 && --busyCount_ == 0 && forced_ == cursor_slot::kBusy) forced_ = cursor_slot::kAutomatic;
    chooseShapeLocked();
}

void Cursor::setMouse(int x, int y) {
    std::lock_guard<std::mutex> lock(stateLock_);
    // Clamping bounds the centre offsets that chooseCursorSlot squares.
    mouseX_ = std::clamp(x, -kMouseLimit, kMouseLimit);
    mouseY_ = std::clamp(y, -kMouseLimit, kMouseLimit);
}

void Cursor::mousePosition(int& x, int& y) const {
    std::lock_guard<std::mutex> lock(stateLock_);
    x = mouseX_;
    y = mouseY_;
}

void Cursor::chooseShape() {
    std::lock_guard<std::mutex> lock(stateLock_);
    chooseShapeLocked();
}

void Cursor::chooseShapeLocked() {
    int s = chooseCursorSlot(mouseX_, mouseY_, warMode_, forced_);
    // An unchanged slot keeps its current frame and animation count.
    if (s == slot_ || s < 0 || s >= kCursorSlots) return;
    slot_ = s;
    art_ = shapes_[s].firstArt;
    animTicks_ = 0;
}

int Cursor::slot() const {
    std::lock_guard<std::mutex> lock(stateLock_);
    return slot_;
}

uint32_t Cursor::currentArt() const {
    std::lock_guard<std::mutex> lock(stateLock_);
    return art_;
}

bool Cursor::shapeDrawable() const { return !bitmap(currentArt()).empty(); }

bool Cursor::Placement::touchesView() const {
    return width > 0 && height > 0 && x < ScreenBuffer::kWidth && y < ScreenBuffer::kHeight && x + width > 0 &&
           y + height > 0;
}

Cursor::Placement Cursor::placement() const {
    std::lock_guard<std::mutex> lock(stateLock_);
    Placement p;
    if (slot_ < 0) return p;
    const CursorShape& s = shapes_[slot_];
    // Without a hotspot, the art's top-left corner sits at the mouse.
    p.x = mouseX_ - (s.hotspotFound ? s.hotspotX : 0);
    p.y = mouseY_ - (s.hotspotFound ? s.hotspotY : 0);
    p.art = art_;
    const Dib& b = bitmap(art_);
    p.width = b.width;
    p.height = b.height;
    return p;
}

// Takes the window's mouse position when it moved; true then.
bool Cursor::followMouse(const plat::Window& window) {
    int x = 0, y = 0;
    window.mousePosition(x, y);
    int oldX = 0, oldY = 0;
    mousePosition(oldX, oldY);
    // Clamped values are compared because the stored position is clamped; otherwise a window
    // position beyond the limit would count as a move on every call.
    if (std::clamp(x, -kMouseLimit, kMouseLimit) == oldX && std::clamp(y, -kMouseLimit, kMouseLimit) == oldY)
        return false;
    setMouse(x, y);
    chooseShape();
    return true;
}

// Advances an animated shape by one timer tick; true when its frame changed.
bool Cursor::animate() {
    std::lock_guard<std::mutex> lock(stateLock_);
    if (slot_ < 0) return false;
    const CursorShape& s = shapes_[slot_];
    // A delay of 0 means a single still frame; with a delay of 10, the frame advances on every
    // tenth tick.
    if (s.frameDelay == 0 || ++animTicks_ < s.frameDelay) return false;
    animTicks_ = 0;
    // After the last frame, or from an art outside the range, it goes back to the first frame.
    art_ = art_ >= s.lastArt || art_ < s.firstArt ? s.firstArt : art_ + 1;
    return true;
}

void Cursor::compose(ScreenBuffer& screen, const plat::Window& window) {
    followMouse(window);
    Placement p = placement();
    // Recorded even when nothing is drawn, so restore sees what the next presented frame shows.
    composed_ = p;
    saved_ = false;
    const Dib& bmp = bitmap(p.art);
    if (bmp.empty() || !p.touchesView() || p.width > background_.width || p.height > background_.height) return;
    int x0 = std::max(p.x, 0), x1 = std::min(p.x + p.width, ScreenBuffer::kWidth);
    int y0 = std::max(p.y, 0), y1 = std::min(p.y + p.height, ScreenBuffer::kHeight);
    for (int y = y0; y < y1; ++y) {
        Pixel* saved = background_.row(y - p.y);
        const Pixel* cursor = bmp.row(y - p.y);
        forRingRow(screen, y, x0, x1, [&](Pixel* px, int x, int n) {
            int at = x - p.x;  // column in the cursor's rectangle
            // The saved row uses the same column offset as the cursor's rectangle; a zero cursor
            // pixel leaves the screen pixel as it is.
            std::copy_n(px, n, saved + at);
            for (int i = 0; i < n; ++i)
                if (Pixel c = cursor[at + i]) px[i] = c;
        });
    }
    saved_ = true;
}

void Cursor::restore(ScreenBuffer& screen) {
    // What the frame just presented shows of the cursor; a cursor that was not
    // composed leaves nothing on screen for the timer to take away.
    drawn_ = composed_;
    // tick uses onScreen_ and drawn_ to know whether the presented frame carries the cursor, and
    // where.
    onScreen_ = saved_;
    if (!saved_) return;
    const Placement& p = composed_;
    int x0 = std::max(p.x, 0), x1 = std::min(p.x + p.width, ScreenBuffer::kWidth);
    int y0 = std::max(p.y, 0), y1 = std::min(p.y + p.height, ScreenBuffer::kHeight);
    for (int y = y0; y < y1; ++y) {
        const Pixel* saved = background_.row(y - p.y);
        forRingRow(screen, y, x0, x1, [&](Pixel* px, int x, int n) { std::copy_n(saved + (x - p.x), n, px); });
    }
    saved_ = false;
}

void Cursor::tick(plat::Window& window, std::mutex& presentLock) {
    if (!enabled_) return;
    // If a tick is already running, this one returns without drawing.
    if (ticking_.test_and_set()) return;
    followMouse(window);
    animate();
    {
        std::lock_guard<std::mutex> lock(presentLock);
        Placement p = placement();
        // Redraws only when no cursor is on screen or its placement has changed.
        if (!(onScreen_ && p == drawn_)) drawOnScreen(window, p);
    }
    ticking_.clear();
}

void Cursor::drawOnScreen(plat::Window& window, const Placement& p) {
    // background_ is expected to hold what lay under the cursor at drawn_, so patching it back
    // erases the old cursor.
    if (onScreen_) window.patchScreen(drawn_.x, drawn_.y, drawn_.width, drawn_.height, background_.pixels.data(),
                                      background_.width);
    onScreen_ = false;
    drawn_ = p;
    const Dib& bmp = bitmap(p.art);
    if (bmp.empty() || !p.touchesView() || p.width > background_.width || p.height > background_.height) return;
    // Saves the window pixels under the new placement, then mixes the cursor over them in work_ so
    // that a single patch draws it.
    window.readScreen(p.x, p.y, p.width, p.height, background_.pixels.data(), background_.width);
    for (int y = 0; y < p.height; ++y) {
        Pixel* out = work_.row(y);
        const Pixel* under = background_.row(y);
        const Pixel* cursor = bmp.row(y);
        for (int x = 0; x < p.width; ++x) out[x] = cursor[x] ? cursor[x] : under[x];
    }
    window.patchScreen(p.x, p.y, p.width, p.height, work_.pixels.data(), work_.width);
    onScreen_ = true;
}

}  // namespace ks::render
