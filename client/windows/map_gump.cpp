/*
 * Takes the mouse over the whole screen for the world view. Left presses go through the click
 * tracker clicks_, which calls back onSingleClick, onDoubleClick or onDragStart to look, target,
 * use, attack, follow, lift items or pull status bars. Holding the right button steps toward the
 * pointer on every hover tick. A second right press within the double-click time walks a path to
 * where it is released. rightState_ is 0 when idle, 1 after a first press and 2 after a second.
 */
#include "windows/map_gump.h"

#include <cstdlib>

#include "net/builders.h"
#include "ui/gump_manager.h"
#include "windows/status_bar_gump.h"

namespace ks::windows {

namespace {
constexpr uint8_t kStatusQuery = 4;
}

CMapGump::CMapGump(const WorldLinks& links) : CGump(0, 0, 0, ui::kScreenWidth, ui::kScreenHeight), links_(links),
                                                  clicks_(*this, 500) {
    name = "map gump";
}

ui::UiServices& CMapGump::services() const { return manager()->services(); }

bool CMapGump::HitTest(int x, int y) { return x >= 0 && y >= 0 && x < ui::kScreenWidth && y < ui::kScreenHeight; }

bool CMapGump::altOnly() const {
    const ui::UiServices& s = services();
    // Alt alone counts: a held Ctrl turns it off, and missing key callbacks count as not held.
    return s.altHeld && s.altHeld() && !(s.ctrlHeld && s.ctrlHeld());
}

void CMapGump::removePreview() {
    if (!links_.world.preview().empty()) links_.world.clearPreview();
}

world::CItem* CMapGump::findBySerial(Serial s) const {
    if (links_.world.isPlayerSerial(s)) return &links_.world.player();
    return links_.world.find(s);
}

// ---------------------------------------------------------------------------
// The left button

void CMapGump::OnLeftDown(int x, int y) {
    removePreview();
    clicks_.setDoubleClickMs(services().doubleClickMs);
    if (clicks_.press(x, y, services().now()) == 1) {
        // The first press remembers the item under the pointer, so a double click acts on that
        // item even if something else is picked at the second press.
        world::CWorldObject* obj = links_.pick(x, y, false);
        remembered_ = obj && obj->isItem() ? static_cast<world::CItem*>(obj)->serial : kNoSerial;
    }
}

void CMapGump::OnLeftUp(int x, int y) {
    clicks_.release(x, y);
    if (manager()) manager()->releaseCapture(this);
}

void CMapGump::onSingleClick(int x, int y) {
    remembered_ = kNoSerial;
    TargetMode& target = links_.target;
    if (target.on()) {
        // In target mode a click only answers the target, and land can be picked when the target
        // wants it.
        target.answer(links_.pick(x, y, target.wantsLand()));
        return;
    }
    removePreview();
    world::CWorldObject* obj = links_.pick(x, y, false);
    if (!obj) return;
    if (obj->isMobile() && altOnly()) {
        links_.walker.followClick(*static_cast<world::CMobile*>(obj));
        return;
    }
    // A static shows its name over it; an object with a serial asks the server.
    links_.world.look(*obj);
}

void CMapGump::onDoubleClick(int x, int y) {
    // The remembered serial is looked up again; if its item is gone, the pick at the second press
    // is used instead.
    world::CWorldObject* obj = remembered_ != kNoSerial ? findBySerial(remembered_) : nullptr;
    if (!obj) obj = links_.pick(x, y, false);
    remembered_ = kNoSerial;
    doubleClick(obj);
}

void CMapGump::doubleClick(world::CWorldObject* obj) {
    if (!obj || !obj->isItem()) return;  // nothing, or a static
    auto& item = static_cast<world::CItem&>(*obj);
    world::CPlayer& player = links_.world.player();
    if (item.isMobile() && altOnly()) {
        links_.walker.followRequest(static_cast<world::CMobile&>(item));
        return;
    }
    if (links_.target.on()) return;
    world::MessageSink& sink = links_.world.sink();
    // The player, or a mobile while not in war mode, gets a use request; any other item is used by
    // the world; a mobile in war mode is attacked.
    if (item.isPlayer() || (item.isMobile() && !player.warMode))
        sink.send(buildUseObject(item.serial));
    else if (!item.isMobile())
        links_.world.use(item);
    else
        sink.send(buildAttackRequest(item.serial));
}

void CMapGump::onDragStart(int x, int y) {
    remembered_ = kNoSerial;
    world::CWorld& world = links_.world;
    // A ghost neither lifts items nor pulls status bars; the tracker is reset.
    if (world.player().isGhost()) {
        clicks_.reset();
        return;
    }
    world::CWorldObject* obj = links_.pick(x, y, false);
    if (obj && obj->isMobile()) {
        pullStatusBar(*static_cast<world::CMobile*>(obj));
        return;
    }
    // Nothing to lift: the drag just ends with the release.
    if (!obj || !obj->isItem() || world.held.holding || !obj->isLiftable(world.tiles())) return;
    clicks_.reset();
    world.pickUp(*static_cast<world::CItem*>(obj), 0);
}

void CMapGump::pullStatusBar(world::CMobile& mobile) {
    ui::CGumpManager& gumps = *manager();
    CStatusBarGump* bar = openStatusBar(gumps, mobile.serial, mobile.isPlayer());
    // The bar now has the mouse for the rest of the drag, and sees its release.
    clicks_.reset();
    if (!bar) return;
    // The bar is grabbed at its centre, so it follows the mouse as if pressed there.
    bar->grabX = bar->alternateWidth / 2;
    bar->grabY = bar->alternateHeight / 2;
    gumps.capture(bar);
    links_.world.sink().send(buildQueryRequest(kStatusQuery, mobile.serial));
}

// ---------------------------------------------------------------------------
// The right button

void CMapGump::OnRightDown(int x, int y) {
    rightHeld_ = true;
    walkPending_ = true;
    // A press while rightState_ is still 1 or 2 is the second press of a double right click.
    if (rightState_ != 0) {
        rightState_ = 2;
    } else {
        rightState_ = 1;
        rightPressTime_ = services().now();
    }
    rightX_ = x, rightY_ = y;
}

void CMapGump::OnRightUp(int x, int y) {
    rightHeld_ = false;
    move::CWalker& walker = links_.walker;
    if (rightState_ == 2) {
        rightState_ = 0;
        // The path replaces the step the press asked for.
        walkPending_ = false;
        // This pick includes land; the path starts only when the walker is ready for one.
        if (world::CWorldObject* spot = links_.pick(x, y, true); spot && walker.readyForPath())
            walker.walkTo(spot->x, spot->y, spot->z);
    } else if (walkPending_ && rightState_ == 0) {
        // While steps are still being shown the step waits for the next hover tick.
        if (!walker.resyncing() && walker.performedIndex() == walker.pendingCount()) {
            walkPending_ = false;
            stepTowardPointer();
        }
    }
    // Released whatever happened above; a dragged item keeps its own capture.
    if (manager()) manager()->releaseCapture(this);
}

void CMapGump::stepTowardPointer() {
    int mx = 0, my = 0;
    services().mouse(mx, my);
    links_.walker.walkTowardPointer(mx, my);
}

// ---------------------------------------------------------------------------
// Both buttons

void CMapGump::OnMouseOver(int x, int y) {
    services().pointer(links_.target.on() ? kPointerTarget : kPointerAutomatic);
    lastX_ = x, lastY_ = y;
}

void CMapGump::OnMouseLeave() {
    if (!links_.target.on()) CGump::OnMouseLeave();
}

void CMapGump::OnMouseDrag(int x, int y) {
    clicks_.move(x, y);
    // Moving more than kDragDistance from the press while holding the button cancels the double
    // right click.
    if (rightHeld_ && rightState_ != 0 &&
        (std::abs(x - rightX_) > ui::kDragDistance || std::abs(y - rightY_) > ui::kDragDistance))
        rightState_ = 0;
    lastX_ = x, lastY_ = y;
}

void CMapGump::OnHoverTick() {
    uint32_t now = services().now();
    clicks_.setDoubleClickMs(services().doubleClickMs);
    clicks_.tick(now);
    // Steps toward the pointer on each tick while the button is held, and once more for a press
    // not yet stepped on.
    if (rightHeld_ || walkPending_) {
        walkPending_ = false;
        stepTowardPointer();
    }
    // The first press expires: with 500 ms, a press at 1000 is dropped by a tick at 1501.
    if (rightState_ == 1 && now - rightPressTime_ > services().doubleClickMs) rightState_ = 0;
}

}  // namespace ks::windows
