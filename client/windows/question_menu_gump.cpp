/*
 * Runs a menu that asks a question over a strip of the entries' item pictures, which scrolls one
 * entry at a time. Hovering an entry shows its text in a disabled field, and a double click
 * chooses it. addControls needs a manager, so it runs after creation; it adds the field, the two
 * arrow buttons and the close button, and their ids are looked up again later. choose stores a
 * 1-based position (0 for none) and destroys the window. Destroy then sends the menu id, that
 * position and the chosen entry's graphic and hue. first_ is the leftmost entry; Update animates a
 * scroll through offset_ and speed_.
 */
#include "windows/question_menu_gump.h"

#include <algorithm>

#include "data/hues.h"
#include "net/builders.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "ui/controls/input_control_gump.h"
#include "windows/picker_draw.h"

namespace ks::windows {

namespace {
constexpr int kWidth = 300, kHeight = 112;
constexpr int kFrameArt = 5100, kBarArt = 5210, kBarWidth = 240;
constexpr int kArrowArt = 5209, kLeftArt = 5223, kRightArt = 5224, kEndArt = 5002;
constexpr int kCloseArt = 5052, kClosePressedArt = 5053;
constexpr int kFieldLimit = 30;
constexpr int kQuestionX = 24, kQuestionY = 12;
constexpr int kSlowDown = 6, kFinalStep = 3;

// The step of a scroll across an entry w pixels wide; never 0, so a scroll
// across a narrow picture still moves.
int scrollSpeed(int w) { return std::max((w - 6) / 4, 1); }
}  // namespace

CQuestionMenuGump::CQuestionMenuGump(const ui::UiServices& services, QuestionMenu menu)
    : CGump(0, 0, 1, kWidth, kHeight), services_(services), menu_(std::move(menu)),
      clicks_(*this, services.doubleClickMs) {
    name = "objpicker gump";
    // The question is cut to kMaxQuestionText and the entries to kMaxMenuEntries, so sizes_ below
    // never indexes past the kept entries.
    menu_.question = cutText(menu_.question, kMaxQuestionText);
    if (menu_.entries.size() > kMaxMenuEntries) menu_.entries.resize(kMaxMenuEntries);
    for (const MenuEntry& e : menu_.entries) {
        Size s;
        // sizes_ runs parallel to the entries. A graphic above kStaticArtBase, or one with no
        // picture, gets a zero size: it is not drawn and takes kNoArtWidth in the strip.
        if (e.graphic > kStaticArtBase || !itemPictureSize(services, e.graphic, s)) s = Size{};
        sizes_.push_back(s);
    }
    render();
}

int CQuestionMenuGump::entryWidth(int i) const {
    if (i < 0 || i >= int(sizes_.size())) return 0;
    return sizes_[size_t(i)].width > 0 ? sizes_[size_t(i)].width : kNoArtWidth;
}

void CQuestionMenuGump::render() {
    ui::GumpBitmap& b = frames[0];
    // The frame is cleared every render, since the strip contents move from frame to frame.
    std::fill(b.pixels.begin(), b.pixels.end(), Pixel(0));
    ui::ControlPainter paint(services_);
    ui::Canvas c = ui::Canvas::of(b);
    paint.ninePiece(c, kFrameArt, 0, 0, kWidth, kHeight);
    paint.threePiece(c, kBarArt, 20, 10, kBarWidth);
    paint.threePiece(c, kBarArt, 20, 86, kBarWidth);
    paint.text(c, kQuestionX, kQuestionY, 1, ui::kTextHue, menu_.question, ClipRect{kQuestionX, 0, kWidth - 20, kHeight});
    fillRect(b, kStrip, displayPixel(kDarkFill, services_.use565));

    // While scrolling, the row starts offset_ pixels left of the strip. Entries are placed from
    // first_ until one would start past the strip's right edge, and drawItemPicture clips them to
    // kStrip.
    int x = kStrip.left - (scrolling_ ? offset_ : 0);
    int stripHeight = kStrip.bottom - kStrip.top;
    for (int i = first_; i < int(menu_.entries.size()) && x < kStrip.right; ++i) {
        const MenuEntry& e = menu_.entries[size_t(i)];
        Size s = sizes_[size_t(i)];
        if (s.width > 0) {
            // Pictures shorter than the strip are centred in it: a strip 40 high and a picture 20
            // high gives top + 10. Taller pictures start at the top and are clipped.
            int top = kStrip.top + (s.height < stripHeight ? (stripHeight - s.height) / 2 : 0);
            // Hue 0, or no hue service, draws the picture unhued.
            HueShades hue = e.hue && services_.hues ? services_.hues->bodyShades(e.hue) : nullptr;
            drawItemPicture(services_, b, e.graphic, hue, x, top, kStrip);
        }
        x += entryWidth(i);
    }
    invalidate();
}

void CQuestionMenuGump::addControls() {
    ui::CGumpManager* m = manager();
    // Without a manager no controls are made, and the ids keep their initial values.
    if (!m) return;
    auto* field = m->create<ui::CInputControlGump>(this, 24, 86, 230, 20, ui::CInputControlGump::Text, kFieldLimit, 1,
                                                   ui::kTextHue, false, false, false);
    // The field is display-only; setHovered is what writes its text.
    field->setDisabled(true);
    field_ = field->id();
    int arrowWidth = ui::ControlPainter(services_).artSize(kArrowArt).width;
    left_ = m->create<ui::CButtonGump>(this, services_, 10, 40, ui::CButtonGump::Repeat, 0,
                                       [](ui::CGump* o, ui::CButtonGump&) {
                                           static_cast<CQuestionMenuGump*>(o)->scrollLeft();
                                       },
                                       kEndArt, kEndArt)
                ->id();
    right_ = m->create<ui::CButtonGump>(this, services_, kWidth - arrowWidth - 10, 40, ui::CButtonGump::Repeat, 0,
                                        [](ui::CGump* o, ui::CButtonGump&) {
                                            static_cast<CQuestionMenuGump*>(o)->scrollRight();
                                        },
                                        kRightArt, kRightArt)
                 ->id();
    m->create<ui::CButtonGump>(this, services_, 266, 5, ui::CButtonGump::Push, 0,
                               [](ui::CGump* o, ui::CButtonGump&) { static_cast<CQuestionMenuGump*>(o)->choose(0); },
                               kCloseArt, kClosePressedArt);
    setArrowArts();
}

void CQuestionMenuGump::setArrowArts() {
    ui::CGumpManager* m = manager();
    if (!m) return;
    int count = int(menu_.entries.size());
    if (auto* l = static_cast<ui::CButtonGump*>(m->find(left_))) {
        // The left arrow shows the end art when first_ is 0. The right arrow shows it when first_
        // is the last entry.
        int art = first_ == 0 ? kEndArt : kLeftArt;
        l->setArts(art, art);
    }
    if (auto* r = static_cast<ui::CButtonGump*>(m->find(right_))) {
        int art = first_ + 1 >= count ? kEndArt : kRightArt;
        r->setArts(art, art);
    }
}

void CQuestionMenuGump::scrollLeft() {
    // A scroll that is still running blocks a new one, so each scroll is exactly one entry.
    if (scrolling_ || first_ == 0) return;
    scrolling_ = true;
    // Going left, first_ moves at once and the offset starts at w - 1, so the new entry begins
    // hidden left of the strip and Update walks the offset down to 0.
    --first_;
    int w = entryWidth(first_);
    offset_ = w - 1;
    speed_ = -scrollSpeed(w);
    setHovered(-1);
    setArrowArts();
    render();
}

void CQuestionMenuGump::scrollRight() {
    if (scrolling_ || first_ + 1 >= int(menu_.entries.size())) return;
    scrolling_ = true;
    // Going right, first_ keeps its value until Update has moved the offset to w - 1. The speed
    // comes from the width of the entry sliding out.
    offset_ = 1;
    speed_ = scrollSpeed(entryWidth(first_));
    setHovered(-1);
    render();
}

void CQuestionMenuGump::Update() {
    if (!scrolling_) return;
    int w = entryWidth(first_);
    if (speed_ <= 0) {
        // Far from the end a step is speed_; within kSlowDown it is kFinalStep. With w = 44 and
        // speed -9: 43, 34, 25, 16, 7, then 7 - 9 = -2, which clamps to 0 and ends the scroll.
        offset_ += offset_ > kSlowDown ? speed_ : -kFinalStep;
        if (offset_ <= 0) {
            offset_ = 0;
            scrolling_ = false;
        }
    } else {
        // With w = 44 and speed 9: 1, 10, 19, 28, 37, 46. 46 reaches 43, so the scroll ends,
        // first_ advances and the arrows update.
        offset_ += offset_ < w - kSlowDown ? speed_ : kFinalStep;
        if (offset_ >= w - 1) {
            offset_ = 0;
            scrolling_ = false;
            ++first_;
            setArrowArts();
        }
    }
    render();
}

bool CQuestionMenuGump::inStrip(int px, int py) const {
    return px >= kStrip.left && px < kStrip.right && py >= kStrip.top && py < kStrip.bottom;
}

int CQuestionMenuGump::entryAt(int px) const {
    // Walks entry widths from first_ and returns the entry whose span holds px. With widths 44 and
    // 30 and d = 50: 6 remains after the first and -24 after the second, so it returns 1. Left of
    // the strip or past the last entry it returns -1. offset_ is ignored, so callers skip this
    // while scrolling.
    int d = px - kStrip.left;
    int count = int(menu_.entries.size());
    int i = first_;
    int last = -1;
    while (i < count && d >= 0) {
        d -= entryWidth(i);
        last = i++;
    }
    return d < 0 ? last : -1;
}

void CQuestionMenuGump::setHovered(int entry) {
    // The same entry again changes nothing; -1 empties the field.
    if (entry == hovered_) return;
    hovered_ = entry;
    if (ui::CGumpManager* m = manager())
        if (auto* f = static_cast<ui::CInputControlGump*>(m->find(field_)))
            f->setText(entry >= 0 ? menu_.entries[size_t(entry)].text : std::string());
}

void CQuestionMenuGump::OnMouseOver(int px, int py) {
    services_.pointer(17);
    // Hovering picks nothing while the strip is scrolling or when the pointer is outside it.
    setHovered(scrolling_ || !inStrip(px, py) ? -1 : entryAt(px));
}

void CQuestionMenuGump::OnMouseLeave() {
    CGump::OnMouseLeave();
    // The base handler runs first; then the field is emptied.
    setHovered(-1);
}

void CQuestionMenuGump::OnHoverTick() { clicks_.tick(services_.now()); }

void CQuestionMenuGump::OnLeftDown(int px, int py) {
    ui::CGumpManager* m = manager();
    if (!m) return;
    m->BringToFront(this);
    clicks_.setDoubleClickMs(services_.doubleClickMs);
    clicks_.press(px, py, services_.now());
    grabX = px, grabY = py;
    // Each press starts as a click; onDragStart turns it into a window move.
    dragging_ = false;
    m->capture(this);
}

void CQuestionMenuGump::OnLeftUp(int px, int py) {
    dragging_ = false;
    if (manager()) manager()->releaseCapture(this);
    clicks_.release(px, py);
}

void CQuestionMenuGump::OnRightUp(int, int) {
    if (manager()) manager()->releaseCapture(this);
    // A right click closes the menu with position 0, that is, with no entry chosen.
    choose(0);
}

void CQuestionMenuGump::OnMouseDrag(int px, int py) {
    if (!manager() || manager()->captured() != this) return;
    if (!dragging_) {
        clicks_.move(px, py);
        return;
    }
    manager()->MoveBy(this, px - grabX, py - grabY, true);
}

void CQuestionMenuGump::onDragStart(int, int) { dragging_ = true; }

void CQuestionMenuGump::onDoubleClick(int px, int py) {
    if (scrolling_ || !inStrip(px, py)) return;
    int entry = entryAt(px);
    // Positions are 1-based, since 0 stands for no choice.
    if (entry >= 0) choose(entry + 1);
}

void CQuestionMenuGump::choose(int position) {
    // The closed() check stops a second choice from destroying the window again.
    if (closed()) return;
    // Any position outside 1..count becomes 0.
    chosen_ = position >= 1 && position <= int(menu_.entries.size()) ? position : 0;
    if (manager()) manager()->destroy(this);
}

void CQuestionMenuGump::Destroy() {
    if (manager()) manager()->releaseCapture(this);
    // The reply holds the menu id, the position, then the entry's graphic and hue, or zeros when
    // nothing was chosen.
    uint16_t values[4] = {menu_.menuId, uint16_t(chosen_), 0, 0};
    if (chosen_ > 0) {
        const MenuEntry& e = menu_.entries[size_t(chosen_ - 1)];
        values[2] = e.graphic;
        values[3] = e.hue;
    }
    if (services_.send) services_.send(buildQuestionMenuResponse(menu_.serial, values));
    // The entries are cleared only after the reply has been built from them.
    menu_.entries.clear();
}

ui::GumpId openQuestionMenu(ui::CGumpManager& gumps, QuestionMenu menu) {
    auto* q = gumps.create<CQuestionMenuGump>(nullptr, gumps.services(), std::move(menu));
    // Controls need the window's manager, so they are added once create has returned.
    q->addControls();
    return q->id();
}

}  // namespace ks::windows
