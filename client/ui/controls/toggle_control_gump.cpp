/*
 * A labelled check box: the constructor measures the label, sizes the control to box plus gap plus
 * text, and renders the label once into its single frame bitmap. Draw paints the box over that
 * frame each time, using the art boxArt picks. Setters and mouse handlers invalidate only when a
 * change alters what is shown. A click toggles only when the left button went down on the control
 * and came up inside it while enabled; the parent then hears of it through OnControlChange.
 */
#include "ui/controls/toggle_control_gump.h"

#include <algorithm>

#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"

namespace ks::ui {

namespace {
constexpr int kLabelGap = 4;
}

CToggleControlGump::CToggleControlGump(const UiServices& services, int x, int y, int uncheckedArt, int checkedArt,
                                       int font, Hue hue, const std::string& label, bool checked,
                                       int disabledUncheckedArt, int disabledCheckedArt)
    : CGump(x, y, 0, 0, 0), unchecked_(uncheckedArt), checkedArt_(checkedArt),
      disabledUnchecked_(disabledUncheckedArt), disabledChecked_(disabledCheckedArt), checked_(checked) {
    name = "toggle control gump";
    ControlPainter paint(services);
    Size box = paint.artSize(uncheckedArt);
    TextExtent text = services.fonts ? services.fonts->measure(font, label) : TextExtent{};
    // Rounded up to an even width: a 16-pixel box, the 4-pixel gap and a 35-pixel label give 55,
    // stored as 56. The alternate size matches, so a minimised state keeps the same size.
    width = alternateWidth = (box.width + kLabelGap + text.width + 1) & ~1;
    height = alternateHeight = std::max(box.height, text.height);
    GumpBitmap& b = frames.emplace_back(width, height);
    // The label is centred vertically and sits right of the box; pixels it leaves at 0 stay
    // transparent when the frame is blitted.
    paint.text(Canvas::of(b), box.width + kLabelGap, (height - text.height) / 2, font, hue, label);
}

int CToggleControlGump::boxArt() const {
    // Hover art wins only when it is set (non-zero) for the current state, even over disabled art;
    // an unset disabled art is 0, and Draw then paints no box.
    if (hovered_ && (checked_ ? hoverChecked_ : hoverUnchecked_))
        return checked_ ? hoverChecked_ : hoverUnchecked_;
    if (disabled_) return checked_ ? disabledChecked_ : disabledUnchecked_;
    return checked_ ? checkedArt_ : unchecked_;
}

void CToggleControlGump::setChecked(bool c) {
    if (checked_ != c) invalidate();
    checked_ = c;
}

void CToggleControlGump::setDisabled(bool d) {
    if (disabled_ != d) invalidate();
    disabled_ = d;
}

void CToggleControlGump::setHoverArts(int unchecked, int checked) {
    hoverUnchecked_ = unchecked;
    hoverChecked_ = checked;
}

void CToggleControlGump::Draw(const ScreenPiece& piece) {
    if (!visible || !manager()) return;
    int sx, sy;
    screenOrigin(sx, sy);
    if (const GumpBitmap* f = shownFrame()) piece.blit(*f, sx, sy);
    ControlPainter paint(manager()->services());
    int art = boxArt();
    // The box is centred vertically on the control's height; art 0 or below means nothing is
    // drawn.
    if (art > 0) paint.art(Canvas::of(piece), art, sx, sy + (height - paint.artSize(art).height) / 2);
    drawChildren(piece);
}

// Takes the whole rectangle, unlike the base's opaque-pixel test, so presses on the gap or between
// letters still count.
bool CToggleControlGump::HitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void CToggleControlGump::OnLeftDown(int, int) { pressed_ = true; }

void CToggleControlGump::OnLeftUp(int px, int py) {
    bool was = pressed_;
    pressed_ = false;
    if (manager()) manager()->releaseCapture(this);
    // The capture is already released, so an ignored release (disabled, never pressed, or outside)
    // still frees the mouse.
    if (!was || disabled_ || !HitTest(px, py)) return;
    checked_ = !checked_;
    invalidate();
    if (CGump* owner = parent()) owner->OnControlChange(this);
}

void CToggleControlGump::OnRightUp(int px, int py) {
    if (manager()) manager()->releaseCapture(this);
    passRightUp(*this, px, py);
}

void CToggleControlGump::OnMouseOver(int px, int py) {
    // Without hover arts the look does not change, so no redraw is asked for.
    if (!hovered_ && (hoverChecked_ || hoverUnchecked_)) invalidate();
    hovered_ = true;
    CGump::OnMouseOver(px, py);
}

void CToggleControlGump::OnMouseLeave() {
    if (hovered_ && (hoverChecked_ || hoverUnchecked_)) invalidate();
    hovered_ = false;
    CGump::OnMouseLeave();
}

}  // namespace ks::ui
