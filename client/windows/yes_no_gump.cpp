/*
 * Builds and drives the yes/no question. The constructor sizes the window to the small message
 * art, centres it, and paints the art and the wrapped, cut text into its one frame. openYesNo adds
 * the two push buttons as children and makes the question the modal window. Each button calls
 * answer, which runs the stored action with the value given at opening. Left-down captures the
 * pointer so the window can be dragged until left-up.
 */
#include "windows/yes_no_gump.h"

#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "windows/message_gump.h"
#include "windows/picker_draw.h"

namespace ks::windows {

namespace {
constexpr int kTextFont = 1;
constexpr int kTextWrap = 115;
constexpr ClipRect kTextClip{33, 30, 149, 64};
}  // namespace

CYesNoGump::CYesNoGump(const ui::UiServices& services, std::string_view text, YesNoAction yes, YesNoAction no,
                       int value)
    : yes_(std::move(yes)), no_(std::move(no)), value_(value) {
    name = "YesNo gump";
    ui::ControlPainter paint(services);
    Size size = paint.artSize(kSmallMessageArt);
    width = alternateWidth = size.width;
    height = alternateHeight = size.height;
    // Centring uses integer halves: for a screen 640 wide and art 200 wide, x = 320 - 100 = 220.
    x = homeX = ui::kScreenWidth / 2 - width / 2;
    y = homeY = ui::kScreenHeight / 2 - height / 2;
    frames.assign(1, ui::GumpBitmap(width, height));
    paint.art(ui::Canvas::of(frames[0]), kSmallMessageArt, 0, 0);
    wrappedText(services, frames[0], kTextFont, ui::kTextHue, cutText(text, kMaxMessageText), kTextWrap, kTextClip);
}

bool CYesNoGump::HitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void CYesNoGump::answer(bool yes) {
    YesNoAction& action = yes ? yes_ : no_;
    // An empty action does nothing and leaves the question open.
    if (action) action(*this, value_);
}

void CYesNoGump::OnLeftDown(int px, int py) {
    if (!manager()) return;
    manager()->BringToFront(this, true);
    grabX = px, grabY = py;
    grabbing_ = true;
    manager()->capture(this);
}

void CYesNoGump::OnLeftUp(int, int) {
    grabbing_ = false;
    if (manager()) manager()->releaseCapture(this);
}

void CYesNoGump::OnRightUp(int, int) {
    if (manager()) manager()->releaseCapture(this);
}

void CYesNoGump::OnMouseDrag(int px, int py) {
    // A drag counts only while this window keeps the capture it took on left-down.
    if (!grabbing_ || !manager() || manager()->captured() != this) return;
    manager()->MoveBy(this, px - grabX, py - grabY, true);
}

ui::GumpId openYesNo(ui::CGumpManager& gumps, std::string_view text, YesNoAction yes, YesNoAction no, int value) {
    const ui::UiServices& s = gumps.services();
    auto* q = gumps.create<CYesNoGump>(nullptr, s, text, std::move(yes), std::move(no), value);
    auto answer = [](bool isYes) {
        // The cast holds because both buttons are created with the question as their parent.
        return [isYes](ui::CGump* owner, ui::CButtonGump&) { static_cast<CYesNoGump*>(owner)->answer(isYes); };
    };
    gumps.create<ui::CButtonGump>(q, s, 100, 75, ui::CButtonGump::Push, 0, answer(true), 2074, 2075)
        ->setHoverArt(2076);
    gumps.create<ui::CButtonGump>(q, s, 37, 75, ui::CButtonGump::Push, 0, answer(false), 2071, 2072)
        ->setHoverArt(2073);
    gumps.setSlot(ui::GumpSlot::Modal, q);
    return q->id();
}

ui::GumpId openQuitQuestion(ui::CGumpManager& gumps) {
    return openYesNo(
        gumps, kQuitQuestion,
        [](CYesNoGump& q, int) {
            // Without a quit service, yes does nothing.
            if (q.manager() && q.manager()->services().quit) q.manager()->services().quit(0);
        },
        [](CYesNoGump& q, int) {
            // No destroys the question, which closes it.
            if (q.manager()) q.manager()->destroy(&q);
        });
}

}  // namespace ks::windows
