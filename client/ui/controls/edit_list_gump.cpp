/*
 * Keeps one Line record per input-field child, holding the field's id, a value and whether it is
 * the "(new)" line; the fields themselves are created and destroyed through the gump manager.
 * layout() places the fields from firstVisible_ downward, shows as many as fit and swaps the down
 * button's art, while Draw paints the background, a separator per shown line and then the
 * children. select() and OnFocusLost() swap the chosen field's hue with savedHue_ and clear or
 * restore the "(new)" placeholder. OnEnter and OnKey add or remove lines and then report to the
 * parent through changed().
 */
#include "ui/controls/edit_list_gump.h"

#include <algorithm>

#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "ui/controls/input_control_gump.h"
#include "ui/gump_manager.h"

namespace ks::ui {

namespace {
// The scroll buttons sit this far in from the right edge (and the bottom).
constexpr int kButtonInset = 26;
}  // namespace

CEditListGump* CEditListGump::create(CGumpManager& m, CGump* parent, int x, int y, int w, int h, int art,
                                     int maxLines, int lineLimit, bool editable) {
    auto* list = m.create<CEditListGump>(parent, m.services(), x, y, w, h, art, maxLines, lineLimit, editable);
    if (!list) return nullptr;
    // Each button's callback keeps only the step; the button's owner is this list, so it is cast
    // back to call scrollBy.
    auto scroller = [](int lines) {
        return [lines](CGump* owner, CButtonGump&) { static_cast<CEditListGump*>(owner)->scrollBy(lines); };
    };
    list->up_ = m.create<CButtonGump>(list, m.services(), w - kButtonInset, kFirstLineTop, CButtonGump::Repeat, 0,
                                      scroller(-1), kButtonArt, kButtonArt)
                    ->id();
    list->down_ = m.create<CButtonGump>(list, m.services(), w - kButtonInset, h - kButtonInset, CButtonGump::Repeat,
                                        0, scroller(1), kButtonArt, kButtonArt)
                      ->id();
    // An editable list starts with the "(new)" line at index 0; addLine later inserts real lines
    // before it.
    if (editable) list->insertLine(0, kNewLineText, 0, true);
    list->layout();
    return list;
}

// lineHeight_ is the line art's height plus one spare row, where Draw puts the separator, and is
// at least 1, so visibleLines never divides by zero; art 20 high gives 21.
CEditListGump::CEditListGump(const UiServices& services, int x, int y, int w, int h, int art, int maxLines,
                             int lineLimit, bool editable)
    : CGump(x, y, 0, w, h), services_(services), maxLines_(std::max(maxLines, 0)), lineLimit_(lineLimit),
      lineHeight_(std::max(ControlPainter(services).artSize(kLineArt).height + 1, 1)), editable_(editable) {
    name = "edit list gump";
    gumpArt = art;
}

// An index of -1, the value of selected_ with nothing selected, gives null, so callers pass
// selected_ without checking it first.
CInputControlGump* CEditListGump::lineControl(int index) const {
    if (index < 0 || index >= lineCount() || !manager()) return nullptr;
    return static_cast<CInputControlGump*>(manager()->find(lines_[size_t(index)].control));
}

int CEditListGump::indexOf(const CGump* control) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (control && lines_[i].control == control->id()) return int(i);
    return -1;
}

// Example: height 100 and lineHeight_ 21 give (100 - 16) / 21 = 4 lines; never fewer than 1.
int CEditListGump::visibleLines() const { return std::max(1, (height - 2 * kFirstLineTop) / lineHeight_); }

// index must lie in 0..lineCount(); the field is made at y 0 and gets its place from the next
// layout().
bool CEditListGump::insertLine(int index, const std::string& text, int64_t value, bool isNew) {
    CGumpManager* m = manager();
    if (!m) return false;
    auto* field = m->create<CInputControlGump>(this, services_, kLineLeft, 0, kLineArt, kDisabledLineArt,
                                               CInputControlGump::Text, lineLimit_, kLineFont, kTextHue, true, false);
    if (!field) return false;
    field->setListEntry(id());
    field->setText(text);
    lines_.insert(lines_.begin() + index, Line{field->id(), value, isNew});
    // Keeps the selection on the same line: selected 2 with an insert at 2 becomes 3. With no
    // selection (-1) nothing changes.
    if (selected_ >= index) ++selected_;
    return true;
}

bool CEditListGump::addLine(const std::string& text, int64_t value) {
    // Counts the lines before "(new)": with maxLines_ 5 and six lines (five real plus "(new)"),
    // real is 5 and the line is refused.
    int real = lineCount() - (editable_ ? 1 : 0);
    if (real >= maxLines_) return false;
    if (!insertLine(real, text, value, false)) return false;
    layout();
    return true;
}

void CEditListGump::deleteLine(int index) {
    // The "(new)" line is never deleted, so an editable list always keeps it.
    if (index < 0 || index >= lineCount() || lines_[size_t(index)].isNew) return;
    manager()->destroy(lines_[size_t(index)].control);
    lines_.erase(lines_.begin() + index);
    // The selection goes with its line; later lines move up one.
    if (selected_ == index) selected_ = -1;
    else if (selected_ > index) --selected_;
    // Stops the first visible line from pointing past the end once a line is gone.
    firstVisible_ = std::clamp(firstVisible_, 0, std::max(lineCount() - 1, 0));
    layout();
}

void CEditListGump::layout() {
    int shown = visibleLines();
    for (int i = 0; i < lineCount(); ++i) {
        CInputControlGump* field = lineControl(i);
        if (!field) continue;
        field->y = kFirstLineTop + (i - firstVisible_) * lineHeight_;
        field->visible = i >= firstVisible_ && i - firstVisible_ < shown;
    }
    if (auto* down = static_cast<CButtonGump*>(manager() ? manager()->find(down_) : nullptr)) {
        // The down button shows the "more below" art while any line follows the first visible one.
        int art = lineCount() > firstVisible_ + 1 ? kMoreBelowArt : kButtonArt;
        down->setArts(art, art);
    }
    invalidate();
}

// Only the sign of n matters: the list moves one line at most, and never past the point where the
// last line is the first shown.
void CEditListGump::scrollBy(int n) {
    int first = firstVisible_;
    if (n < 0 && first > 0) --first;
    if (n > 0 && lineCount() > first + 1) ++first;
    if (first == firstVisible_) return;
    firstVisible_ = first;
    layout();
}

void CEditListGump::select(int index) {
    if (index == selected_) return;
    if (CInputControlGump* old = lineControl(selected_)) {
        old->setHue(savedHue_);
        old->setSelectedLine(false);
        if (lines_[size_t(selected_)].isNew && old->text().empty()) old->setText(kNewLineText);
    }
    // Cleared before the new index is checked, so a bad index leaves nothing selected.
    selected_ = -1;
    CInputControlGump* field = lineControl(index);
    if (!field) return;
    selected_ = index;
    savedHue_ = field->hue();
    field->setHue(kSelectedLineHue);
    field->setSelectedLine(true);
    // The "(new)" line is typed into from empty.
    if (lines_[size_t(index)].isNew && field->text() == kNewLineText) field->setText("");
}

void CEditListGump::changed() {
    if (CGump* owner = parent()) owner->OnControlChange(this);
}

// Presses from children that are not lines, such as the scroll buttons, are ignored. Focus goes to
// the list, so keys arrive through OnKey.
void CEditListGump::OnControlPress(CGump* control) {
    int index = indexOf(control);
    if (index < 0) return;
    select(index);
    manager()->SetFocus(this);
}

void CEditListGump::OnKey(int code) {
    // In an editable list Delete removes the selected line and never reaches the field; other
    // keys, and Delete in a read-only list, go to the selected field.
    if (code == kKeyDelete && editable_) {
        if (selected_ >= 0 && !lines_[size_t(selected_)].isNew) {
            deleteLine(selected_);
            changed();
        }
        return;
    }
    if (CInputControlGump* field = lineControl(selected_)) field->OnKey(code);
}

void CEditListGump::OnEnter() {
    int index = selected_;
    CInputControlGump* field = lineControl(index);
    if (!field) return;
    Line& line = lines_[size_t(index)];
    if (line.isNew) {
        // Lines past the maximum are refused: the text stays on the "(new)" line.
        if (field->text().empty() || lineCount() - 1 >= maxLines_) return;
        line.isNew = false;
        insertLine(lineCount(), kNewLineText, 0, true);
        layout();
        changed();
        return;
    }
    if (!field->text().empty()) return;
    // An emptied line goes; the keyboard moves to the next line (or the one before).
    int next = index + 1 < lineCount() ? index + 1 : index - 1;
    if (next >= 0) {
        select(next);
        // Setting its own text again moves the field's caret to the end of its text.
        if (CInputControlGump* to = lineControl(next)) to->setText(to->text());
        if (next < firstVisible_) firstVisible_ = next;
    }
    deleteLine(index);
    changed();
}

void CEditListGump::OnFocusLost() {
    if (CInputControlGump* field = lineControl(selected_)) {
        field->setHue(savedHue_);
        field->setSelectedLine(false);
        if (lines_[size_t(selected_)].isNew && field->text().empty()) field->setText(kNewLineText);
    }
    selected_ = -1;
}

void CEditListGump::OnRightUp(int px, int py) {
    if (manager()) manager()->releaseCapture(this);
    passRightUp(*this, px, py);
}

bool CEditListGump::HitTest(int px, int py) {
    if (gumpArt >= 0) return CGump::HitTest(px, py);
    return px >= 0 && py >= 0 && px < width && py < height;
}

void CEditListGump::Draw(const ScreenPiece& piece) {
    if (!visible) return;
    int sx, sy;
    screenOrigin(sx, sy);
    ControlPainter paint(services_);
    Canvas c = Canvas::of(piece);
    paint.art(c, gumpArt, sx, sy);
    // A separator under each shown line, in the row the line's field leaves free.
    int shown = std::min(visibleLines(), lineCount() - firstVisible_);
    // shown counts only the lines from firstVisible_ down that fit, so no separator is drawn past
    // the last line.
    for (int k = 0; k < shown; ++k)
        paint.art(c, kSeparatorArt, sx + kLineLeft, sy + kFirstLineTop + (k + 1) * lineHeight_ - 1);
    drawChildren(piece);
}

}  // namespace ks::ui
