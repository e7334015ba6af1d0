/*
 * Implements push, toggle and repeat buttons. The constructors size a button from its art, render
 * two labelled bars once into the button's own frames, or make a bare area with no art. Left
 * presses and releases drive currentFrame (1 shows the pressed art) and call act, which writes the
 * stored value into the owner's result and then runs the callback. A repeat button acts on the
 * press and again from hover ticks after a countdown. Right presses and releases pass to the owner
 * at its local point.
 */
#include "ui/controls/button_gump.h"

#include "ui/controls/control_draw.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"

namespace ks::ui {

namespace {
constexpr int kLabelFont = 1;

// Rounds up to an even number: 7 gives 8, and 8 stays 8.
int evenUp(int n) { return (n + 1) & ~1; }
}  // namespace

void passRightDown(CGump& control, int x, int y) {
    // Adding the control's offset turns its local point into the owner's: a control at (10, 20)
    // pressed at (3, 4) reaches the owner at (13, 24).
    if (CGump* owner = control.parent()) owner->OnRightDown(x + control.x, y + control.y);
}

void passRightUp(CGump& control, int x, int y) {
    if (CGump* owner = control.parent()) owner->OnRightUp(x + control.x, y + control.y);
}

// frame becomes currentFrame, so a toggle made with frame 1 starts on.
CButtonGump::CButtonGump(int x, int y, int w, int h, Mode mode, int frame, ButtonCallback callback, int shownState)
    : CGump(x, y, 0, w, h), mode_(mode), shownState_(shownState), callback_(std::move(callback)) {
    name = "Button gump";
    currentFrame = frame;
}

CButtonGump::CButtonGump(const UiServices& services, int x, int y, Mode mode, int frame, ButtonCallback callback,
                         int normalArt, int pressedArt, int shownState)
    : CButtonGump(x, y, 0, 0, mode, frame, std::move(callback), shownState) {
    setArts(normalArt, pressedArt);
    ControlPainter paint(services);
    // artSize gives an empty size for a negative art, so a button with neither art is 0 by 0.
    Size size = paint.artSize(normalArt > 0 ? normalArt : pressedArt);
    width = alternateWidth = size.width;
    height = alternateHeight = size.height;
}

CButtonGump::CButtonGump(const UiServices& services, int x, int y, int w, Mode mode, int frame,
                         ButtonCallback callback, int normalArt, int pressedArt, const std::string& label,
                         int shownState)
    : CButtonGump(x, y, w, 0, mode, frame, std::move(callback), shownState) {
    setArts(normalArt, pressedArt);
    ownFrames_ = true;
    ControlPainter paint(services);
    // The height is the taller of the two bars; the width stays w.
    height = alternateHeight = std::max(paint.artSize(normalArt).height, paint.artSize(pressedArt).height);
    int labelHeight = paint.lineHeight(kLabelFont);
    int labelWidth = services.fonts ? services.fonts->measure(kLabelFont, label).width : 0;
    // Both frames are rendered once here, normal first and pressed second, and Draw only blits
    // them afterwards.
    for (int art : {normalArt, pressedArt}) {
        GumpBitmap& b = frames.emplace_back(width, height);
        Canvas c = Canvas::of(b);
        paint.threePiece(c, art, 0, 0, width);
        // The pressed label shifts one pixel right and down, but only when the pressed art differs
        // from the normal one.
        int down = art == pressedArt && art != normalArt ? 1 : 0;
        // Centring example: width 100 and a label 40 wide put it at x 30, or 31 on the pressed
        // bar.
        paint.text(c, (width - labelWidth) / 2 + down, (height - labelHeight) / 2 + down, kLabelFont, kTextHue, label);
    }
}

std::unique_ptr<CButtonGump> CButtonGump::area(int left, int top, int right, int bottom, Mode mode, int frame,
                                               ButtonCallback callback, int shownState) {
    // Corners are inclusive: left 10 and right 20 give 11 pixels, widened to 12.
    int w = evenUp(right - left + 1), h = bottom - top + 1;
    return std::unique_ptr<CButtonGump>(new CButtonGump(left, top, w, h, mode, frame, std::move(callback), shownState));
}

void CButtonGump::setArts(int normalArt, int pressedArt) {
    // A normal art of 0 or less is stored as -1, which Draw skips and HitTest treats as an
    // art-less area.
    gumpArt = normalArt > 0 ? normalArt : -1;
    pressedArt_ = pressedArt;
    invalidate();
}

void CButtonGump::setDisabled(bool d) {
    if (disabled_ == d) return;
    disabled_ = d;
    invalidate();
}

void CButtonGump::Draw(const ScreenPiece& piece) {
    if (!visible) return;
    int sx, sy;
    screenOrigin(sx, sy);
    // Text buttons blit a prepared frame; art buttons paint through the manager's services, so
    // they draw nothing until they have a manager.
    if (ownFrames_) {
        if (const GumpBitmap* f = shownFrame()) piece.blit(*f, sx, sy);
    } else if (manager()) {
        ControlPainter paint(manager()->services());
        Canvas c = Canvas::of(piece);
        HueShades grey = disabled_ ? paint.disabledShades() : nullptr;
        // With currentFrame 1 and no pressed art, nothing is drawn; the normal art is not used
        // instead.
        if (currentFrame == 1) {
            if (pressedArt_ > 0) paint.art(c, pressedArt_, sx, sy, grey);
        } else if (hovered_ && hoverArt_ > 0 && !disabled_) {
            paint.art(c, hoverArt_, sx, sy);
        } else if (gumpArt >= 0) {
            paint.art(c, gumpArt, sx, sy, grey);
        }
    }
    drawChildren(piece);
}

bool CButtonGump::HitTest(int px, int py) {
    if (px < 0 || py < 0 || px >= width || py >= height) return false;
    // A button with no art of its own is an area of its owner: all of it acts.
    if (ownFrames_ || gumpArt < 0) return true;
    return CGump::HitTest(px, py);
}

void CButtonGump::act() {
    // The value is stored before the callback runs, so the callback already sees it in the owner's
    // result.
    if (store_ && owner()) owner()->result = storedValue_;
    if (callback_) callback_(owner(), *this);
}

void CButtonGump::OnLeftDown(int, int) {
    if (CGump* o = owner()) {
        manager()->BringToFront(o->topLevel());
        o->repeatCounter = 0;
    }
    // pressed_ is set even on a disabled button, so the release still clears it and releases the
    // capture.
    pressed_ = true;
    if (disabled_) return;
    // A toggle keeps its frame on the press; the release flips it.
    if (mode_ != Toggle) currentFrame = 1;
    invalidate();
    if (mode_ == Repeat) {
        act();
        // Acts once on the press, then waits the delay before repeating.
        countdown_ = kRepeatDelay;
    }
}

void CButtonGump::OnHoverTick() {
    if (!pressed_ || disabled_ || mode_ != Repeat) return;
    // With a countdown of 5, five ticks count it down to 0, the sixth acts, and every tick after
    // that acts again while the button is held.
    if (countdown_ < 1) act();
    else --countdown_;
}

void CButtonGump::OnLeftUp(int, int) {
    // A release that had no press on this button (pressed_ false) changes nothing beyond releasing
    // the capture.
    bool was = pressed_;
    pressed_ = false;
    if (manager()) manager()->releaseCapture(this);
    if (CGump* o = owner()) o->repeatCounter = 0;
    if (disabled_ || !was) return;
    invalidate();
    switch (mode_) {
    case Toggle:
        // The frame flips before act, so the callback reads the new state through on().
        currentFrame ^= 1;
        act();
        // The callback may have closed the button, so the owner is told only if it is still open.
        if (!closed() && owner()) owner()->OnControlChange(this);
        break;
    case Repeat: currentFrame = 0; break;
    case Push:
        currentFrame = 0;
        act();
        break;
    }
}

void CButtonGump::OnRightDown(int px, int py) { passRightDown(*this, px, py); }

void CButtonGump::OnRightUp(int px, int py) {
    if (manager()) manager()->releaseCapture(this);
    passRightUp(*this, px, py);
}

void CButtonGump::OnMouseOver(int px, int py) {
    // Only buttons with hover art redraw, and only when the hover state actually changes.
    if (!hovered_ && hoverArt_ > 0) invalidate();
    hovered_ = true;
    CGump::OnMouseOver(px, py);
}

void CButtonGump::OnMouseLeave() {
    if (hovered_ && hoverArt_ > 0) invalidate();
    hovered_ = false;
    CGump::OnMouseLeave();
}

}  // namespace ks::ui
