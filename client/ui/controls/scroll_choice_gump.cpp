/*
 * Runs a centred pop-up list of choices drawn on an art picture, whose text area, thumb track and
 * scroll areas come from a per-art layout. open() creates the list, its thumb and two repeating
 * area buttons as children, and links the target field. Thumb moves and button presses both change
 * firstVisible_ and repaint; scrollBy also moves the thumb to match. A left press in the text area
 * is only recorded, and the next Update turns it into a choice, hands it to the field and closes.
 * Destroy unlinks the field and always tells the owner.
 */
#include "ui/controls/scroll_choice_gump.h"

#include <algorithm>

#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "ui/controls/input_control_gump.h"
#include "ui/controls/thumb_gump.h"
#include "ui/gump_manager.h"

namespace ks::ui {

namespace {

// Where the parts of each choice picture lie.
struct ChoiceLayout {
    ClipRect textArea;  // right and bottom inclusive in the art, exclusive here
    int thumbX, thumbTop, thumbEnd;
    ClipRect up, down;  // area buttons, corners inclusive
};

// Art 1228 gets the wide layout; any other art gets the narrow one.
const ChoiceLayout& layoutFor(int art) {
    static const ChoiceLayout narrow{{34, 34, 205, 254}, 198, 36, 248, {185, 2, 210, 20}, {178, 264, 204, 284}};
    static const ChoiceLayout wide{{34, 34, 361, 254}, 362, 36, 248, {354, 4, 378, 22}, {350, 264, 372, 286}};
    return art == 1228 ? wide : narrow;
}

}  // namespace

CScrollChoiceGump* CScrollChoiceGump::open(CGumpManager& m, CGump* owner, CInputControlGump* target, int art) {
    m.setSlot(GumpSlot::Modal, nullptr);
    auto* list = m.create<CScrollChoiceGump>(nullptr, m.services(), owner, target, art);
    if (!list) return nullptr;
    const ChoiceLayout& l = layoutFor(art);
    // The thumb is a child of the list, so its coordinates are local to the picture.
    auto* thumb = m.create<CThumbGump>(list, m.services(), l.thumbX, l.thumbTop, true, l.thumbEnd, kThumbArt);
    list->thumb_ = thumb->id();
    // Builds one callback per step: the up area scrolls by -1 and the down area by +1. The owner
    // is cast to CScrollChoiceGump, so the buttons must stay children of the list.
    auto scroller = [](int rows) {
        return [rows](CGump* owner, CButtonGump&) { static_cast<CScrollChoiceGump*>(owner)->scrollBy(rows); };
    };
    m.AddGump(CButtonGump::area(l.up.left, l.up.top, l.up.right, l.up.bottom, CButtonGump::Repeat, 0, scroller(-1)),
              list);
    m.AddGump(CButtonGump::area(l.down.left, l.down.top, l.down.right, l.down.bottom, CButtonGump::Repeat, 0,
                                scroller(1)),
              list);
    // The field records this list, so Destroy can later unlink it only while the link still names
    // this list.
    if (target) target->setOpenList(list->id());
    list->redraw();
    return list;
}

CScrollChoiceGump::CScrollChoiceGump(const UiServices& services, CGump* owner, CInputControlGump* target, int art)
    : CGump(0, 0, 1, 0, 0), services_(services), art_(art) {
    name = "scroll choice gump";
    Size size = ControlPainter(services).artSize(art);
    width = alternateWidth = size.width;
    height = alternateHeight = size.height;
    // Centred: half of the space left around the art on each axis.
    x = homeX = (kScreenWidth - width) / 2;
    y = homeY = (kScreenHeight - height) / 2;
    textArea_ = layoutFor(art).textArea;
    if (owner) owner_ = owner->id();
    if (target) target_ = target->id();
}

void CScrollChoiceGump::addChoice(int64_t value, const std::string& name) {
    // Choices past kMaxChoices are dropped, and each name is cut to kMaxName characters.
    if (choices_.size() >= kMaxChoices) return;
    choices_.push_back({value, name.substr(0, std::min(name.size(), kMaxName))});
    redraw();
}

void CScrollChoiceGump::Destroy() {
    CGumpManager* m = manager();
    if (!m) return;
    auto* target = static_cast<CInputControlGump*>(m->find(target_));
    if (target && target->openList() == id()) target->setOpenList(kNoGump);
    // The owner is told on every close, whether or not a choice was made.
    if (CGump* owner = m->find(owner_)) owner->OnChoice();
}

void CScrollChoiceGump::close() {
    if (manager()) manager()->destroy(this);
}

int CScrollChoiceGump::choiceAt(int px, int py) const {
    if (!textArea_.contains(px, py)) return -1;
    // The font's line height is the row height; a height of zero or less means no rows.
    int lh = ControlPainter(services_).lineHeight(kFont);
    if (lh <= 0) return -1;
    int row = (py - textArea_.top) / lh;
    // For example, with top 34, bottom 254 and a line of 16, row 13 would end at 258, so it gives
    // -1.
    if (textArea_.top + (row + 1) * lh > textArea_.bottom) return -1;  // a row cut off at the bottom
    int index = firstVisible_ + row;
    return index < int(choices_.size()) ? index : -1;
}

void CScrollChoiceGump::redraw() {
    if (frames.empty()) return;
    ControlPainter paint(services_);
    GumpBitmap& b = frames[0];
    b = GumpBitmap(width, height);
    Canvas c = Canvas::of(b);
    paint.art(c, art_, 0, 0);
    int lh = paint.lineHeight(kFont);
    // Stops at the last choice, or at the first row that would be cut off at the bottom.
    for (int i = firstVisible_, top = textArea_.top; lh > 0 && i < int(choices_.size()); ++i, top += lh) {
        if (top + lh > textArea_.bottom) break;
        paint.text(c, textArea_.left, top, kFont, i == hovered_ ? kHoverTextHue : kTextHue, choices_[size_t(i)].name,
                   textArea_);
    }
    invalidate();
}

bool CScrollChoiceGump::HitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void CScrollChoiceGump::OnMouseOver(int px, int py) {
    int now = choiceAt(px, py);
    if (now != hovered_) {
        hovered_ = now;
        redraw();
    }
    CGump::OnMouseOver(px, py);
}

void CScrollChoiceGump::OnLeftDown(int px, int py) {
    if (!textArea_.contains(px, py)) return;
    // The press is only recorded here; Update resolves it on the next tick.
    pressPending_ = true;
    pressX_ = px, pressY_ = py;
}

void CScrollChoiceGump::Update() {
    if (!pressPending_) return;
    // The flag is cleared first, so one press picks at most once.
    pressPending_ = false;
    int index = choiceAt(pressX_, pressY_);
    if (index < 0) return;
    CGumpManager* m = manager();
    // When the field has gone, no choice is passed on, but the list still closes below.
    if (auto* target = static_cast<CInputControlGump*>(m->find(target_))) {
        target->setChoice(choices_[size_t(index)].value, choices_[size_t(index)].name);
        if (CGump* owner = target->parent()) owner->OnControlChange(target);
    }
    close();
}

void CScrollChoiceGump::OnLeftUp(int, int) {
    // A left release only gives up the capture; the list stays open.
    if (manager()) manager()->releaseCapture(this);
}

void CScrollChoiceGump::OnRightUp(int, int) {
    if (manager()) manager()->releaseCapture(this);
    // A right release closes the list without a choice.
    close();
}

void CScrollChoiceGump::OnThumbMove(int position, int range, CGump*) {
    int count = int(choices_.size());
    // Maps the thumb offset onto the choices; for example, position 53 of range 212 with 80
    // choices gives 20.
    int first = range > 0 ? int(int64_t(position) * count / range) : 0;
    // The first visible row is held between 0 and the last choice; an empty list stays at 0.
    first = std::clamp(first, 0, std::max(count - 1, 0));
    if (first == firstVisible_) return;
    firstVisible_ = first;
    redraw();
}

void CScrollChoiceGump::scrollBy(int rows) {
    int count = int(choices_.size());
    // Uses the same clamp as the thumb path, then moves the thumb to match through setFraction.
    int first = std::clamp(firstVisible_ + rows, 0, std::max(count - 1, 0));
    if (first == firstVisible_) return;
    firstVisible_ = first;
    if (auto* thumb = static_cast<CThumbGump*>(manager() ? manager()->find(thumb_) : nullptr))
        thumb->setFraction(first, count);
    redraw();
}

}  // namespace ks::ui
