/*
 * Builds and runs the drop-down list a selector field opens. Each added entry may widen the list,
 * and place() then recomputes the height and keeps the list on the screen. redraw() paints the
 * whole list into frame 0, and Draw only blits that frame. setTarget links the list and its field
 * by id and takes the mouse capture, so drags move the highlight, Update scrolls while the mouse
 * is past the top or bottom, and the left release hands the entry to the field and destroys the
 * list.
 */
#include "ui/controls/list_box_control_gump.h"

#include <algorithm>

#include "ui/controls/control_draw.h"
#include "ui/controls/input_control_gump.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"

namespace ks::ui {

namespace {
// The list stays this far above the screen's bottom when it scrolls.
constexpr int kScrollingBottom = 460;
// Gap between the row's inner left edge and its text; addEntry also counts it on the right when it
// widens the list.
constexpr int kTextIndent = 3;
// The rows lie this far inside the frame (at most its corner's size).
constexpr int kFrameInset = 5;
}  // namespace

// A negative visibleRows is treated like 0: rowLimit_ becomes 0 and scrolls_ is false, so every
// row shows. The height stays 0 until place() runs.
CListBoxControlGump::CListBoxControlGump(const UiServices& services, int x, int y, int w, int font, Hue hue,
                                         int visibleRows)
    : CGump(x, y, 1, w, 0), services_(services), rowLimit_(std::max(visibleRows, 0)), scrolls_(visibleRows > 0),
      font_(font), hue_(hue) {
    name = "list box gump";
    Size corner = ControlPainter(services).artSize(kFrameArt);
    // Each margin is the frame corner's size capped at kFrameInset; for example, a corner of 8x4
    // gives margins of 5 and 4.
    marginX_ = std::min(corner.width, kFrameInset), marginY_ = std::min(corner.height, kFrameInset);
    place();
}

int CListBoxControlGump::visibleRowCount() const {
    int n = int(entries_.size());
    // For example, 80 entries with visibleRows 10 show 10 rows; a list that does not scroll shows
    // every entry.
    return scrolls_ ? std::min(n, rowLimit_) : n;
}

void CListBoxControlGump::place() {
    // For example, marginY_ 5 and 4 rows give 10 + 60 = 70.
    height = alternateHeight = 2 * marginY_ + visibleRowCount() * kRowHeight;
    alternateWidth = width;
    int bottom = scrolls_ ? kScrollingBottom : kScreenHeight;
    // Moves the list up so its bottom stays at or above the limit, then clamps y to 0; a list
    // taller than the limit starts at the top and runs past the bottom.
    if (y + height > bottom) y = bottom - height;
    y = std::max(y, 0);
    redraw();
}

void CListBoxControlGump::addEntry(int64_t value, const std::string& text) {
    // capacity_ is kMaxEntries unless allowEntries raised it; further entries are dropped
    // silently.
    if (entries_.size() >= capacity_) return;
    entries_.push_back({value, text.substr(0, std::min(text.size(), kMaxText))});
    // Without a font service the width counts as 0, so the list never widens.
    int textWidth = services_.fonts ? services_.fonts->measure(font_, entries_.back().text).width : 0;
    // The amount by which the text plus an indent on both sides exceeds the inner width; for
    // example, width 100, margin 5 and text 95 give 95 + 6 - 90 = 11.
    int extra = textWidth + 2 * kTextIndent - (width - 2 * marginX_);
    if (extra > 0) {
        // The extra width is rounded up to even (11 becomes 12), and x moves left by half of it
        // (6), so the list keeps its old centre.
        extra = (extra + 1) & ~1;
        width += extra;
        x -= extra / 2;
    }
    place();
}

void CListBoxControlGump::setTarget(CInputControlGump* target) {
    if (!target) return;
    // The link is kept as ids, so later lookups through the manager come back empty if either gump
    // has gone.
    target_ = target->id();
    target->setOpenList(id());
    // With the capture, the release comes here even when it happens outside the list.
    if (manager()) manager()->capture(this);
}

void CListBoxControlGump::Destroy() {
    if (!manager()) return;
    auto* target = static_cast<CInputControlGump*>(manager()->find(target_));
    // The link is cleared only while the field still names this list, so a newer list opened for
    // the same field stays linked.
    if (target && target->openList() == id()) target->setOpenList(kNoGump);
}

int CListBoxControlGump::rowAt(int px, int py) const {
    // A point left or right of the list, or above the top margin, gives -1; the bottom limit comes
    // from the visible row count rather than the height. For example, marginY_ 5 and py 36 give
    // row 2.
    if (px < 0 || px >= width || py < marginY_) return -1;
    int row = (py - marginY_) / kRowHeight;
    if (row >= visibleRowCount()) return -1;
    // Turns the on-screen row into an entry index by adding the scroll offset.
    row += firstVisible_;
    return row < int(entries_.size()) ? row : -1;
}

void CListBoxControlGump::setHighlighted(int row) {
    // Skips the redraw when nothing changed, because redraw rebuilds the whole bitmap.
    if (row == highlighted_) return;
    highlighted_ = row;
    redraw();
}

void CListBoxControlGump::redraw() {
    if (frames.empty()) return;
    ControlPainter paint(services_);
    GumpBitmap& b = frames[0];
    // A fresh bitmap of the current size is made each time, because addEntry can change the width
    // and height.
    b = GumpBitmap(width, height);
    Canvas c = Canvas::of(b);
    paint.ninePiece(c, kFrameArt, 0, 0, width, height);
    int rows = visibleRowCount();
    // Centres the text in its row; for example, a row of 15 and a line of 11 give 2.
    int textTop = (kRowHeight - paint.lineHeight(font_)) / 2;
    // Clips the text to the inside of the frame, so a long text never paints over the border.
    ClipRect inner{marginX_, marginY_, width - marginX_, height - marginY_};
    for (int i = 0; i < rows; ++i) {
        int entry = firstVisible_ + i;
        if (entry >= int(entries_.size())) break;
        int top = marginY_ + i * kRowHeight;
        if (entry == highlighted_) paint.highlightBar(c, kHighlightArt, marginX_, top, width - 2 * marginX_);
        paint.text(c, marginX_ + kTextIndent, top + textTop, font_, hue_, entries_[size_t(entry)].text, inner);
    }
    Size up = paint.artSize(kUpMarkArt), down = paint.artSize(kDownMarkArt);
    // The up mark, at the top right, shows only when entries lie above the view; the down mark, at
    // the bottom right, shows only when entries lie below it.
    if (firstVisible_ > 0) paint.art(c, kUpMarkArt, width - marginX_ - up.width, marginY_);
    if (firstVisible_ + rows < int(entries_.size()))
        paint.art(c, kDownMarkArt, width - marginX_ - down.width, height - marginY_ - down.height);
    invalidate();
}

void CListBoxControlGump::Draw(const ScreenPiece& piece) {
    if (!visible) return;
    int sx, sy;
    screenOrigin(sx, sy);
    if (const GumpBitmap* f = shownFrame()) piece.blit(*f, sx, sy);
}

bool CListBoxControlGump::HitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void CListBoxControlGump::OnMouseOver(int px, int py) {
    setHighlighted(rowAt(px, py));
    CGump::OnMouseOver(px, py);
}

void CListBoxControlGump::OnMouseDrag(int px, int py) { setHighlighted(rowAt(px, py)); }

// Polls the mouse each tick and turns it into local coordinates. While the mouse is above or below
// the list, the view moves one row per tick until it reaches an end.
void CListBoxControlGump::Update() {
    int mx, my;
    services_.mouse(mx, my);
    toLocal(mx, my);
    int before = firstVisible_;
    int rows = visibleRowCount();
    if (my < 0 && firstVisible_ > 0) --firstVisible_;
    else if (my >= height && firstVisible_ + rows < int(entries_.size())) ++firstVisible_;
    if (firstVisible_ != before) {
        // The rows moved under a mouse that did not move, so the highlight is worked out again.
        highlighted_ = rowAt(mx, my);
        redraw();
    }
}

void CListBoxControlGump::OnLeftUp(int px, int py) {
    CGumpManager* m = manager();
    if (!m) return;
    m->releaseCapture(this);
    int row = rowAt(px, py);
    auto* target = static_cast<CInputControlGump*>(m->find(target_));
    // Nothing is set when the release is off the rows, the field is gone, or the entry's value
    // equals the field's current number. In every case the list still closes below.
    if (row >= 0 && target && entries_[size_t(row)].value != target->number()) {
        target->setChoice(entries_[size_t(row)].value, entries_[size_t(row)].text);
        // The field's parent is told of the change.
        if (CGump* owner = target->parent()) owner->OnControlChange(target);
    }
    m->destroy(this);
}

}  // namespace ks::ui
