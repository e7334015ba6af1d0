/*
 * Draws an open container's items over its gump art and turns presses on the window into looks,
 * uses, pick-ups and window moves; it also accepts drops of the held item. The window finds its
 * container again by serial (owner) each time it needs it and keeps no pointer into the world.
 * contentsChanged only marks the picture stale, and Draw or HitTest repaint it when next used.
 * Presses go through the click tracker clicks_, which calls back into onSingleClick, onDoubleClick
 * or onDragStart; each takes the item stored in pressed_ at the first press. Only the backpack art
 * has a second, minimised frame, switched through places_.
 */
#include "windows/container_gump.h"

#include <algorithm>
#include <vector>

#include "data/gump.h"
#include "data/tile_data.h"
#include "net/builders.h"
#include "ui/controls/button_gump.h"
#include "windows/drag_gump.h"
#include "windows/item_art.h"
#include "windows/paperdoll_gump.h"

namespace ks::windows {

namespace {
constexpr int kWindowMargin = 10;
// Sent as both drop coordinates when an item goes into a nested container.
constexpr uint16_t kNoPlace = 0xFFFF;
constexpr int kHairLayer = 11, kBeardLayer = 16;

// Hair and beards lie in a container (a corpse's) but are never shown there.
bool hiddenInContainer(const world::CItem& item, const world::TileInfoSource& tiles) {
    // The tile's quality field carries the layer that is compared here.
    world::StaticTileInfo t = world::staticTileOf(tiles, item.lookupGraphic());
    return (t.flags & TileFlag::Wearable) && (t.quality == kHairLayer || t.quality == kBeardLayer);
}

bool samePile(const world::CItem& item, const world::HeldItem& held, const world::TileInfoSource& tiles) {
    // A held item joins a pile only when both are stackable, look the same (held graphic plus
    // increment), share a hue and have non-zero amounts.
    bool bothStack = (item.tileFlags(tiles) & TileFlag::Stackable) && (held.tileFlags & TileFlag::Stackable);
    return bothStack && item.lookupGraphic() == uint32_t(held.graphic) + held.increment && item.hue == held.hue &&
           item.amount > 0 && held.amount > 0;
}
}  // namespace

ContainerSounds containerSoundsOf(int gumpArt) {
    switch (gumpArt) {
    case 60: case 61: return {72, 88};
    case 63: return {79, 88};
    case 66: case 67: case 73: case 74: case 75: case 76: case 78: return {45, 44};
    case 72: return {47, 46};
    // Other arts get a value-initialised pair of sounds.
    default: return {};
    }
}

bool placeInArea(const ItemArea& area, int w, int h, int x, int y, int& outX, int& outY) {
    // Centres a w by h box on (x, y), then pushes it inside the area. With the area running from
    // 40 to 140, w 20 and x 135: min(125, 120) = 120, max(120, 40) = 120. It is false when the box
    // is larger than the area.
    if (w > area.width() || h > area.height()) return false;
    outX = std::max(std::min(x - w / 2, area.right - w), area.left);
    outY = std::max(std::min(y - h / 2, area.bottom - h), area.top);
    return true;
}

CContainerGump::CContainerGump(const ui::UiServices& services, const WorldLinks& links, Serial container,
                               int gumpArt)
    : services_(services), links_(links), art_(gumpArt), area_(itemAreaOf(gumpArt)),
      clicks_(*this, services.doubleClickMs) {
    name = "container gump";
    owner = container;
    // Without a gump reader the size is zero. The window opens at the top right, inset by the
    // margin, and places_ starts from that position.
    Size size = services.gumps ? services.gumps->gumpSize(uint32_t(gumpArt)) : Size{};
    width = size.width, height = size.height;
    alternateWidth = width, alternateHeight = height;
    x = ui::kScreenWidth - width - kWindowMargin;
    y = kWindowMargin;
    places_.reset(x, y);
    if (art_ == kBackpackGump) {
        Size small = services.gumps ? services.gumps->gumpSize(kBackpackMinimisedGump) : Size{};
        alternateWidth = small.width, alternateHeight = small.height;
    }
    render();
    services.sound(containerSoundsOf(art_).open);
}

world::CContainer* CContainerGump::container() const {
    world::CWorld& world = links_.world;
    // The player's serial maps to the player object. The result is null when the object is gone or
    // is not a container, and every caller checks for that.
    world::CItem* c = world.isPlayerSerial(owner) ? &world.player() : world.find(owner);
    return c && c->isContainer() ? static_cast<world::CContainer*>(c) : nullptr;
}

void CContainerGump::Destroy() {
    if (manager()) manager()->releaseCapture(this);
    // Tells the world the container is closed only if this window is the one it records as open.
    if (world::CContainer* c = container(); c && c->openWindow == id()) links_.world.containerWindowClosed(*c);
    services_.sound(containerSoundsOf(art_).close);
}

void CContainerGump::contentsChanged() {
    stale_ = true;
    invalidate();
}

void CContainerGump::render() {
    // Cleared first, so a window without a reader or a container still counts as drawn and is not
    // redrawn on every Draw. The frames are reallocated at the current sizes each time.
    stale_ = false;
    frames.assign(art_ == kBackpackGump ? 2 : 1, ui::GumpBitmap(width, height));
    if (art_ == kBackpackGump) frames[1] = ui::GumpBitmap(alternateWidth, alternateHeight);
    if (!services_.gumps) return;
    PixelWriter plain;
    plain.use565 = services_.use565;
    Surface s = frames[0].surface();
    services_.gumps->CopyGumpToBuf(plain, uint32_t(art_), 0, 0, s);
    if (art_ == kBackpackGump) {
        Surface small = frames[1].surface();
        services_.gumps->CopyGumpToBuf(plain, kBackpackMinimisedGump, 0, 0, small);
    }
    world::CContainer* c = container();
    if (!c) return;
    const world::TileInfoSource& tiles = links_.world.tiles();
    // From the last to the first, so the first lies on top.
    for (world::CWorldObject* o = c->contents.tail(); o; o = c->contents.prev(o)) {
        if (!o->isItem()) continue;
        auto& item = static_cast<world::CItem&>(*o);
        if (hiddenInContainer(item, tiles)) continue;
        StaticArt art;
        if (!loadItemArt(services_.art, item.lookupGraphic(), art)) continue;
        uint32_t flags = item.tileFlags(tiles);
        PixelWriter w = itemWriter(itemHueShades(services_.hues, item.hue), flags, services_.use565);
        // A stack is drawn with its pile look only when it is stackable and holds more than one.
        drawItemArt(s, w, art, item.x, item.y, item.amount > 1 && (flags & TileFlag::Stackable));
    }
}

void CContainerGump::Draw(const ui::ScreenPiece& piece) {
    if (stale_) render();
    CGump::Draw(piece);
}

// The picture is what is hit: it is brought up to date first.
bool CContainerGump::HitTest(int px, int py) {
    if (stale_) render();
    return CGump::HitTest(px, py);
}

Serial CContainerGump::itemAt(int px, int py) const {
    world::CContainer* c = container();
    if (!c) return kNoSerial;
    const world::TileInfoSource& tiles = links_.world.tiles();
    // Walks first to last, the reverse of the drawing order, so the item drawn on top is found
    // first. Only non-zero pixels count, so transparent parts of an item fall through to the items
    // beneath it.
    for (world::CWorldObject* o = c->contents.head(); o; o = c->contents.next(o)) {
        if (!o->isItem()) continue;
        auto& item = static_cast<world::CItem&>(*o);
        if (hiddenInContainer(item, tiles)) continue;
        StaticArt art;
        if (!loadItemArt(services_.art, item.lookupGraphic(), art)) continue;
        int ax = px - item.x, ay = py - item.y;
        if (ax < 0 || ay < 0 || ax >= art.width() || ay >= art.height()) continue;
        if (art.pixelAt(ax, ay) != 0) return item.serial;
    }
    return kNoSerial;
}

void CContainerGump::setMinimised(bool on) {
    // Only a backpack with a manager switches, and a request for the current state is ignored.
    if (on == minimised() || art_ != kBackpackGump || !manager()) return;
    places_.apply(*this, on);
}

// ---------------------------------------------------------------------------
// The mouse

void CContainerGump::OnLeftDown(int px, int py) {
    if (!manager()) return;
    manager()->BringToFront(this);
    // Capture sends the drag and the release here. Only the first press of a sequence records the
    // item under the pointer; none is recorded while minimised.
    manager()->capture(this);
    clicks_.setDoubleClickMs(services_.doubleClickMs);
    if (clicks_.press(px, py, services_.now()) == 1) pressed_ = minimised() ? kNoSerial : itemAt(px, py);
    grabX = px, grabY = py;
}

void CContainerGump::OnLeftUp(int px, int py) {
    clicks_.release(px, py);
    // -1 marks "no window grab" for OnMouseDrag.
    grabX = grabY = -1;
    if (manager()) manager()->releaseCapture(this);
}

// A grab of -1, set on release and by onDragStart when the press was on an item, keeps the window
// still.
void CContainerGump::OnMouseDrag(int px, int py) {
    clicks_.move(px, py);
    // A drag that did not start on an item moves the window.
    if (clicks_.dragging() && grabX >= 0 && manager() && manager()->captured() == this)
        manager()->MoveBy(this, px - grabX, py - grabY, true);
}

void CContainerGump::OnHoverTick() {
    // Passes the clock to the click tracker while the pointer rests, with the current double-click
    // time.
    clicks_.setDoubleClickMs(services_.doubleClickMs);
    clicks_.tick(services_.now());
}

void CContainerGump::OnRightUp(int px, int py) {
    if (!manager()) return;
    manager()->releaseCapture(this);
    // A nested window passes the right click to its parent, moved into the parent's coordinates by
    // its own position; a top-level window closes.
    if (parent()) {
        parent()->OnRightUp(px + x, py + y);
        return;
    }
    manager()->destroy(this);
}

void CContainerGump::onSingleClick(int, int) {
    Serial s = pressed_;
    pressed_ = kNoSerial;
    world::CItem* item = s != kNoSerial ? links_.world.find(s) : nullptr;
    if (!item) return;
    // In target mode the single click answers the target instead of looking at the item.
    if (links_.target.on()) {
        links_.target.answer(item);
        return;
    }
    links_.world.look(*item);
}

void CContainerGump::onDoubleClick(int, int) {
    Serial s = pressed_;
    pressed_ = kNoSerial;
    // A double click does nothing in target mode, first restores a minimised backpack, and is
    // refused for a ghost.
    if (links_.target.on()) return;
    if (minimised()) {
        setMinimised(false);
        return;
    }
    world::CItem* item = s != kNoSerial ? links_.world.find(s) : nullptr;
    if (!item || links_.world.player().isGhost()) return;
    links_.world.use(*item);
}

void CContainerGump::onDragStart(int, int) {
    Serial s = pressed_;
    pressed_ = kNoSerial;
    world::CItem* item = s != kNoSerial ? links_.world.find(s) : nullptr;
    if (!item) return;  // the window moves instead
    // Clearing the grab here stops the window from moving even when the pick-up below is refused.
    grabX = grabY = -1;
    world::CWorld& world = links_.world;
    // A drag under way is never replaced.
    if (world.held.holding || !item->isLiftable(world.tiles()) || world.player().isGhost()) return;
    // The tracker and the capture are let go before pickUp, so the drag that follows gets the
    // mouse.
    clicks_.reset();
    if (manager()) manager()->releaseCapture(this);
    world.pickUp(*item, 0);
}

// ---------------------------------------------------------------------------
// Drops

bool CContainerGump::dropHere(const CDragGump& drag, int px, int py) {
    world::CContainer* c = container();
    world::CWorld& world = links_.world;
    const world::HeldItem& held = world.held;
    // Raises this window's top-level window and then the drag above it.
    if (!c || minimised()) return false;
    if (manager()) {
        manager()->BringToFront(topLevel());
        manager()->BringToFront(const_cast<CDragGump*>(&drag));
    }
    const world::TileInfoSource& tiles = world.tiles();
    // An item under the pointer is tried first: a container takes the held item with no position,
    // if its art fits that container's area; a matching pile takes it at the pile's own place so
    // that they merge. Otherwise the item is centred on the pointer inside this container's area.
    if (Serial under = itemAt(px, py); under != kNoSerial) {
        world::CItem* target = world.find(under);
        if (target && target->isContainer()) {
            // Nested containers take only what fits their own item area.
            if (!fitsContainer(target->graphic, drag.artWidth(), drag.artHeight())) return false;
            world.sink().send(buildDropItem(held.serial, kNoPlace, kNoPlace, 0, target->serial));
            return true;
        }
        if (target && samePile(*target, held, tiles)) {
            world.sink().send(buildDropItem(held.serial, target->x, target->y, uint8_t(target->z), target->serial));
            return true;
        }
    }
    int ix = 0, iy = 0;
    if (!placeInArea(area_, drag.artWidth(), drag.artHeight(), px, py, ix, iy)) return false;
    world.sink().send(buildDropItem(held.serial, uint16_t(ix), uint16_t(iy), 0, c->serial));
    return true;
}

void refreshItemWindow(ui::CGumpManager& gumps, ui::GumpId window) {
    ui::CGump* g = gumps.find(window);
    // An unknown window id is ignored.
    if (!g) return;
    // Other kinds of window may answer as containers or paperdolls (a
    // spellbook, a corpse's window): only these two draw items this way.
    if (auto* c = dynamic_cast<CContainerGump*>(g)) c->contentsChanged();
    else if (auto* p = dynamic_cast<CPaperdollGump*>(g)) p->refresh();
    else g->invalidate();
}

ui::CGumpManager::Opener containerOpener(const WorldLinks& links) {
    ui::CGumpManager::Opener o;
    // links is copied into the opener. A backpack gets a push area over its minimise mark, whose
    // callback reaches the window through the owner argument.
    o.create = [links](ui::CGumpManager& gumps, Serial owner, int gumpId, ui::CGump* parent) -> ui::CGump* {
        auto* w = gumps.create<CContainerGump>(parent, gumps.services(), links, owner, gumpId);
        if (w && gumpId == kBackpackGump) {
            const ClipRect& a = kBackpackMinimiseArea;
            auto button = ui::CButtonGump::area(a.left, a.top, a.right - 1, a.bottom - 1, ui::CButtonGump::Push, 0,
                                                [](ui::CGump* owner, ui::CButtonGump&) {
                                                    static_cast<CContainerGump*>(owner)->setMinimised(true);
                                                });
            gumps.AddGump(std::move(button), w);
        }
        return w;
    };
    // Any window that answers as a container matches.
    o.matches = [](const ui::CGump& g, int) { return g.IsContainer(); };
    return o;
}

}  // namespace ks::windows
