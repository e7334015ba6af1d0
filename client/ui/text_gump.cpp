/*
 * Keeps a scrollable, word-wrapped view of the journal's entries in a framed window that can be
 * resized and minimised. The view position is top_, an absolute entry number (the journal's
 * removed count plus an index, so it stays on the same entry when old ones drop off the front),
 * and offset_, the pixels of that entry scrolled out above the text area. The lock, the thumb, the
 * track and the scroll areas each set top_ and offset_ and then call render. render clamps the
 * position, repaints frame 0 from scratch and moves the thumb to match. Update polls the journal
 * each tick; while unlocked it keeps the newest entry at the bottom. build must run once a manager
 * is attached.
 */
#include "ui/text_gump.h"

#include <algorithm>
#include <vector>

#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "ui/controls/resize_gump.h"
#include "ui/controls/thumb_gump.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"
#include "ui/journal.h"

namespace ks::ui {

namespace {

// Takes the services directly because the constructor measures art before the gump has a manager.
Size artSizeOf(const UiServices& s, int art) { return ControlPainter(s).artSize(art); }

}  // namespace

CTextGump::CTextGump(const UiServices& services, CJournal& journal, int x, int y) : CGump(x, y, 0, 0, 0), journal_(journal) {
    name = "text gump";
    // The body is at least 160 by 100, and its width goes through roundPitch. The minimised size
    // is at least 1 by 1, so missing art still gives a valid bitmap. frames[0] is the body and
    // frames[1] the minimised picture, picked by currentFrame.
    Size body = artSizeOf(services, kBodyArt), small = artSizeOf(services, kMinimisedArt);
    width = roundPitch(std::max(body.width, 160));
    height = std::max(body.height, 100);
    alternateWidth = std::max(small.width, 1);
    alternateHeight = std::max(small.height, 1);
    frames.emplace_back(width, height);
    frames.emplace_back(alternateWidth, alternateHeight);
}

void CTextGump::build() {
    // The painter, the controls and render all go through the manager, so nothing happens before
    // one is attached. The minimised picture is drawn only here; render repaints frames[0] alone.
    if (!manager()) return;
    ControlPainter(manager()->services()).art(Canvas::of(frames[1]), kMinimisedArt, 0, 0);
    makeControls();
    scrollToEnd();
    locked_ = false;
    render();
}

// The controls keep their distance from the right and bottom edges, so they
// are made again whenever the size changes.
void CTextGump::makeControls() {
    // Copies the child list because destroying a child changes it; every control then gets a fresh
    // id.
    for (CGump* c : std::vector<CGump*>(children())) gumps().destroy(c);
    const UiServices& s = gumps().services();
    auto* thumb = gumps().create<CThumbGump>(this, s, width - 44, 34, true, height - 36, kThumbArt);
    thumb_ = thumb->id();
    thumb->visible = !minimised();
    auto* lock = gumps().create<CButtonGump>(this, s, width - 98, height - 25, CButtonGump::Toggle, locked_ ? 1 : 0,
                                             [this](CGump*, CButtonGump& b) { setLocked(b.on()); }, 0, kLockArt);
    lock_ = lock->id();
    auto area = [&](int l, int t, int r, int b, CButtonGump::Mode mode, ButtonCallback cb) {
        gumps().AddGump(CButtonGump::area(l, t, r, b, mode, 0, std::move(cb)), this);
    };
    // The minimise and close areas sit on the "-" and "x" marks of drawMarks; the two repeating
    // areas cover the arrows drawn at width - 54.
    area(18, 6, 34, 19, CButtonGump::Push, [this](CGump*, CButtonGump&) { setMinimised(true); });
    area(18, height - 25, 36, height - 11, CButtonGump::Push, [this](CGump*, CButtonGump&) { gumps().destroy(this); });
    area(width - 58, 6, width - 35, 19, CButtonGump::Repeat, [this](CGump*, CButtonGump&) { scrollBy(-kScrollStep); });
    area(width - 58, height - 25, width - 35, height - 11, CButtonGump::Repeat,
         [this](CGump*, CButtonGump&) { scrollBy(kScrollStep); });
}

int CTextGump::entryCount() const { return int(journal_.entries().size()); }

// Converts the absolute top_ to an index in the current list: with 100 entries removed, top_ 105
// is index 5.
int CTextGump::topEntry() const { return int(top_ - journal_.removed()); }

int CTextGump::entryHeight(int index) const {
    const UiServices& s = manager()->services();
    if (!s.fonts || index < 0 || index >= entryCount()) return 0;
    ClipRect a = textArea();
    // Uses the same font, width and indent as drawWrapped in render, so the measured heights match
    // the drawn ones. It returns 0 without fonts or for an index out of range.
    return s.fonts->measureWrapped(kFont, journal_.entries()[size_t(index)].text, a.width(), kIndent).height;
}

// Keeps top_ on an entry that still exists (the first one when the list is empty) and offset_
// within that entry: with a 30-pixel entry, an offset of 45 becomes 29.
void CTextGump::clampTop() {
    if (top_ < journal_.removed()) top_ = journal_.removed(), offset_ = 0;
    if (topEntry() >= entryCount()) top_ = journal_.removed() + uint64_t(std::max(entryCount() - 1, 0)), offset_ = 0;
    offset_ = std::clamp(offset_, 0, std::max(entryHeight(topEntry()) - 1, 0));
}

// Adds entry heights from the newest backwards until they fill the area. With an area of 200 and
// last entries of 80, 90 and 60 pixels, acc reaches 230 at the third-from-last entry, so offset_
// is 30 and the last entry ends at the bottom. When everything fits, the view starts at the first
// entry.
void CTextGump::scrollToEnd() {
    const int area = textArea().height();
    int acc = 0;
    for (int i = entryCount() - 1; i >= 0; --i) {
        acc += entryHeight(i);
        if (acc >= area) {
            top_ = journal_.removed() + uint64_t(i);
            offset_ = acc - area;
            return;
        }
    }
    top_ = journal_.removed();
    offset_ = 0;
}

void CTextGump::scrollBy(int pixels) {
    clampTop();
    // Never past the end position.
    const uint64_t fromTop = top_;
    const int fromOffset = offset_;
    // scrollToEnd is run only to learn the end position; the old position is put back straight
    // after.
    scrollToEnd();
    const uint64_t endTop = top_;
    const int endOffset = offset_;
    top_ = fromTop, offset_ = fromOffset;
    offset_ += pixels;
    // Crosses entry boundaries one at a time. From index 3 at offset 2, moving by -6 gives -4,
    // then index 2 with offset -4 plus its height (20 → 16). Moving forward stops at the last
    // entry, and the end check below caps the result.
    while (offset_ < 0 && topEntry() > 0) {
        --top_;
        offset_ += entryHeight(topEntry());
    }
    offset_ = std::max(offset_, 0);
    while (topEntry() + 1 < entryCount() && offset_ >= entryHeight(topEntry())) {
        offset_ -= entryHeight(topEntry());
        ++top_;
    }
    // Compares (top, offset) pairs in order, so the view never passes the position scrollToEnd
    // gives.
    if (top_ > endTop || (top_ == endTop && offset_ > endOffset)) top_ = endTop, offset_ = endOffset;
    setLocked(true);
    render();
}

void CTextGump::setLocked(bool on) {
    bool was = locked_;
    locked_ = on;
    // The manager check lets this run before the gump is linked; the button's frame mirrors the
    // lock.
    if (auto* lock = static_cast<CButtonGump*>(manager() ? gumps().find(lock_) : nullptr)) lock->currentFrame = on ? 1 : 0;
    if (was && !on) {
        scrollToEnd();
        render();
    }
    invalidate();
}

void CTextGump::setMinimised(bool on) {
    // alternateState switches to the minimised size, which minimised() reads; Draw stops drawing
    // the children, and the thumb is hidden as well.
    alternateState = on ? 1 : 0;
    currentFrame = on ? 1 : 0;
    if (CGump* thumb = manager() ? gumps().find(thumb_) : nullptr) thumb->visible = !on;
    invalidate();
}

void CTextGump::render() {
    if (!manager()) return;
    clampTop();
    const UiServices& s = gumps().services();
    GumpBitmap& body = frames[0];
    std::fill(body.pixels.begin(), body.pixels.end(), Pixel(0));
    ControlPainter(s).ninePiece(Canvas::of(body), kFrameArt, 0, 0, width, height);
    drawMarks(body);
    if (s.fonts) {
        ClipRect area = textArea();
        Surface target = body.surface();
        target.clip = area;
        // Starts the first entry offset_ pixels above the area; target.clip cuts off the hidden
        // rows. Drawing stops once y passes the bottom.
        int y = area.top - offset_;
        for (int i = std::max(topEntry(), 0); i < entryCount() && y < area.bottom; ++i) {
            const JournalEntry& e = journal_.entries()[size_t(i)];
            y += s.fonts->drawWrapped(area.left, y, kFont, e.hue, e.text, area.width(), target, kIndent);
        }
    }
    // Records the total ever added, so Update notices new entries even after old ones are removed.
    seen_ = journal_.removed() + journal_.entries().size();
    syncThumb();
    invalidate();
}

// What the player sees of the controls drawn on the frame: the title, the
// scroll arrows, the thumb's groove and the marks of the minimise and close
// areas (the areas themselves have no pictures).
void CTextGump::drawMarks(GumpBitmap& body) {
    const UiServices& s = gumps().services();
    ControlPainter paint(s);
    Canvas c = Canvas::of(body);
    paint.art(c, kUpArrowArt, width - 54, 8);
    paint.art(c, kDownArrowArt, width - 54, height - 23);
    Pixel groove = s.use565 ? Pixel(0xA44B) : Pixel(0x522B);  // a darker parchment
    // Fills the groove behind the thumb, columns width - 41 to width - 34, between 34 pixels from
    // the top and 34 from the bottom.
    for (int y = 34; y < height - 34; ++y)
        for (int x = width - 41; x < width - 33; ++x) body.pixels[size_t(y) * body.pitch + size_t(x)] = groove;
    paint.text(c, 22, 4, kMarkFont, kTextHue, "-");
    paint.text(c, 23, height - 27, kMarkFont, kTextHue, "x");
    if (s.fonts) {
        int w = s.fonts->measure(kMarkFont, "Journal").width;
        paint.text(c, (width - w) / 2, 5, kMarkFont, kTextHue, "Journal");
    }
}

// Places the thumb in proportion to the pixels above the view. With 1000 pixels in all, 250 above
// and a range of 200, the position is 50. The 64-bit product avoids overflow.
void CTextGump::syncThumb() {
    auto* thumb = static_cast<CThumbGump*>(gumps().find(thumb_));
    if (!thumb) return;
    int total = 0, above = 0;
    for (int i = 0; i < entryCount(); ++i) {
        int h = entryHeight(i);
        if (i < topEntry()) above += h;
        total += h;
    }
    above += offset_;
    thumb->setPosition(total > 0 ? int(int64_t(above) * thumb->range() / total) : 0);
}

void CTextGump::Draw(const ScreenPiece& piece) {
    if (!visible) return;
    int sx, sy;
    screenOrigin(sx, sy);
    if (const GumpBitmap* f = shownFrame()) piece.blit(*f, sx, sy);
    if (!minimised()) drawChildren(piece);
}

void CTextGump::Update() {
    // New entries: an unlocked window follows them.
    if (journal_.removed() + journal_.entries().size() != seen_) {
        if (!locked_) scrollToEnd();
        render();
    }
    if (pendingTrack_) {
        int step = pendingTrack_ * kTrackJump;
        pendingTrack_ = 0;
        // A track press moves by kTrackJump whole entries, kept within the list: from index 4, one
        // step back reaches 0, not -6.
        int target = std::clamp(topEntry() + step, 0, std::max(entryCount() - 1, 0));
        top_ = journal_.removed() + uint64_t(target);
        offset_ = 0;
        setLocked(true);
        render();
    }
}

void CTextGump::OnLeftDown(int px, int py) {
    gumps().BringToFront(this);
    uint32_t now = gumps().services().now();
    // The unsigned subtraction stays right across tick wraparound. After a double click
    // pressedBefore_ is cleared, so a third press starts a new pair.
    bool doubleClick = pressedBefore_ && now - lastPress_ <= gumps().services().doubleClickMs;
    lastPress_ = now;
    pressedBefore_ = !doubleClick;
    if (minimised()) {
        if (doubleClick) setMinimised(false);
        held_ = true;
        grabX = px, grabY = py;
        return;
    }
    // The bottom-right 25-pixel corner opens the resizer with capture released. The smallest size
    // is 160 by 100, and the largest keeps the right edge at x 620 and the bottom at y 460.
    if (px >= width - kResizeCorner && py >= height - kResizeCorner) {
        gumps().releaseCapture(this);
        CResizeGump::open(gumps(), width, height, 160, 100, 620 - x, 460 - y, this);
        return;
    }
    if (px >= width - 48 && px <= width - 25 && py >= 32 && py <= height - 33) {
        const CGump* thumb = gumps().find(thumb_);
        // A press above the thumb pages back, and any other press forward (also when no thumb is
        // found); Update takes it on the next tick.
        pendingTrack_ = thumb && py < thumb->y ? -1 : 1;
        return;
    }
    held_ = true;
    grabX = px, grabY = py;
}

void CTextGump::OnMouseDrag(int px, int py) {
    // Moves the window by the pointer's distance from the grab point, and only after a press
    // outside the controls set held_.
    int dx = px - grabX, dy = py - grabY;
    if (held_ && (dx || dy)) gumps().MoveBy(this, dx, dy, true);
}

void CTextGump::OnLeftUp(int px, int py) {
    held_ = false;
    CGump::OnLeftUp(px, py);
}

void CTextGump::OnRightUp(int px, int py) {
    CGump::OnRightUp(px, py);
    // A right click closes the journal window.
    gumps().destroy(this);
}

void CTextGump::OnThumbMove(int position, int range, CGump*) {
    if (range <= 0) return;
    // The ends snap to the first entry and to the end position. Otherwise the position maps to a
    // pixel of the whole text: with 1000 pixels, a range of 200 and position 50, pixel 250 with
    // entries of 100 pixels gives index 2 at offset 50.
    if (position >= range) {
        scrollToEnd();
    } else if (position <= 1) {
        top_ = journal_.removed(), offset_ = 0;
    } else {
        int total = 0;
        for (int i = 0; i < entryCount(); ++i) total += entryHeight(i);
        int pixel = int(int64_t(position) * total / range);
        int i = 0;
        while (i + 1 < entryCount() && pixel >= entryHeight(i)) pixel -= entryHeight(i++);
        top_ = journal_.removed() + uint64_t(i), offset_ = pixel;
    }
    setLocked(true);
    // The thumb is where the player holds it: draw the text without moving it back.
    GumpId keep = thumb_;
    // With thumb_ cleared, syncThumb finds no thumb and returns, so the render does not move it.
    thumb_ = kNoGump;
    render();
    thumb_ = keep;
}

void CTextGump::OnResized(int w, int h) {
    width = roundPitch(std::max(w, 1));
    height = std::max(h, 1);
    // Only the body is reallocated; the minimised picture keeps its size. The controls are rebuilt
    // because their places depend on the size, and a locked view is kept in range by clampTop in
    // render.
    frames[0] = GumpBitmap(width, height);
    makeControls();
    if (!locked_) scrollToEnd();
    render();
}

void registerTextWindow(CGumpManager& manager, CJournal& journal) {
    CGumpManager::Opener opener;
    // Returns an open journal window when there is one, so at most one exists. The journal is
    // captured by reference, so it must outlive the manager's opener. A new window opens at (0, 0)
    // and is built at once.
    opener.create = [&journal](CGumpManager& m, Serial, int, CGump* parent) -> CGump* {
        if (CGump* open = m.FindGumpOfKind(GumpKind::Text)) {
            m.BringToFront(open);
            return open;
        }
        auto* g = m.create<CTextGump>(parent, m.services(), journal, 0, 0);
        if (g) g->build();
        return g;
    };
    opener.matches = [](const CGump& g, int) { return g.IsText(); };
    manager.setOpener(kTextGumpId, std::move(opener));
    manager.setKindMatcher(GumpKind::Text, [](const CGump& g) { return g.IsText(); });
}

}  // namespace ks::ui
