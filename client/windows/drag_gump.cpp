/*
 * Shows an item being carried as a window that follows the mouse and decides where it lands.
 * openDragWindow creates it, centres it on the mouse and gives it the capture. Mouse moves then go
 * through followMouse, which moves the window, marks a free paperdoll layer and steers a world
 * view held by the right button. On the left release, drop finds the window below and routes the
 * item to a paperdoll, container, spellbook or the world, sending drop messages through the
 * world's sink. Throughout, it reads the shared world.held record; Destroy lets go of the
 * highlight, the held record's window and the capture.
 */
#include "windows/drag_gump.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "data/art.h"
#include "data/hues.h"
#include "data/tile_data.h"
#include "net/builders.h"
#include "windows/container_gump.h"
#include "windows/container_table.h"
#include "windows/map_gump.h"
#include "windows/paperdoll_gump.h"

namespace ks::windows {

namespace {
constexpr int kDropReach = 3;      // cells from the player, in x and in y
constexpr int kEyeHeight = 12;     // the player's eyes above its feet
constexpr int kBodyOffset = 22;    // from the item's centre to the cell under its body
// Sent as x and y when the item goes into something (a mobile, container or spellbook) rather than
// onto a place.
constexpr uint16_t kNoPlace = 0xFFFF;
// Target serial of a drop onto the ground.
constexpr Serial kGround = 0xFFFFFFFF;
// Scrolls a spellbook takes.
constexpr Graphic kFirstScroll = 3827, kLastScroll = 3833;

// The difference wrapped to a signed 16-bit value, e.g. a = 2, b = 65534 gives a - b = -65532,
// then 4 after the casts.
int cellDelta(int a, int b) { return int16_t(uint16_t(a - b)); }

// The middle height of a land cell: its corner height when flat, else the
// mean of its four corners.
int landMiddle(const world::CWorldObject& obj) {
    const auto& land = static_cast<const world::CLand&>(obj);
    if (!land.stretched) return land.z;
    int sum = land.corners[0] + land.corners[1] + land.corners[2] + land.corners[3];
    // Rounds down for negative sums too. A sum of 10 gives 2, and a sum of -5 gives -((5 + 3) / 4)
    // = -2, not -1.
    return sum >= 0 ? sum / 4 : -((-sum + 3) / 4);
}
}  // namespace

// For the two listed graphics the picture moves on with amount: 1 gives +0, 2 to 5 give +1, 6 and
// more give +2. These two graphics are never marked doubled. Any other graphic is doubled only
// when more than one is carried and its tile data says stackable.
DragArt dragArtFor(Graphic graphic, uint16_t amount, uint32_t tileFlags) {
    DragArt a;
    a.graphic = graphic;
    if (graphic == 654 || graphic == 3821) {
        a.graphic = graphic + (amount <= 1 ? 0 : amount <= 5 ? 1 : 2);
    } else {
        a.doubled = amount > 1 && (tileFlags & TileFlag::Stackable);
    }
    return a;
}

CDragGump::CDragGump(const ui::UiServices& services, const WorldLinks& links, Graphic graphic, Hue hue,
                     uint16_t amount, uint32_t tileFlags)
    : services_(services), links_(links), graphic_(graphic), hue_(hue), tileFlags_(tileFlags),
      art_(dragArtFor(graphic, amount, tileFlags)) {
    name = "drag gump";
    StaticArt picture;
    // Art is looked up at kStaticArtBase plus the chosen graphic. When it is missing, the window
    // keeps a zero art size plus any pile offset and an empty bitmap.
    bool found = services.art && services.art->staticArt(kStaticArtBase + art_.graphic, picture);
    artWidth_ = found ? picture.width() : 0;
    artHeight_ = found ? picture.height() : 0;
    int extra = art_.doubled ? kPileOffset : 0;
    // A doubled 20 x 15 picture gives a 25 x 20 window, so the second copy at (5, 5) fits.
    width = alternateWidth = artWidth_ + extra;
    height = alternateHeight = artHeight_ + extra;
    frames.assign(1, ui::GumpBitmap(width, height));
    if (!found) return;
    PixelWriter w;
    w.use565 = services.use565;
    // Shades are used only for a non-zero hue and when the hue table is present. Without shades,
    // the art is copied as it is; partial-hue art gets the partial hue operation.
    w.hue = hue && services.hues ? services.hues->itemShades(hue) : nullptr;
    w.op = !w.hue                              ? PixelOp::TransparentCopy
           : (tileFlags & TileFlag::PartialHue) ? PixelOp::TransparentPartialHue
                                                : PixelOp::TransparentHue;
    Surface s = frames[0].surface();
    drawRuns(s, w, picture, 0, 0);
    if (art_.doubled) drawRuns(s, w, picture, kPileOffset, kPileOffset);
}

void CDragGump::Destroy() {
    // The paperdoll highlight is cleared first, while the manager can still find that paperdoll.
    // held.dragWindow is reset only if it still names this window.
    highlight(nullptr, -1);
    if (links_.world.held.dragWindow == id()) links_.world.held.dragWindow = world::kNoWindow;
    if (manager()) manager()->releaseCapture(this);
}

void CDragGump::centreOn(int mx, int my) {
    if (!manager()) return;
    // Moves by the difference, so the window's centre ends on (mx, my). Example: a window 40 wide
    // at x 100 with mx 200 moves by 200 - 20 - 100 = 80.
    manager()->MoveBy(this, mx - width / 2 - x, my - height / 2 - y, true);
}

ui::CGump* CDragGump::windowUnder(int mx, int my) const {
    // This window is passed to the search to leave it out, since it always lies under the mouse.
    return manager() ? manager()->FindGumpAt(mx, my, this, true) : nullptr;
}

void CDragGump::followMouse() {
    int mx = 0, my = 0;
    services_.mouse(mx, my);
    centreOn(mx, my);
    ui::CGump* under = windowUnder(mx, my);
    // A layer is marked only if the item is wearable and the paperdoll's owner is a known mobile.
    // The layer comes from the tile's quality, must be below kMobileLayers and must be empty on
    // that mobile. The player's paperdoll resolves to the player object.
    if (under && under->IsPaperdoll()) {
        const world::StaticTileInfo tile = world::staticTileOf(links_.world.tiles(), graphic_);
        world::CItem* owner = links_.world.isPlayerSerial(under->owner) ? &links_.world.player()
                                                                         : links_.world.find(under->owner);
        int layer = tile.quality;
        if ((tileFlags_ & TileFlag::Wearable) && owner && owner->isMobile() && layer < world::kMobileLayers &&
            !static_cast<world::CMobile*>(owner)->layers[size_t(layer)])
            highlight(under, layer);
    } else {
        highlight(nullptr, -1);
    }
    // Walking while carrying: the held right button keeps steering.
    if (under && under->IsMapWindow() && static_cast<CMapGump*>(under)->rightHeld()) {
        int lx = mx, ly = my;
        under->toLocal(lx, ly);
        under->OnMouseDrag(lx, ly);
    }
}

void CDragGump::highlight(ui::CGump* paperdoll, int layer) {
    ui::GumpId wanted = paperdoll ? paperdoll->id() : ui::kNoGump;
    // Repeated calls for the same paperdoll do nothing, so a mouse move does not repaint it each
    // time. A change resets the old paperdoll's layer to -1 and repaints it before marking the new
    // one.
    if (wanted == highlight_) return;
    if (ui::CGump* old = manager() ? manager()->find(highlight_) : nullptr) {
        old->HighlightLayer(-1);
        old->invalidate();
    }
    highlight_ = wanted;
    if (paperdoll) {
        paperdoll->HighlightLayer(layer);
        paperdoll->invalidate();
    }
}

void CDragGump::OnMouseOver(int, int) {
    // Taking the capture here keeps later mouse events coming to this window while the item is
    // carried.
    if (manager()) manager()->capture(this);
    followMouse();
}

void CDragGump::OnMouseDrag(int, int) { followMouse(); }

// Right presses reach the world view under the item only, converted to its coordinates, with a
// mouse-over first so the view knows where the pointer is.
void CDragGump::OnRightDown(int x, int y) {
    toScreen(x, y);
    ui::CGump* under = windowUnder(x, y);
    if (!under || !under->IsMapWindow()) return;
    under->toLocal(x, y);
    under->OnMouseOver(x, y);
    under->OnRightDown(x, y);
}

void CDragGump::OnRightUp(int x, int y) {
    toScreen(x, y);
    ui::CGump* under = windowUnder(x, y);
    if (!under || !under->IsMapWindow()) return;
    under->toLocal(x, y);
    under->OnMouseOver(x, y);
    under->OnRightUp(x, y);
}

void CDragGump::OnHoverTick() {
    if (!manager()) return;
    // The world view keeps its ticks (walking, click timing) while it is
    // covered by the item; when it is the hovered window it has had one.
    for (ui::CGump* g : manager()->topLevel())
        if (!g->closed() && g->IsMapWindow() && g != manager()->hovered()) g->OnHoverTick();
}

void CDragGump::OnLeftUp(int x, int y) {
    toScreen(x, y);
    // On a refusal the window stays, so the item is still carried, and the refusal sound plays.
    if (drop(x, y)) {
        if (manager()) manager()->destroy(this);
    } else {
        services_.sound(kRefusalSound);
    }
}

bool CDragGump::drop(int sx, int sy) {
    ui::CGump* under = windowUnder(sx, sy);
    // A control inside a window (a button, a field) passes the drop to the window.
    while (under && !under->AcceptsDrop() && under->parent()) under = under->parent();
    if (!under || !under->AcceptsDrop()) return false;
    under->toLocal(sx, sy);
    // The point is now in the window's own coordinates, which both drop paths expect.
    if (under->IsMapWindow()) return dropOnWorld(sx, sy);
    // Something without a serial has a place only on the map.
    if (links_.world.held.serial == kNoSerial) return false;
    return dropOnWindow(*under, sx, sy);
}

bool CDragGump::dropOnWindow(ui::CGump& window, int x, int y) {
    world::CWorld& world = links_.world;
    const world::HeldItem& held = world.held;
    // Order of checks: paperdoll, then container, then spellbook. A container must belong to the
    // player or a found item within reach. A spellbook takes only graphics 3827 to 3833, sent with
    // no place into the book's owner.
    if (auto* doll = dynamic_cast<CPaperdollGump*>(&window)) return doll->dropHere(*this, x, y);
    if (auto* container = dynamic_cast<CContainerGump*>(&window)) {
        world::CItem* box = world.isPlayerSerial(window.owner) ? &world.player() : world.find(window.owner);
        if (!box || !world.withinReach(*box)) return false;
        return container->dropHere(*this, x, y);
    }
    if (window.IsSpellbook()) {
        if (held.graphic < kFirstScroll || held.graphic > kLastScroll) return false;
        world.sink().send(buildDropItem(held.serial, kNoPlace, kNoPlace, 0, window.owner));
        return true;
    }
    return false;
}

bool CDragGump::inReach(world::CWorldObject& obj) const {
    world::CWorld& world = links_.world;
    // Items use the world's own reach test. Other objects must be within kDropReach cells and be
    // seen from the player's eye height past impassable tiles.
    if (obj.isItem()) return world.withinReach(static_cast<world::CItem&>(obj));
    const world::CPlayer& p = world.player();
    return world.within(obj, kDropReach) &&
           world.lineOfSight(p.x, p.y, p.z + kEyeHeight, obj.x, obj.y, obj.z, world::TileFlag::Impassable);
}

// Gives the height an item dropped on obj would rest at; false when the cell offers no surface.
bool CDragGump::groundHeight(world::CWorldObject& obj, int& z) const {
    if (obj.isLand()) {
        z = landMiddle(obj);
        return true;
    }
    // Down the stack of the cell from the top: the first surface carries the
    // item, unless something impassable comes first.
    const world::TileInfoSource& tiles = links_.world.tiles();
    const auto* here = links_.world.objectsAt(obj.x, obj.y);
    if (!here) return false;
    std::vector<world::CWorldObject*> stack;
    for (world::CWorldObject* o : *here)
        if (!o->isLand() && !o->isMobile()) stack.push_back(o);
    // Objects are sorted by their top (z plus height), highest first. The sort is stable, so equal
    // tops keep the cell's order. Example: a table at z 0 with height 6 gives z = 6 if nothing
    // higher comes first.
    std::stable_sort(stack.begin(), stack.end(), [&](const world::CWorldObject* a, const world::CWorldObject* b) {
        return a->z + a->height(tiles) > b->z + b->height(tiles);
    });
    for (const world::CWorldObject* o : stack) {
        uint32_t flags = o->tileFlags(tiles);
        if (flags & world::TileFlag::Surface) {
            z = o->z + o->height(tiles);
            return true;
        }
        if (flags & world::TileFlag::Impassable) return false;
    }
    return false;
}

bool CDragGump::dropOnWorld(int x, int y) {
    world::CWorld& world = links_.world;
    const world::HeldItem& held = world.held;
    // Something without a serial takes its place on the map without a word to the server.
    if (held.serial == kNoSerial) return true;
    // The drop point moves by half the window size less kBodyOffset. A 30 x 30 window moves it 7
    // left and 7 up.
    x += width / 2 - kBodyOffset;
    y += height / 2 - kBodyOffset;
    world::CWorldObject* obj = links_.pick(x, y, true);
    if (!obj) return false;
    world::MessageSink& sink = world.sink();
    const world::TileInfoSource& tiles = world.tiles();
    if (!obj->isLand()) {
        if (!inReach(*obj)) return false;
        // A mobile takes the item into itself, sent with no place.
        if (obj->isMobile()) {
            sink.send(buildDropItem(held.serial, kNoPlace, kNoPlace, 0, static_cast<world::CItem*>(obj)->serial));
            return true;
        }
        if (obj->isItem()) {
            auto& item = static_cast<world::CItem&>(*obj);
            if (item.isContainer()) {
                // The container's size test uses one copy of the art, so the pile offset does not
                // count.
                if (!fitsContainer(item.graphic, artWidth_, artHeight_)) return false;
                sink.send(buildDropItem(held.serial, kNoPlace, kNoPlace, 0, item.serial));
                return true;
            }
            bool bothStack = (item.tileFlags(tiles) & world::TileFlag::Stackable) &&
                             (held.tileFlags & world::TileFlag::Stackable);
            // The item joins a stack only when both are stackable, graphics match after the held
            // increment, hues match and both amounts are positive. The message carries the stack's
            // own cell and height.
            if (bothStack && item.lookupGraphic() == uint32_t(held.graphic) + held.increment &&
                item.hue == held.hue && item.amount > 0 && held.amount > 0) {
                sink.send(buildDropItem(held.serial, item.x, item.y, uint8_t(item.z), item.serial));
                return true;
            }
        }
        // Other items must be surfaces; a surface goes on to placement like land, using the cell's
        // stack height.
        if (!(obj->tileFlags(tiles) & world::TileFlag::Surface)) return false;
    }
    int z = 0;
    if (!groundHeight(*obj, z)) return false;
    const world::CPlayer& p = world.player();
    // The reach test uses wrapped cell differences, e.g. a cell 4 away in x is refused.
    if (std::abs(cellDelta(obj->x, p.x)) > kDropReach || std::abs(cellDelta(obj->y, p.y)) > kDropReach) return false;
    // Line of sight is checked to the height the item would rest at, not to the object's own z.
    if (!world.lineOfSight(p.x, p.y, p.z + kEyeHeight, obj->x, obj->y, z, world::TileFlag::Impassable)) return false;
    sink.send(buildDropItem(held.serial, obj->x, obj->y, uint8_t(z), kGround));
    return true;
}

CDragGump* openDragWindow(ui::CGumpManager& gumps, const WorldLinks& links, Graphic graphic, Hue hue,
                          uint16_t amount, uint32_t tileFlags) {
    // A failed creation returns null before the mouse and capture are touched.
    auto* w = gumps.create<CDragGump>(nullptr, gumps.services(), links, graphic, hue, amount, tileFlags);
    if (!w) return nullptr;
    int mx = 0, my = 0;
    gumps.services().mouse(mx, my);
    w->centreOn(mx, my);
    gumps.capture(w);
    gumps.services().pointer(0);
    return w;
}

}  // namespace ks::windows
