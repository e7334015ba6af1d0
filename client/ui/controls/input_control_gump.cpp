/*
 * A field holds either text_ (Text and Selector) or number_ (Number), plus a caret index into the
 * shown text and firstVisible_, the first shown character when the text scrolls sideways. Each
 * change of value or look calls redraw(), which renders background, text and caret into frames[0];
 * Draw only blits that bitmap. Keys pass through OnKey to insert or erase, then keepCaretVisible
 * and redraw, and the parent hears of changes through OnControlChange; Tab, Enter and Escape go
 * straight to the parent. A press places the caret by font measurement and feeds the ClickTracker,
 * whose double click can arm a target whose pick comes back through picked().
 */
#include "ui/controls/input_control_gump.h"

#include <algorithm>

#include "net/builders.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"

namespace ks::ui {

namespace {
// A fit-to-width field refuses text (with its caret) this close to its width.
constexpr int kFitSlack = 6;
// The caret is kept this far from the right edge.
constexpr int kCaretSlack = 12;
// The drop-down mark sits this far in from the right margin.
constexpr int kDropMarkInset = 9;
}  // namespace

// The limit is never negative; clicks start with a 500 ms double-click time until the services'
// own setting is applied.
CInputControlGump::CInputControlGump(int x, int y, int w, int h, Mode mode, int limit, int font, Hue hue,
                                     bool editable, bool centred)
    : CGump(x, y, 1, w, h), mode_(mode), limit_(std::max(limit, 0)), font_(uint16_t(font)), hue_(hue),
      editable_(editable), centred_(centred), clicks_(*this, 500) {
    name = "input control gump";
}

// Width comes from the art unless given; a given width also switches the background to a
// three-piece bar.
CInputControlGump::CInputControlGump(const UiServices& services, int x, int y, int art, int disabledArt, Mode mode,
                                     int limit, int font, Hue hue, bool editable, bool centred, int w)
    : CInputControlGump(x, y, w ? w : ControlPainter(services).artSize(art).width,
                        ControlPainter(services).artSize(art).height + 1, mode, limit, font, hue, editable, centred) {
    gumpArt = art;
    disabledArt_ = disabledArt;
    threePiece_ = w != 0;
    clicks_.setDoubleClickMs(services.doubleClickMs);
}

// threePiece is stored, but noBackground_ keeps redraw from drawing any background art.
CInputControlGump::CInputControlGump(int x, int y, int w, int h, Mode mode, int limit, int font, Hue hue,
                                     bool editable, bool centred, bool threePiece)
    : CInputControlGump(x, y, w, h, mode, limit, font, hue, editable, centred) {
    threePiece_ = threePiece;
    noBackground_ = true;
}

// Disarms the mobile picker's pending target, if any, and destroys the list opened for this field.
void CInputControlGump::Destroy() {
    if (!manager()) return;
    UiServices& s = manager()->services();
    if (targetToken_ && s.disarmTarget) s.disarmTarget(targetToken_);
    targetToken_ = 0;
    manager()->destroy(openList_);
    openList_ = kNoGump;
}

// ---------------------------------------------------------------------------
// Value and look

void CInputControlGump::setText(const std::string& t) {
    // Text is cut at kMaxTextLength, not at limit_; the caret goes to the end and keepCaretVisible
    // scrolls the end into view.
    text_ = t.substr(0, std::min(t.size(), kMaxTextLength));
    caret_ = int(shownText().size());
    firstVisible_ = 0;
    keepCaretVisible();
    redraw();
}

void CInputControlGump::setNumber(int64_t n) {
    number_ = n;
    // Only a Number field shows the number, so only there does the caret follow it.
    if (mode_ == Number) caret_ = int(shownText().size());
    redraw();
}

void CInputControlGump::setChoice(int64_t value, const std::string& t) {
    number_ = value;
    setText(t);
}

void CInputControlGump::setHue(Hue h) {
    hue_ = h;
    redraw();
}

void CInputControlGump::setDisabled(bool d) {
    disabled_ = d;
    redraw();
}

void CInputControlGump::setHighlighted(bool on) {
    highlighted_ = on;
    redraw();
}

void CInputControlGump::setExtraArts(int emptyArt, int hoverArt, int highlightedArt) {
    emptyArt_ = emptyArt, hoverArt_ = hoverArt, highlightedArt_ = highlightedArt;
    redraw();
}

std::string CInputControlGump::shownText() const {
    if (mode_ == Number) return std::to_string(number_);
    if (password_) return std::string(text_.size(), '*');
    return text_;
}

bool CInputControlGump::showsCaret() const {
    if (!manager()) return false;
    const CGump* f = manager()->focused();
    if (!f) return false;
    if (f == this) return true;
    return selectedLine_ && listEntry_ != kNoGump && f->id() == listEntry_;
}

// Priority: highlighted, then hovered, then empty, then disabled, then the base art; an extra art
// of 0 counts as unset. A Number field is never empty.
int CInputControlGump::backgroundArt() const {
    if (highlighted_ && highlightedArt_) return highlightedArt_;
    if (hovered_ && hoverArt_) return hoverArt_;
    bool empty = mode_ == Number ? false : text_.empty();
    if (empty && emptyArt_) return emptyArt_;
    if (disabled_ && disabledArt_) return disabledArt_;
    return gumpArt;
}

// Centred text is used only when it fits between the margins: width 100 and text 60 give left 20;
// text 96 falls back to 3.
int CInputControlGump::textLeft(const std::string& shown) const {
    if (!centred_ || !manager() || !manager()->services().fonts) return kLeftMargin;
    int w = manager()->services().fonts->measure(font_, shown).width;
    return w <= width - 2 * kLeftMargin ? (width - w) / 2 : kLeftMargin;
}

void CInputControlGump::redraw() {
    // Does nothing before a frame exists or without a manager; OnLinked calls it again once the
    // field is linked.
    if (frames.empty() || !manager()) return;
    const UiServices& s = manager()->services();
    ControlPainter paint(s);
    GumpBitmap& b = frames[0];
    b = GumpBitmap(width, height);
    Canvas c = Canvas::of(b);
    int art = backgroundArt();
    if (!noBackground_ && art >= 0) {
        if (threePiece_) paint.threePiece(c, art, 0, 0, width);
        else paint.art(c, art, 0, 0);
    }
    std::string shown = shownText();
    bool caret = showsCaret();
    if (multiLine_) {
        paint.wrapped(c, kLeftMargin, kTopMargin, font_, hue_, shown, wrapWidth());
        if (caret) {
            int cx, cy;
            wrappedCaret(shown, cx, cy);
            paint.text(c, cx, cy, font_, kTextHue, "_");
        }
    } else {
        // The clamp keeps substr from throwing when firstVisible_ lies beyond the shown text.
        std::string visible = shown.substr(std::min<size_t>(size_t(firstVisible_), shown.size()));
        ClipRect clip{kLeftMargin, 0, width - kLeftMargin, height};
        // Centring applies only while the text is not scrolled.
        int left = firstVisible_ == 0 ? textLeft(shown) : kLeftMargin;
        paint.text(c, left, kTopMargin, font_, hue_, visible, clip);
        if (caret && s.fonts) {
            // The caret's x is the width of the characters between firstVisible_ and caret_: caret
            // 5 with firstVisible_ 2 measures three characters.
            int before = std::clamp(caret_ - firstVisible_, 0, int(visible.size()));
            paint.text(c, left + s.fonts->widthOf(font_, size_t(before), visible), kTopMargin, font_, kTextHue, "_",
                       clip);
        }
    }
    // The drop-down mark shows on centred fields that are enabled and not showing the caret.
    if (centred_ && !disabled_ && !caret) {
        Size mark = paint.artSize(kDropMarkArt);
        paint.art(c, kDropMarkArt, width - kLeftMargin - kDropMarkInset, (height - mark.height) / 2);
    }
    invalidate();
}

void CInputControlGump::Draw(const ScreenPiece& piece) {
    if (!visible) return;
    int sx, sy;
    screenOrigin(sx, sy);
    if (const GumpBitmap* f = shownFrame()) piece.blit(*f, sx, sy);
    drawChildren(piece);
}

bool CInputControlGump::HitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

// ---------------------------------------------------------------------------
// Multi-line text: the lines as the font set wraps them, each starting at an
// index of the shown text (a space at a break is dropped).

namespace {
struct WrappedLine {
    size_t start;
    std::string text;
};

// Start indices assume the wrapped lines are consecutive slices of shown with at most one space
// dropped at each break: "ab cd" wrapped as "ab" and "cd" gives starts 0 and 3.
std::vector<WrappedLine> linesOf(const CFontSet& fonts, int font, const std::string& shown, int wrapWidth) {
    std::vector<WrappedLine> out;
    size_t at = 0;
    for (std::string& line : fonts.wrappedLines(font, shown, wrapWidth)) {
        out.push_back({at, line});
        at += line.size();
        if (at < shown.size() && shown[at] == ' ') ++at;
    }
    return out;
}
}  // namespace

// The caret belongs to the first line whose end is at or past it, so a caret at a break stays at
// the end of the earlier line. Each line advances by at least the font's line height, so empty
// lines still take a row.
void CInputControlGump::wrappedCaret(const std::string& shown, int& cx, int& cy) const {
    const CFontSet* fonts = manager()->services().fonts;
    cx = kLeftMargin, cy = kTopMargin;
    int lineHeight = ControlPainter(manager()->services()).lineHeight(font_);
    for (const WrappedLine& l : linesOf(*fonts, font_, shown, wrapWidth())) {
        size_t end = l.start + l.text.size();
        if (size_t(caret_) <= end) {
            cx = kLeftMargin + fonts->widthOf(font_, size_t(caret_) - l.start, l.text);
            return;
        }
        cy += std::max(fonts->measure(font_, l.text).height, lineHeight);
    }
}

int CInputControlGump::wrappedIndexAt(const std::string& shown, int px, int py) const {
    const CFontSet* fonts = manager()->services().fonts;
    int lineHeight = ControlPainter(manager()->services()).lineHeight(font_);
    int top = kTopMargin;
    std::vector<WrappedLine> lines = linesOf(*fonts, font_, shown, wrapWidth());
    for (const WrappedLine& l : lines) {
        int h = std::max(fonts->measure(font_, l.text).height, lineHeight);
        // The first line whose bottom lies below py takes the press; below all lines the index is
        // the end of the text.
        if (py < top + h) return int(l.start + fonts->indexAtX(font_, l.text, px - kLeftMargin));
        top += h;
    }
    return int(shown.size());
}

// ---------------------------------------------------------------------------
// Mouse

void CInputControlGump::OnLeftDown(int px, int py) {
    CGumpManager* m = manager();
    if (!m) return;
    const UiServices& s = m->services();
    clicks_.setDoubleClickMs(s.doubleClickMs);
    CGump* owner = parent();
    if (owner) {
        m->BringToFront(owner->topLevel());
        // The owner hears first (an edit list selects the line there) and may close this field,
        // which ends the press.
        owner->OnControlPress(this);
        if (closed()) return;
    }
    if (mode_ == Selector) {
        if (!disabled_ && owner) owner->OnControlSelect(this);
    } else if (editable_ && !disabled_) {
        CGump* list = listEntry_ != kNoGump ? m->find(listEntry_) : nullptr;
        // A line of an edit list gives the keyboard to the list, which forwards keys to its
        // selected line.
        m->SetFocus(list ? list : this);
        std::string shown = shownText();
        if (mode_ == Number) caret_ = int(shown.size());
        else if (!s.fonts) caret_ = int(shown.size());
        else if (multiLine_) caret_ = wrappedIndexAt(shown, px, py);
        else {
            int left = firstVisible_ == 0 ? textLeft(shown) : kLeftMargin;
            std::string visible = shown.substr(std::min<size_t>(size_t(firstVisible_), shown.size()));
            // indexAtX measures within the visible suffix, so firstVisible_ is added back to get
            // an index into the whole text.
            caret_ = firstVisible_ + int(s.fonts->indexAtX(font_, visible, px - left));
        }
        caret_ = std::clamp(caret_, 0, int(shown.size()));
        redraw();
    }
    // The press and its time go to the tracker, which reports double clicks through onDoubleClick.
    if (!closed()) clicks_.press(px, py, s.now());
}

void CInputControlGump::OnMouseDrag(int px, int py) { clicks_.move(px, py); }

void CInputControlGump::OnLeftUp(int px, int py) {
    if (manager()) manager()->releaseCapture(this);
    clicks_.release(px, py);
}

void CInputControlGump::OnHoverTick() {
    if (manager()) clicks_.tick(manager()->services().now());
}

void CInputControlGump::OnRightUp(int px, int py) {
    if (manager()) manager()->releaseCapture(this);
    passRightUp(*this, px, py);
}

void CInputControlGump::OnMouseOver(int px, int py) {
    bool was = hovered_;
    hovered_ = true;
    // Redraws only when a hover art exists and the state actually changed.
    if (!was && hoverArt_) redraw();
    CGump::OnMouseOver(px, py);
}

void CInputControlGump::OnMouseLeave() {
    bool was = hovered_;
    hovered_ = false;
    if (was && hoverArt_) redraw();
    CGump::OnMouseLeave();
}

void CInputControlGump::onDoubleClick(int, int) {
    CGumpManager* m = manager();
    if (!m) return;
    UiServices& s = m->services();
    // No target is armed while a target mode is already on. The callback finds the field by id, so
    // a pick after the field has gone is ignored.
    if (mobilePicker_ && !(s.targetModeOn && s.targetModeOn()) && s.armTarget) {
        if (s.systemText) s.systemText("Select a player.");
        GumpId self = id();
        targetToken_ = s.armTarget([m, self](const TargetPick& pick) {
            if (auto* field = static_cast<CInputControlGump*>(m->find(self))) field->picked(pick);
        });
    }
    if (CGump* owner = parent()) owner->OnControlDoubleClick(this);
}

void CInputControlGump::picked(const TargetPick& pick) {
    targetToken_ = 0;
    UiServices& s = manager()->services();
    if (!pick.found || !pick.isMobile) {
        if (s.systemText) s.systemText("Not a mobile.");
        return;
    }
    // The serial becomes the value, the text becomes "(mobile)", the owner is told, and a name
    // request for the serial is sent.
    number_ = pick.serial;
    setText("(mobile)");
    if (CGump* owner = parent()) owner->OnControlChange(this);
    if (s.send) s.send(buildNameRequest(pick.serial));
}

// ---------------------------------------------------------------------------
// Keys

bool CInputControlGump::erase(bool del) {
    // In a Number field Backspace and Delete both drop the last digit: 123 becomes 12.
    if (mode_ == Number) {
        if (number_ == 0) return false;
        number_ /= 10;
        if (caret_ > 1) --caret_;
        return true;
    }
    if (del) {
        // Delete removes the character after the caret: none at the end.
        if (caret_ >= int(text_.size())) return false;
        // Delete is done as a step right followed by a Backspace: "abc" with caret 1 removes 'b'
        // and leaves the caret at 1.
        ++caret_;
    }
    if (caret_ <= 0 || caret_ > int(text_.size())) return false;
    text_.erase(size_t(caret_ - 1), 1);
    --caret_;
    return true;
}

bool CInputControlGump::fits(const std::string& shown) const {
    const UiServices& s = manager()->services();
    // Fit-to-width measures the text with the caret appended; a multi-line field refuses text
    // whose wrapped height reaches its height.
    if (fitToWidth_ && s.fonts->measure(font_, shown + "_").width >= width - kFitSlack) return false;
    if (multiLine_ && s.fonts->measureWrapped(font_, shown, wrapWidth()).height >= height) return false;
    return true;
}

bool CInputControlGump::insert(int ch) {
    if (mode_ == Number) {
        // Here limit_ caps the value: with limit 500, 50 followed by '7' makes 507 and is refused.
        // In text modes it caps the length.
        if (ch < '0' || ch > '9') return false;
        // Worked in 64 bits, so a long run of digits cannot wrap past the limit.
        int64_t value = number_ * 10 + (ch - '0');
        if (value > limit_) return false;
        number_ = value;
        caret_ = int(shownText().size());
        return true;
    }
    const UiServices& s = manager()->services();
    // Characters without a glyph in the font are refused, as is all typing when no font set is
    // available.
    if (!s.fonts || !s.fonts->hasGlyph(font_, uint8_t(ch))) return false;
    if (int(text_.size()) >= limit_ || text_.size() >= kMaxTextLength) return false;
    caret_ = std::clamp(caret_, 0, int(text_.size()));
    text_.insert(size_t(caret_), 1, char(ch));
    ++caret_;
    if (!fits(shownText())) {
        erase(false);  // undone as if Backspace were typed
        return false;
    }
    return true;
}

// Moves firstVisible_ back to the caret if it lies past it, then forward one character at a time
// until the text up to the caret fits within width minus 12. Multi-line fields do not scroll
// sideways.
void CInputControlGump::keepCaretVisible() {
    if (multiLine_ || !manager() || !manager()->services().fonts) return;
    const CFontSet& fonts = *manager()->services().fonts;
    std::string shown = shownText();
    caret_ = std::clamp(caret_, 0, int(shown.size()));
    if (firstVisible_ > caret_) firstVisible_ = caret_;
    while (firstVisible_ < caret_ &&
           fonts.widthOf(font_, size_t(caret_ - firstVisible_), std::string_view(shown).substr(size_t(firstVisible_))) >
               width - kCaretSlack)
        ++firstVisible_;
}

void CInputControlGump::OnKey(int code) {
    if (disabled_ || !manager()) return;
    CGump* owner = parent();
    bool changed = false;
    // end is the shown length before the key; End and Right clamp to it.
    int end = int(shownText().size());
    switch (code) {
    case kKeyBackspace: changed = erase(false); break;
    case kKeyDelete: changed = erase(true); break;
    case kKeyTab:
        if (owner) owner->OnTab();
        return;
    case kKeyEnter:
        if (owner) owner->OnEnter();
        return;
    case kKeyEscape:
        if (owner) owner->OnEscape();
        return;
    case kKeyEnd: caret_ = end; break;
    case kKeyHome:
        // Home and the arrow keys move the caret only in Text mode.
        if (mode_ != Text) return;
        caret_ = firstVisible_ = 0;
        break;
    case kKeyLeft:
        if (mode_ != Text) return;
        caret_ = std::max(caret_ - 1, 0);
        break;
    case kKeyRight:
        if (mode_ != Text) return;
        caret_ = std::min(caret_ + 1, end);
        break;
    default:
        // Codes outside 32..255 and those from kKeyPageUp to kKeyDown are ignored; a refused
        // character returns without a redraw.
        if (code < 32 || code > 255) return;
        if (code >= kKeyPageUp && code <= kKeyDown) return;
        changed = insert(code);
        if (!changed) return;
        break;
    }
    // Caret moves and edits both end here; the owner hears only of changes to the value.
    keepCaretVisible();
    redraw();
    if (changed && owner) owner->OnControlChange(this);
}

}  // namespace ks::ui
