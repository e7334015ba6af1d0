/*
 * Builds a window from one gump art picture with the server's text wrapped into the item area of
 * that art, and lets the player drag it or close it. The constructor draws the single frame once.
 * The mouse handlers bring the window forward, hold the pointer capture while it is grabbed, and
 * move or destroy it through its manager. openSign first looks through the open top-level gumps so
 * that a known object never gets a second sign.
 */
#include "windows/sign_gump.h"

#include <algorithm>

#include "ui/controls/control_draw.h"
#include "windows/container_table.h"
#include "windows/picker_draw.h"

namespace ks::windows {

namespace {
constexpr int kSignX = 100, kSignY = 100;
// Art picked by a server is drawn at most this large.
constexpr int kMaxSignSide = 1024;
}  // namespace

CSignGump::CSignGump(const ui::UiServices& services, Serial object, int art, std::string_view text)
    : art_(art), text_(cutText(text, kMaxSignText)) {
    name = "sign gump";
    owner = object;
    ui::ControlPainter paint(services);
    Size size = paint.artSize(art);
    // Each side is clamped to 1024 and the frame is allocated at the clamped size, so a larger
    // picture never gets a larger bitmap.
    width = alternateWidth = std::min(size.width, kMaxSignSide);
    height = alternateHeight = std::min(size.height, kMaxSignSide);
    x = homeX = kSignX;
    y = homeY = kSignY;
    frames.assign(1, ui::GumpBitmap(width, height));
    paint.art(ui::Canvas::of(frames[0]), art, 0, 0);
    ItemArea a = itemAreaOf(art);
    // The item area's right and bottom are inclusive, so one is added both for the wrap width and
    // for the exclusive clip corners.
    wrappedText(services, frames[0], 1, ui::kTextHue, text_, a.right - a.left + 1,
                ClipRect{a.left, a.top, a.right + 1, a.bottom + 1});
}

void CSignGump::OnLeftDown(int px, int py) {
    if (!manager()) return;
    manager()->BringToFront(this);
    grabX = px, grabY = py;
    grabbing_ = true;
    manager()->capture(this);
}

void CSignGump::OnLeftUp(int, int) {
    grabbing_ = false;
    if (manager()) manager()->releaseCapture(this);
}

void CSignGump::OnRightUp(int, int) {
    if (!manager()) return;
    manager()->releaseCapture(this);
    manager()->destroy(this);
}

void CSignGump::OnMouseDrag(int px, int py) {
    // Only a grab that began on this window and still holds the capture moves it; a release or a
    // lost capture stops the drag.
    if (!grabbing_ || !manager() || manager()->captured() != this) return;
    // Moves by how far the pointer is from the point first pressed, so that point stays under the
    // pointer.
    manager()->MoveBy(this, px - grabX, py - grabY, true);
}

ui::GumpId openSign(ui::CGumpManager& gumps, Serial object, bool objectKnown, int art, std::string_view text) {
    // An unknown object skips this check and opens with kNoSerial, so several such signs can be
    // open at once; a closed gump that is still listed does not block a new sign.
    if (objectKnown)
        for (ui::CGump* g : gumps.topLevel())
            if (!g->closed() && g->IsSign() && g->owner == object) return ui::kNoGump;
    return gumps.create<CSignGump>(nullptr, gumps.services(), objectKnown ? object : kNoSerial, art, text)->id();
}

}  // namespace ks::windows
