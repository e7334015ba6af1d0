/*
 * Keeps every object the client knows of and moves them between the world, containers and mobiles'
 * layers. Objects with a serial live in a serial list and a serial map; whatever is placed in the
 * world is also in the world list, a per-cell index and the host's draw order, and may join the
 * animated, faint and light lists by its tile flags. place, equip and putIntoContainer each call
 * unplace first, so an object is in exactly one of these locations; destroy removes whole holder
 * trees, children before holders, and tells mobile-gone listeners and the host. Server updates
 * arrive through updateObject, which also queues mobile steps and drops objects beyond the visible
 * range. The same class answers distance and sight queries, runs the player's pick-up, use and
 * look actions, and holds overhead texts for objects that come back.
 */
#include "world/world.h"

#include <algorithm>
#include <cstdlib>

#include "net/builders.h"

namespace ks::world {

namespace {

// Packs a cell into one key, x in the high 16 bits and y in the low 16 bits.
uint32_t cellKey(uint16_t x, uint16_t y) { return (uint32_t(x) << 16) | y; }

// Difference of two coordinates as the wrapped 16-bit values they are (an
// object west of the map edge is stored as x - 5120 in 16 bits).
int delta16(int a, int b) { return int16_t(uint16_t(a - b)); }

// A main-world coordinate brought onto the map once.
int wrapMain(int v, int size) { return v < 0 ? v + size : v >= size ? v - size : v; }

}  // namespace

// Shared by the world and each Subscription, which holds it weakly, so a subscription that
// outlives the world ends without touching freed memory.
struct CWorld::Subscription::Listeners {
    // Ids start at 1, so the id 0 of a moved-from subscription matches no entry.
    uint32_t nextId = 1;
    std::vector<std::pair<uint32_t, std::function<void(Serial)>>> entries;
};

// Any listener this subscription held is removed before it takes over the other's, and the source
// is left with id 0.
CWorld::Subscription& CWorld::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        end();
        list_ = std::move(other.list_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

// Removes every entry with this id if the listener list still exists, then drops the link so a
// second call does nothing.
void CWorld::Subscription::end() {
    if (auto list = list_.lock())
        std::erase_if(list->entries, [this](const auto& e) { return e.first == id_; });
    list_.reset();
}

CWorld::Subscription CWorld::onMobileGone(std::function<void(Serial)> listener) {
    // Ids only grow, so an ended subscription's id is never given to a new listener.
    uint32_t id = mobileGone_->nextId++;
    mobileGone_->entries.emplace_back(id, std::move(listener));
    return Subscription(mobileGone_, id);
}

CWorld::CWorld(const TileInfoSource& tiles, WorldHost& host, MessageSink& sink)
    : tiles_(tiles), host_(host), sink_(sink), mobileGone_(std::make_shared<Subscription::Listeners>()) {
    // The player exists from the start with serial 0, linked by serial and in the mobile list but
    // not placed in the world.
    player_ = new CPlayer(0);
    linkSerial(player_);
    mobiles_.pushBack(player_);
}

CWorld::~CWorld() {
    // Lets destroy remove the player too, and lets destroy gather the player when it is held. The
    // serial objects go first, then what is left in the world list such as land and statics, then
    // multi parts.
    tearingDown_ = true;
    clearPreview();
    while (CWorldObject* o = serials_.head()) destroy(o);
    while (CWorldObject* o = world_.head()) destroy(o);
    while (CWorldObject* o = multiParts_.head()) destroy(o);
}

void CWorld::setPlayerSerial(Serial s) {
    auto it = bySerial_.find(player_->serial);
    // The old mapping is erased only if it still points at the player.
    if (it != bySerial_.end() && it->second == player_) bySerial_.erase(it);
    // A stale object holding the new serial would be a duplicate: drop it.
    if (CItem* other = find(s); other && other != player_) destroy(other);
    player_->serial = s;
    bySerial_[s] = player_;
}

// ---------------------------------------------------------------------------
// Finding

CItem* CWorld::find(Serial s) const {
    auto it = bySerial_.find(s);
    return it == bySerial_.end() ? nullptr : it->second;
}

CMobile* CWorld::attackTarget() const {
    if (player_->attackTarget == kNoSerial) return nullptr;
    CItem* t = find(player_->attackTarget);
    return t && t->isMobile() ? static_cast<CMobile*>(t) : nullptr;
}

// Returns the item itself when it has no parent, and nullptr when the parent chain is broken.
CItem* CWorld::outermostHolder(CItem& item) const {
    CItem* cur = &item;
    // A chain can never be longer than the number of objects; a longer walk
    // means the links are broken, and it stops rather than loops.
    size_t limit = serials_.size() + 1;
    while (cur->parent) {
        if (limit-- == 0) return nullptr;
        cur = cur->parent;
    }
    return cur;
}

// The uint16_t casts give a negative cell the same key as its stored wrapped value, e.g. -1 and
// 65535.
const std::vector<CWorldObject*>* CWorld::objectsAt(int x, int y) const {
    auto it = cells_.find(cellKey(uint16_t(x), uint16_t(y)));
    return it == cells_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// Creating and destroying

void CWorld::linkSerial(CItem* item) {
    serials_.pushBack(item);
    // An existing entry for the same serial is overwritten.
    bySerial_[item->serial] = item;
}

// The map entry goes only if it points at this item, so an object whose serial now belongs to
// another keeps that other's entry.
void CWorld::unlinkFromSerialList(CItem* item) {
    serials_.remove(item);
    auto it = bySerial_.find(item->serial);
    if (it != bySerial_.end() && it->second == item) bySerial_.erase(it);
}

// Statics come from a pool and get no serial, so find never returns them.
CWorldObject* CWorld::createStatic(Graphic g, Hue hue) {
    CWorldObject* o = staticPool_.create();
    if (!o) return nullptr;
    o->graphic = g;
    o->hue = hue;
    return o;
}

// A serial already in use gives nullptr. Non-item serials make mobiles; for items the kind comes
// from the graphic, then from the tile flags of graphic + increment.
CItem* CWorld::createItem(Serial s, Graphic g, uint8_t increment) {
    if (find(s)) return nullptr;
    CItem* item = nullptr;
    if (!isItemSerial(s)) {
        CMobile* m = new (std::nothrow) CMobile(s);
        if (!m) return nullptr;
        mobiles_.pushBack(m);
        item = m;
    } else if (g >= kMultiGraphicBase) {
        item = itemPool_.create(s);  // multis never look up tile data
    } else if (g == kCorpseGraphic) {
        item = new (std::nothrow) CCorpse(s);
    } else {
        uint32_t flags = staticTileOf(tiles_, uint32_t(g) + increment).flags;
        if (flags & TileFlag::MapItem)
            item = new (std::nothrow) CMapItem(s);
        else if (flags & TileFlag::Container)
            item = new (std::nothrow) CContainer(s);
        else
            item = itemPool_.create(s);
    }
    if (!item) return nullptr;
    item->graphic = g;
    item->increment = increment;
    linkSerial(item);
    return item;
}

// Only for new item serials; only the Container flag is checked, so a worn item never becomes a
// map item or a corpse.
CItem* CWorld::createEquipItem(Serial s, Graphic g, uint8_t increment) {
    if (find(s) || !isItemSerial(s)) return nullptr;
    CItem* item = nullptr;
    if (g < kMultiGraphicBase && (staticTileOf(tiles_, uint32_t(g) + increment).flags & TileFlag::Container))
        item = new (std::nothrow) CContainer(s);
    else
        item = itemPool_.create(s);
    if (!item) return nullptr;
    item->graphic = g;
    item->increment = increment;
    linkSerial(item);
    return item;
}

// The player is only destroyed during teardown.
void CWorld::destroy(CWorldObject* obj) {
    if (!obj || (obj == player_ && !tearingDown_)) return;
    // Gather the object and everything it holds without recursion (a peer can
    // nest containers deeply), then destroy holders after what they hold.
    std::vector<CWorldObject*> order{obj};
    for (size_t i = 0; i < order.size(); ++i) {
        CWorldObject* o = order[i];
        if (!o->isContainer()) continue;
        auto* c = static_cast<CContainer*>(o);
        c->contents.forEach([&](CWorldObject* child) {
            if (child != player_ || tearingDown_) order.push_back(child);
        });
        if (o->isMobile()) {
            for (CItem* worn : static_cast<CMobile*>(o)->layers)
                if (worn && worn != player_) order.push_back(worn);
        }
    }
    // Walking order backwards destroys the deepest first: for a bag holding a pouch holding a
    // coin, order is bag, pouch, coin and they go coin, pouch, bag.
    for (size_t i = order.size(); i-- > 0;) destroyOne(order[i]);
}

void CWorld::destroyOne(CWorldObject* obj) {
    // Unplacing first takes the object out of its cell, the draw order and its holder, while its
    // location still tells where it lies.
    unplace(*obj);
    obj->texts.clear();
    light_.remove(obj);
    faint_.remove(obj);
    animated_.remove(obj);
    multiParts_.remove(obj);
    if (obj->isItem()) {
        auto* item = static_cast<CItem*>(obj);
        if (obj->isMobile()) {
            auto* m = static_cast<CMobile*>(obj);
            animations_.forget(*m);
            // Anything still linked to it is let go, so nothing points at freed memory.
            for (CItem*& worn : m->layers)
                if (worn) {
                    worn->parent = nullptr;
                    worn->location = Location::None;
                    worn = nullptr;
                }
            mobiles_.remove(obj);
        }
        if (obj->isContainer()) {
            auto* c = static_cast<CContainer*>(obj);
            c->contents.forEach([&](CWorldObject* child) {
                static_cast<CItem*>(child)->parent = nullptr;
                child->location = Location::None;
            });
            c->contents.clear();
        }
        unlinkFromSerialList(item);
        if (obj->isMobile()) {
            // A copy: a listener may end its own subscription (or another's) while told.
            auto listeners = mobileGone_->entries;
            for (const auto& [id, tell] : listeners)
                if (std::any_of(mobileGone_->entries.begin(), mobileGone_->entries.end(),
                                [id = id](const auto& e) { return e.first == id; }))
                    tell(item->serial);
        }
        host_.objectDestroyed(*item);
    }
    // Clears the pointer before release so nothing reads a freed player.
    if (obj == player_) player_ = nullptr;
    obj->release(*this);
}

// The worn items and the contents of the player go first, then every top-level serial object, then
// what is still in the world list, then multi parts; held items fall with their holders.
void CWorld::clearForEntry() {
    // Everything but the player goes, including what it wears and carries:
    // the server sends it all again after entry.
    for (CItem*& worn : player_->layers)
        if (worn) destroy(worn);
    while (CWorldObject* o = player_->contents.head()) destroy(o);
    std::vector<CWorldObject*> rest;
    serials_.forEach([&](CWorldObject* o) {
        if (o != player_ && !static_cast<CItem*>(o)->parent) rest.push_back(o);
    });
    for (CWorldObject* o : rest) destroy(o);
    rest.clear();
    world_.forEach([&](CWorldObject* o) {
        if (o != player_) rest.push_back(o);
    });
    for (CWorldObject* o : rest) destroy(o);
    while (CWorldObject* o = multiParts_.head()) destroy(o);
    // The player stays in the store and in the mobile list but is no longer placed.
    unplace(*player_);
    // The item in hand is gone with the rest, and so is the window dragging it.
    if (held.dragWindow != kNoWindow) host_.destroyWindow(held.dragWindow);
    held = HeldItem{};
    pendingPickUpWindow = kNoWindow;
}

// Returns true when the object was destroyed; the player and objects marked keep never are.
bool CWorld::releaseIfFar(CItem* obj) {
    if (!obj || obj == player_ || obj->keep()) return false;
    if (within(*obj, kVisibleRange)) return false;
    destroy(obj);
    return true;
}

CItem* CWorld::updateObject(const ObjectUpdate& u) {
    // An update for the player's own serial changes nothing and returns the player.
    if (u.serial == player_->serial) return player_;
    uint16_t x = u.x, y = u.y;
    wrapNearPlayer(x, y);

    CItem* item = find(u.serial);
    if (item && item->isMobile()) return updateMobile(*static_cast<CMobile*>(item), u, x, y);
    if (item) {
        // A multi stays placed so it can be moved below without leaving its lists; any other item
        // is unplaced before it is placed again.
        if (!item->multi) unplace(*item);
    } else {
        item = createItem(u.serial, u.graphic, u.increment);
        if (!item) return nullptr;
        if (item->isMobile()) {
            auto* m = static_cast<CMobile*>(item);
            // facing packs the direction in its low 3 bits and running in bit 0x80; bit 0x40 of
            // flags is war mode.
            m->facing = u.facing & 7;
            m->running = (u.facing & 0x80) != 0;
            m->hue = u.hue;
            m->flags = u.flags;
            m->warMode = (u.flags & 0x40) != 0;
            m->lastUpdate = host_.ticks();
            place(*m, x, y, u.z);
            return releaseIfFar(m) ? nullptr : m;
        }
        // Marks the item so its pending overhead texts are reattached once it is placed.
        item->isNew = true;
    }

    item->increment = u.increment;
    item->facing = u.facing;
    item->amount = u.amount;
    item->flags = u.flags;
    item->hue = u.hue;
    if (u.graphic >= kMultiGraphicBase) {
        // A new multi gets graphic 1; an existing multi keeps its graphic.
        if (!item->multi) item->graphic = item->isNew ? 1 : item->graphic;
        item->multi = true;
        // Example: an update with graphic kMultiGraphicBase + 18 gives multi number 18.
        item->multiNumber = uint16_t(u.graphic - kMultiGraphicBase);
        if (item->location == Location::World)
            moveObject(*item, x, y, u.z);
        else
            place(*item, x, y, u.z);
        host_.buildMulti(*item, item->multiNumber);
    } else {
        item->multi = false;
        item->graphic = u.graphic;
        place(*item, x, y, u.z);
    }
    if (item->isNew) {
        item->isNew = false;
        reattachTexts(*item);
    }
    return releaseIfFar(item) ? nullptr : item;
}

CItem* CWorld::updateMobile(CMobile& m, const ObjectUpdate& u, uint16_t x, uint16_t y) {
    m.lastUpdate = host_.ticks();
    // Keeps the direction bits and the running bit, dropping the others.
    uint8_t facing = (u.facing & 7) | (u.facing & 0x80);
    m.hue = u.hue;
    // A mobile not yet in the world is placed at once; one already placed moves only through its
    // step queue.
    if (m.location != Location::World) {
        m.graphic = u.graphic;
        m.facing = facing & 7;
        m.running = (facing & 0x80) != 0;
        m.flags = u.flags;
        m.warMode = (u.flags & 0x40) != 0;
        place(m, x, y, u.z);
    } else if (m.steps.count >= kStepQueueSize) {
        // It is too far behind: jump to the newest state.
        m.droppingQueue = true;
        host_.removeFromDrawOrder(m);
        moveObject(m, x, y, u.z);
        m.graphic = u.graphic;
        m.facing = facing & 7;
        m.running = (facing & 0x80) != 0;
        m.flags = u.flags;
        m.warMode = (u.flags & 0x40) != 0;
        m.steps.count = 0;
        host_.addToDrawOrder(m);
        m.droppingQueue = false;
    } else {
        StepEntry e{x, y, u.z, u.graphic, facing, u.flags};
        StepEntry last;
        if (m.steps.count > 0)
            last = m.steps.entries[m.steps.count - 1];
        else
            last = StepEntry{m.x, m.y, int8_t(m.z), m.graphic,
                             uint8_t((m.facing & 7) | (m.running ? 0x80 : 0)), m.flags};
        // A step is queued only when it differs from the last queued step, or from the current
        // state when the queue is empty.
        if (!(e == last)) m.steps.entries[m.steps.count++] = e;
    }
    // Told for the followed mobile on every update, queued or not.
    if (player_->following && player_->followed == m.serial) host_.followedMobileUpdated(m);
    return releaseIfFar(&m) ? nullptr : &m;
}

// ---------------------------------------------------------------------------
// Placing

void CWorld::cellAdd(CWorldObject* obj) { cells_[cellKey(obj->x, obj->y)].push_back(obj); }

// An emptied cell is erased, so objectsAt returns nullptr for it rather than an empty list.
void CWorld::cellRemove(CWorldObject* obj) {
    auto it = cells_.find(cellKey(obj->x, obj->y));
    if (it == cells_.end()) return;
    auto& v = it->second;
    auto pos = std::find(v.begin(), v.end(), obj);
    if (pos != v.end()) v.erase(pos);
    if (v.empty()) cells_.erase(it);
}

// The inLightList flag makes join and leave each act once, and the host is told only on a real
// change.
void CWorld::joinLight(CWorldObject& obj) {
    if (obj.inLightList) return;
    light_.pushBack(&obj);
    obj.inLightList = true;
    host_.lightListChanged(obj);
}

void CWorld::leaveLight(CWorldObject& obj) {
    if (!obj.inLightList) return;
    light_.remove(&obj);
    obj.inLightList = false;
    host_.lightListChanged(obj);
}

namespace {
// An object's own light counts while it is in the world or worn (not the
// item on the cursor, not what lies in a container), light source or not:
// a personal light on the player brightens the night.
bool lightCounts(const CWorldObject& obj) {
    if (!obj.isItem()) return false;
    if (obj.location == Location::World) return true;
    return obj.location == Location::Worn && static_cast<const CItem&>(obj).layer != kCursorLayer;
}
}  // namespace

// sign is +1 when the object is placed or worn and -1 when it is unplaced; unplace calls this
// before clearing the location, since lightCounts reads it.
void CWorld::addOwnLight(CWorldObject& obj, int sign) {
    if (!lightCounts(obj)) return;
    int32_t level = static_cast<CItem&>(obj).lightLevel;
    if (level == 0) return;
    lightSum += sign * level;
    host_.relight();
}

// allLists is false for worn items, which only join the light list; animated objects go to the
// front of their list.
void CWorld::joinSideLists(CWorldObject& obj, bool allLists) {
    uint32_t flags = obj.tileFlags(tiles_);
    if (allLists && (flags & TileFlag::Animated)) animated_.pushFront(&obj);
    if (allLists && (flags & TileFlag::Faint)) faint_.pushBack(&obj);
    if (flags & TileFlag::LightSource) joinLight(obj);
}

void CWorld::leaveSideLists(CWorldObject& obj) {
    animated_.remove(&obj);
    faint_.remove(&obj);
    leaveLight(obj);
}

// Unplacing first keeps the object from being in two locations or in its lists twice.
void CWorld::place(CWorldObject& obj, uint16_t x, uint16_t y, int16_t z) {
    if (obj.location != Location::None) unplace(obj);
    obj.x = x;
    obj.y = y;
    obj.z = z;
    world_.pushBack(&obj);
    obj.location = Location::World;
    cellAdd(&obj);
    host_.addToDrawOrder(obj);
    joinSideLists(obj, true);
    addOwnLight(obj, +1);
}

// Only the cell index follows the move; the draw order and side lists are left as they are, and an
// object not in the world just gets new coordinates.
void CWorld::moveObject(CWorldObject& obj, uint16_t x, uint16_t y, int16_t z) {
    if (obj.location == Location::World) cellRemove(&obj);
    obj.x = x;
    obj.y = y;
    obj.z = z;
    if (obj.location == Location::World) cellAdd(&obj);
}

namespace {
// True when `holder` is `obj` or is held (directly or further out) by it.
bool heldBy(const CItem* holder, const CItem* obj, size_t limit) {
    // Running out of the limit counts as held, so a broken chain refuses the move.
    for (const CItem* h = holder; h; h = h->parent) {
        if (h == obj || limit-- == 0) return true;
    }
    return false;
}

void updateMobileFlags(CMobile& m) {
    // Armed means layer 1 or 2 holds an item.
    m.armed = m.layers[1] || m.layers[2];
    m.mounted = m.layers[kMountLayer] != nullptr;
}
}  // namespace

// Returns false and leaves the object as it was when the move is refused.
bool CWorld::putIntoContainer(CItem& obj, CContainer& container, uint16_t x, uint16_t y) {
    // A mobile is never held, and a container can never end up inside itself.
    if (obj.isMobile() || heldBy(&container, &obj, serials_.size() + 1)) return false;
    if (obj.location != Location::None) unplace(obj);
    obj.x = x;
    obj.y = y;
    obj.z = 0;
    CWorldObject* before = container.contents.head();
    // Contents of a container with graphic 11000 stay in ascending x, and with graphic 3834 in
    // ascending amount; e.g. x values 3 and 7 take a new x of 5 between them. Any other container
    // puts the item at the head.
    if (container.graphic == 11000) {
        while (before && before->x < x) before = container.contents.next(before);
    } else if (container.graphic == 3834) {
        while (before && before->amount < obj.amount) before = container.contents.next(before);
    }
    container.contents.insertBefore(before, &obj);
    obj.parent = &container;
    obj.location = Location::Container;
    if (container.openWindow != kNoWindow) host_.containerChildAdded(container.openWindow, obj);
    if (container.graphic == 11000) host_.refreshSpellbooks(container);
    return true;
}

bool CWorld::equip(CItem& obj, CMobile& mobile, int layer) {
    // Layers outside 0..kMobileLayers - 1 are refused.
    if (layer < 0 || layer >= kMobileLayers) return false;
    if (obj.isMobile() || heldBy(&mobile, &obj, serials_.size() + 1)) return false;
    if (obj.location != Location::None) unplace(obj);
    // Whatever wore the layer before is taken off (it stays in the store).
    if (CItem* old = mobile.layers[layer]; old && old != &obj) unplace(*old);
    obj.layer = uint8_t(layer);
    obj.parent = &mobile;
    obj.location = Location::Worn;
    mobile.layers[layer] = &obj;
    updateMobileFlags(mobile);
    // An item on the cursor layer joins no side list and causes no paperdoll refresh; lightCounts
    // also leaves its light out.
    if (layer != kCursorLayer) {
        joinSideLists(obj, false);
        host_.refreshPaperdolls(mobile);
    }
    addOwnLight(obj, +1);
    return true;
}

void CWorld::unplace(CWorldObject& obj) {
    // Subtracts the object's light while its location still counts it.
    addOwnLight(obj, -1);
    switch (obj.location) {
    case Location::World:
        host_.removeFromDrawOrder(obj);
        cellRemove(&obj);
        world_.remove(&obj);
        break;
    case Location::Container: {
        auto& item = static_cast<CItem&>(obj);
        if (item.parent && item.parent->isContainer()) {
            auto* c = static_cast<CContainer*>(item.parent);
            c->contents.remove(&obj);
            if (c->openWindow != kNoWindow) host_.containerChildRemoved(c->openWindow, item);
            if (c->graphic == 11000) host_.refreshSpellbooks(*c);
        }
        break;
    }
    case Location::Worn: {
        auto& item = static_cast<CItem&>(obj);
        if (item.parent && item.parent->isMobile()) {
            auto* m = static_cast<CMobile*>(item.parent);
            // The layer is cleared only if it still holds this item.
            if (item.layer < kMobileLayers && m->layers[item.layer] == &item) m->layers[item.layer] = nullptr;
            updateMobileFlags(*m);
            host_.refreshPaperdolls(*m);
        }
        break;
    }
    case Location::None:
        break;
    }
    leaveSideLists(obj);
    obj.location = Location::None;
    if (obj.isItem()) {
        auto& item = static_cast<CItem&>(obj);
        item.parent = nullptr;
        if (item.openWindow != kNoWindow) {
            // A container's window is closed through the host, while any other item's window is
            // destroyed.
            if (item.isContainer())
                host_.closeWindow(item.openWindow);
            else
                host_.destroyWindow(item.openWindow);
            item.openWindow = kNoWindow;
        }
        for (WindowId& w : item.extraWindows)
            if (w != kNoWindow) {
                host_.destroyWindow(w);
                w = kNoWindow;
            }
    }
}

// Only the change is added to lightSum, and only while the item's light counts, so the sum stays
// the total of counting items.
void CWorld::setLightLevel(CItem& item, int32_t level) {
    if (level == item.lightLevel) return;
    int32_t old = item.lightLevel;
    item.lightLevel = level;
    if (!lightCounts(item)) return;
    lightSum += level - old;
    host_.relight();
}

// Placed objects move through the cell index; step queues and the previous motion cells of mobiles
// move with them so walking continues across the shift.
void CWorld::shiftAll(int dx, int dy) {
    std::vector<CWorldObject*> placed;
    world_.forEach([&](CWorldObject* o) { placed.push_back(o); });
    for (CWorldObject* o : placed) moveObject(*o, uint16_t(o->x + dx), uint16_t(o->y + dy), o->z);
    mobiles_.forEach([&](CWorldObject* o) {
        auto* m = static_cast<CMobile*>(o);
        for (int i = 0; i < m->steps.count; ++i) {
            m->steps.entries[i].x = uint16_t(m->steps.entries[i].x + dx);
            m->steps.entries[i].y = uint16_t(m->steps.entries[i].y + dy);
        }
        m->motion.prevX = uint16_t(m->motion.prevX + dx);
        m->motion.prevY = uint16_t(m->motion.prevY + dy);
    });
    multiParts_.forEach([&](CWorldObject* o) {
        // Parts that are placed were already moved with the world list.
        if (o->location != Location::World) o->x = uint16_t(o->x + dx), o->y = uint16_t(o->y + dy);
    });
    // An item in hand goes back where it lay if the server refuses it.
    if (held.holding && held.mobile == kNoSerial && held.container == kNoSerial)
        held.x = uint16_t(held.x + dx), held.y = uint16_t(held.y + dy);
}

void CWorld::sweepByDistance() {
    std::vector<CWorldObject*> parts;
    multiParts_.forEach([&](CWorldObject* o) { parts.push_back(o); });
    for (CWorldObject* o : parts) {
        bool near = std::abs(delta16(o->x, player_->x)) <= kVisibleRange &&
                    std::abs(delta16(o->y, player_->y)) <= kVisibleRange;
        if (!near && o->location == Location::World) {
            uint16_t x = o->x, y = o->y;
            // The part leaves the world but keeps its cell, so it can be placed there again once
            // the player comes near.
            unplace(*o);
            o->x = x, o->y = y;
        } else if (near && o->location == Location::None) {
            place(*o, o->x, o->y, o->z);
        }
    }
    std::vector<CWorldObject*> far;
    serials_.forEach([&](CWorldObject* o) {
        auto* item = static_cast<CItem*>(o);
        // Only top-level objects are checked; what they hold goes with them in destroy.
        if (item != player_ && !item->parent && !item->keep() && !within(*item, kVisibleRange)) far.push_back(o);
    });
    for (CWorldObject* o : far) destroy(o);
}

// The animated list is rebuilt from placed objects only; light membership is decided again for
// placed objects and for worn items off the cursor layer.
void CWorld::rebuildAnimatedAndLights() {
    animated_.clear();
    auto visit = [&](CWorldObject* o) {
        uint32_t flags = o->tileFlags(tiles_);
        if (o->location == Location::World && (flags & TileFlag::Animated)) animated_.pushFront(o);
        if (flags & TileFlag::LightSource)
            joinLight(*o);
        else
            leaveLight(*o);
    };
    world_.forEach(visit);
    serials_.forEach([&](CWorldObject* o) {
        if (o->location == Location::Worn && static_cast<CItem*>(o)->layer != kCursorLayer) visit(o);
    });
    host_.relight();
}

void CWorld::containerWindowClosed(CContainer& container) {
    container.openWindow = kNoWindow;
    // A corpse keeps its contents after its window closes; any other container's contents are
    // destroyed.
    if (container.isCorpse()) return;
    std::vector<CWorldObject*> inside;
    container.contents.forEach([&](CWorldObject* o) { inside.push_back(o); });
    for (CWorldObject* o : inside) destroy(o);
}

void CWorld::addMultiPart(CWorldObject& obj) {
    multiParts_.pushBack(&obj);
    // keep stops releaseIfFar and sweepByDistance from destroying the part.
    obj.setKeep(true);
}

// ---------------------------------------------------------------------------
// Distance and sight

void CWorld::wrapNearPlayer(uint16_t& x, uint16_t& y) const {
    int px = player_->x, py = player_->y;
    // Only applies while the player is in the main world.
    if (px >= kMainWorldWidth) return;
    // Example: with the player at x 2 and the object at x kMainWorldWidth - 5, inside the visible
    // range of the east edge, x becomes 65531, read as -5, and the object shows just west of the
    // player.
    if (px < kVisibleRange && x > kMainWorldWidth - kVisibleRange) x = uint16_t(x - kMainWorldWidth);
    else if (px > kMainWorldWidth - kVisibleRange - 1 && x <= kVisibleRange) x = uint16_t(x + kMainWorldWidth);
    if (py < kVisibleRange && y > kMainWorldHeight - kVisibleRange) y = uint16_t(y - kMainWorldHeight);
    else if (py > kMainWorldHeight - kVisibleRange - 1 && y <= kVisibleRange) y = uint16_t(y + kMainWorldHeight);
}

// An item answers for its outermost holder; a mobile with queued steps answers for its newest
// queued step. Returns false for a broken chain or for a holder not in the world, except the
// player.
bool CWorld::effectivePosition(const CWorldObject& obj, int& x, int& y, int& z) const {
    const CWorldObject* at = &obj;
    if (obj.isItem()) {
        CItem* holder = outermostHolder(const_cast<CItem&>(static_cast<const CItem&>(obj)));
        if (!holder) return false;
        at = holder;
    }
    if (at->isMobile()) {
        auto* m = static_cast<const CMobile*>(at);
        if (m->steps.count > 0) {
            const StepEntry& e = m->steps.entries[m->steps.count - 1];
            x = e.x, y = e.y, z = e.z;
            return true;
        }
    }
    if (at->location != Location::World && at != player_) return false;
    x = at->x, y = at->y, z = at->z;
    return true;
}

bool CWorld::within(const CWorldObject& obj, int n) const {
    if (&obj == player_) return true;
    int x, y, z;
    if (!effectivePosition(obj, x, y, z)) return false;
    if (obj.isItem()) {
        CItem* holder = outermostHolder(const_cast<CItem&>(static_cast<const CItem&>(obj)));
        // Anything the player holds, however deep, is always within range.
        if (holder == player_) return true;
    }
    // Distance is the larger of the two wrapped axis differences, not a diagonal length.
    return std::abs(delta16(x, player_->x)) <= n && std::abs(delta16(y, player_->y)) <= n;
}

bool CWorld::lineOfSight(int fx, int fy, int fz, int tx, int ty, int tz, uint32_t mask) const {
    // Example: dx 4 and dy 2 give n 4, steps of one cell in x and half a cell in y; only the three
    // points between the ends are tested.
    int dx = delta16(tx, fx), dy = delta16(ty, fy), dz = tz - fz;
    int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0) return true;
    // Positions are in 16.16 fixed point, so each step adds an exact fraction of a cell.
    int64_t x = int64_t(fx) << 16, y = int64_t(fy) << 16, z = int64_t(fz) << 16;
    int64_t sx = int64_t(dx) * 65536 / n, sy = int64_t(dy) * 65536 / n, sz = int64_t(dz) * 65536 / n;
    // Map statics are read where walking reads them: on the main world's
    // wrapped cell while the player is in the main world.
    bool main = player_->x < kMainWorldWidth;
    for (int i = 1; i < n; ++i) {
        x += sx, y += sy, z += sz;
        int cx = int(x >> 16), cy = int(y >> 16), cz = int(z >> 16);
        // The first thing whose height holds the point decides: statics, then placed objects.
        int found = 0;  // 0: nothing yet, 1: it lets the line pass, 2: it blocks
        if (map_) {
            int mx = int16_t(uint16_t(cx)), my = int16_t(uint16_t(cy));
            if (main) mx = wrapMain(mx, kMainWorldWidth), my = wrapMain(my, kMainWorldHeight);
            map_->forEachStatic(mx, my, [&](const StaticInfo& st) {
                if (found) return;
                StaticTileInfo t = staticTileOf(tiles_, st.graphic);
                // The first static whose height span holds the point decides the whole point:
                // blocking if its flags meet mask, otherwise the line passes there.
                if (st.z <= cz && cz < st.z + t.height) found = (t.flags & mask) ? 2 : 1;
            });
        }
        if (found == 2) return false;
        if (found == 1) continue;
        const auto* here = objectsAt(cx, cy);
        if (!here) continue;
        for (CWorldObject* o : *here) {
            if (o->fromMapStatics()) continue;  // the map's statics were read above
            // Among placed objects the first whose height span holds the point decides, in cell
            // order.
            if (o->z <= cz && cz < o->z + o->height(tiles_)) {
                if (o->tileFlags(tiles_) & mask) return false;
                break;
            }
        }
    }
    return true;
}

bool CWorld::withinReach(CItem& item) const {
    if (!within(item, 3)) return false;
    int x, y, z;
    if (!effectivePosition(item, x, y, z)) return false;
    // The line starts at the player's eye height, 12 above its feet, and only impassable tiles
    // block it.
    return lineOfSight(player_->x, player_->y, player_->z + 12, x, y, z, TileFlag::Impassable);
}

// ---------------------------------------------------------------------------
// Player actions

void CWorld::pickUp(CItem& item, uint16_t amount) {
    if (item.isMobile() || !withinReach(item)) return;
    uint32_t flags = item.tileFlags(tiles_);
    // Without an amount, a stack of more than one opens the stack window instead and nothing is
    // picked up yet.
    if (amount == 0 && item.amount > 1 && (flags & TileFlag::Stackable)) {
        pendingPickUpWindow = host_.openStackWindow(item);
        return;
    }
    HeldItem h;
    h.serial = item.serial;
    h.graphic = item.graphic;
    h.increment = item.increment;
    h.hue = item.hue;
    h.amount = amount ? amount : item.amount;
    h.tileFlags = flags;
    h.x = item.x;
    h.y = item.y;
    h.z = item.z;
    // The source is recorded so the item can be put back if the server refuses: the mobile and
    // layer it was worn on, the container it lay in, or its cell.
    if (item.location == Location::Worn && item.parent && item.parent->isMobile()) {
        auto* m = static_cast<CMobile*>(item.parent);
        for (int l = 1; l < kMobileLayers; ++l)
            if (m->layers[l] == &item) {
                h.mobile = m->serial;
                h.layer = uint8_t(l);
            }
    } else if (item.location == Location::Container && item.parent) {
        h.container = item.parent->serial;
    }
    // The item leaves the local store at once; the held record and the drag window stand for it
    // until the server answers.
    destroy(&item);
    h.holding = true;
    sink_.send(buildPickUpItem(h.serial, h.amount));
    h.dragWindow = host_.createDragWindow(Graphic(h.graphic + h.increment), h.hue, h.amount);
    held = h;
}

void CWorld::sendUse(Serial s) { sink_.send(buildUseObject(s)); }

// A map item with an open window is brought to the front rather than used again.
void CWorld::use(CItem& item) {
    if (item.isMapItem()) {
        if (item.openWindow != kNoWindow)
            host_.bringToFront(item.openWindow);
        else
            sendUse(item.serial);
        return;
    }
    // Kind 0 sends text command 0x2F with the serial in signed decimal; kinds 1 and 2 start a
    // target cursor with the kind.
    int kind = -1;
    switch (item.graphic) {
    case 3827: case 3828: kind = 1; break;
    case 3829: case 3830: case 3833: kind = 0; break;
    case 3831: case 3832: case 899: kind = 2; break;
    default: break;
    }
    if (kind < 0) {
        sendUse(item.serial);
    } else if (kind == 0) {
        sink_.send(buildTextCommand(0x2F, std::to_string(int32_t(item.serial))));
    } else {
        host_.startScrollTarget(kind, item.serial);
    }
}

// Items are named by the server; other objects show a local label built from their tile name.
void CWorld::look(CWorldObject& obj) {
    if (obj.isItem()) {
        sink_.send(buildLookAtObject(static_cast<CItem&>(obj).serial));
        return;
    }
    auto isLabel = [](const OverheadText& t) { return t.isLabel; };
    if (std::any_of(obj.texts.begin(), obj.texts.end(), isLabel)) {
        // The label is still shown, so looking again does nothing.
        if (host_.labelShown(obj)) return;
        // The label's text has gone: its record goes too, so the name can show again.
        obj.texts.erase(std::remove_if(obj.texts.begin(), obj.texts.end(), isLabel), obj.texts.end());
    }
    std::string text = name(obj);
    if ((obj.tileFlags(tiles_) & TileFlag::Stackable) && obj.amount > 1)
        text = std::to_string(obj.amount) + " " + text;
    OverheadText label;
    label.text = text;
    label.hue = 946;
    label.font = 3;
    label.isLabel = true;
    obj.texts.push_back(label);
    host_.showLabel(obj, text, 946, 3, "You see: ");
}

std::string CWorld::name(const CWorldObject& obj) const {
    // Graphics past the tile table give an empty name.
    uint32_t g = obj.lookupGraphic();
    if (g >= kTileGraphicCount) return {};
    std::string raw = tiles_.staticName(uint16_t(g));
    uint32_t flags = tiles_.staticTile(uint16_t(g)).flags;
    bool pile = (flags & TileFlag::Stackable) && obj.amount > 1;
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            out += raw[i];
            continue;
        }
        // Each %...% section holds the pile form before a slash and the single form after it; a
        // section with no closing % runs to the end. Example: "loa%ves/f%" gives "loaves" for a
        // pile and "loaf" otherwise.
        size_t end = raw.find('%', i + 1);
        if (end == std::string::npos) end = raw.size();
        std::string_view section(raw.data() + i + 1, end - i - 1);
        size_t slash = section.find('/');
        std::string_view plural = section.substr(0, slash);
        std::string_view singular = slash == std::string_view::npos ? std::string_view{} : section.substr(slash + 1);
        out += pile ? plural : singular;
        i = end;
    }
    if (!pile) {
        // The article bits only add an article to a single object: "a", "an" or "the".
        switch (flags & TileFlag::ArticleMask) {
        case 0x4000: out = "a " + out; break;
        case 0x8000: out = "an " + out; break;
        case 0xC000: out = "the " + out; break;
        default: break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Overhead texts

void CWorld::rememberTexts(CItem& obj) {
    // Texts move into the pending list with age 0, so they can come back if the same serial
    // returns soon.
    for (OverheadText& t : obj.texts) pending_.push_back(PendingText{obj.serial, std::move(t), 0});
    obj.texts.clear();
}

// Moves every pending text for this serial back onto the object, in the order they were
// remembered.
void CWorld::reattachTexts(CItem& obj) {
    auto it = std::remove_if(pending_.begin(), pending_.end(), [&](PendingText& p) {
        if (p.serial != obj.serial) return false;
        obj.texts.push_back(std::move(p.text));
        return true;
    });
    pending_.erase(it, pending_.end());
}

void CWorld::agePendingTexts() {
    for (PendingText& p : pending_) ++p.age;
    // A pending text is dropped once it has been aged five times.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [](const PendingText& p) { return p.age >= 5; }),
                   pending_.end());
}

void CWorld::destroyAllTexts() {
    world_.forEach([](CWorldObject* o) { o->texts.clear(); });
    serials_.forEach([](CWorldObject* o) { o->texts.clear(); });
    pending_.clear();
}

// ---------------------------------------------------------------------------
// Multi preview

CMultiPart* CWorld::addPreviewPart(Graphic g, uint16_t x, uint16_t y, int16_t z) {
    // Preview parts are kept apart from the world: they have no serial and are never placed or in
    // any list.
    auto* p = new (std::nothrow) CMultiPart;
    if (!p) return nullptr;
    p->graphic = g;
    p->x = x;
    p->y = y;
    p->z = z;
    preview_.push_back(p);
    return p;
}

void CWorld::clearPreview() {
    // Each part is released to the world here; the destructor calls this first.
    for (CMultiPart* p : preview_) p->release(*this);
    preview_.clear();
}

}  // namespace ks::world
