/*
 * Moves a thumb along one axis, between its starting coordinate and trackEnd less the art's size,
 * and reports its offset and the track length to its parent. A left press starts a drag and
 * remembers the grab point. Each drag goes through moveTo, which clamps the position and moves
 * through the manager's MoveBy when attached, then calls OnThumbMove. The left release calls
 * OnThumbRelease only after a drag. setPosition and setFraction let owners place the thumb without
 * a drag.
 */
#include "ui/controls/thumb_gump.h"

#include <algorithm>

#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "ui/gump_manager.h"

namespace ks::ui {

CThumbGump::CThumbGump(const UiServices& services, int x, int y, bool vertical, int trackEnd, int art)
    : CGump(x, y, 0, 0, 0), vertical_(vertical) {
    name = "thumb gump";
    gumpArt = art;
    Size size = ControlPainter(services).artSize(art);
    width = alternateWidth = size.width;
    height = alternateHeight = size.height;
    min_ = vertical ? y : x;
    // max_ is never below min_; for example, y 36, trackEnd 248 and a height of 20 give max_ 228
    // and range 192.
    max_ = std::max(min_, trackEnd - (vertical ? height : width));
}

int CThumbGump::position() const { return (vertical_ ? y : x) - min_; }

void CThumbGump::Draw(const ScreenPiece& piece) {
    if (!visible || !manager()) return;
    int sx, sy;
    screenOrigin(sx, sy);
    // The hover art is used only while hovered and only when one is set.
    ControlPainter(manager()->services()).art(Canvas::of(piece), hovered_ && hoverArt_ ? hoverArt_ : gumpArt, sx, sy);
}

bool CThumbGump::HitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }

void CThumbGump::OnLeftDown(int px, int py) {
    dragging_ = true;
    // The grab point is local to the thumb, so drags keep the same spot under the mouse.
    grabX_ = px, grabY_ = py;
}

void CThumbGump::moveTo(int pos) {
    pos = std::clamp(pos, min_, max_);
    int d = pos - (vertical_ ? y : x);
    if (d == 0) return;
    // Goes through the manager when attached; otherwise it sets the coordinate directly.
    if (manager()) manager()->MoveBy(this, vertical_ ? 0 : d, vertical_ ? d : 0, false);
    else axis() = pos;
}

void CThumbGump::OnMouseDrag(int px, int py) {
    if (!dragging_) return;
    // The new position is the current coordinate plus the mouse's offset from the grab point; for
    // example, a thumb at y 100 grabbed at 5 and dragged to local 12 goes to 107.
    moveTo((vertical_ ? y + py - grabY_ : x + px - grabX_));
    if (CGump* owner = parent()) owner->OnThumbMove(position(), range(), this);
}

void CThumbGump::OnLeftUp(int, int) {
    bool was = dragging_;
    dragging_ = false;
    if (manager()) manager()->releaseCapture(this);
    // The release is reported only when a drag was under way on this thumb.
    if (was)
        if (CGump* owner = parent()) owner->OnThumbRelease(position(), range(), this);
}

void CThumbGump::OnRightDown(int px, int py) { passRightDown(*this, px, py); }

void CThumbGump::OnRightUp(int px, int py) {
    if (manager()) manager()->releaseCapture(this);
    passRightUp(*this, px, py);
}

void CThumbGump::OnMouseOver(int px, int py) {
    // Repaints only when the hover state changes and a hover art exists.
    if (!hovered_ && hoverArt_) invalidate();
    hovered_ = true;
    CGump::OnMouseOver(px, py);
}

void CThumbGump::OnMouseLeave() {
    if (hovered_ && hoverArt_) invalidate();
    hovered_ = false;
    CGump::OnMouseLeave();
}

void CThumbGump::setPosition(int offset) { moveTo(min_ + offset); }

void CThumbGump::setFraction(int value, int count) {
    // A list of one entry or none leaves the thumb at the top.
    if (count <= 1) return setPosition(0);
    // For example, value 20 of 81 with range 192 gives 20 * 192 / 80 = 48.
    setPosition(int(int64_t(value) * range() / (count - 1)));
}

}  // namespace ks::ui
