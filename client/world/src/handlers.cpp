/*
 * Decodes the world messages from the server, applies them to CWorld, tells the host of each
 * change it must show, and sends requests back through sink_. Most handlers first position the
 * reader with begin, read all their fields, and return untouched when the reader reports it ran
 * short. The player is recognised by serial before any store lookup. The shared state holds the
 * open sequence, map bounds, pending name request and death. While a sequence is open, animations,
 * located sounds and some effects are recorded and then replayed when it closes.
 * registerWorldHandlers binds each message id to its member.
 */
#include "world/handlers.h"

#include "net/builders.h"

namespace ks::world {

namespace {

// Every system line these handlers show uses hue 0 and font 3.
constexpr Hue kSystemHue = 0;
constexpr uint16_t kSystemFont = 3;
constexpr size_t kPaperdollTitleLength = 60;
constexpr uint8_t kPaperdollWarFlag = 0x40;

// Positions the reader on the first field.
void begin(ByteReader& m, bool variable) {
    // Skips the id byte, and for a variable-length message also the two-byte length word after it.
    m.seek(0);
    m.skip(variable ? 3 : 1);
}

}  // namespace

// The player is matched by serial first. Any other serial yields a mobile only when the store
// holds it as one, so items and unknown serials give null.
CMobile* CWorldHandlers::knownMobile(Serial s) {
    if (world_.isPlayerSerial(s)) return &world_.player();
    CItem* o = world_.find(s);
    return o && o->isMobile() ? static_cast<CMobile*>(o) : nullptr;
}

void CWorldHandlers::requestName(Serial serial) {
    // Kept until a 0x98 answer arrives; mobileName clears it whichever serial answers.
    state.pendingNameRequest = serial;
    sink_.send(buildNameRequest(serial));
}

// ---------------------------------------------------------------------------
// Object and mobile state

void CWorldHandlers::objectUpdate(ByteReader& m) {
    // Facing comes before z in this message, the reverse of the 0x77 and 0x78 head read by
    // readMobileFields.
    begin(m, false);
    ObjectUpdate u;
    u.serial = m.u32be();
    u.graphic = m.u16be();
    u.increment = m.u8();
    u.amount = m.u16be();
    u.x = m.u16be();
    u.y = m.u16be();
    u.facing = m.u8();
    u.z = m.i8();
    u.hue = m.u16be();
    u.flags = m.u8();
    // The player's own position never comes from here: 0x20 and 0x1B place the player.
    if (!m.ok() || world_.isPlayerSerial(u.serial)) return;
    world_.updateObject(u);
}

namespace {
// serial, body, x, y, z, facing, hue, flags: the head of messages 0x77 and 0x78.
ObjectUpdate readMobileFields(ByteReader& m) {
    // Increment and amount are not in this head and stay 0.
    ObjectUpdate u;
    u.serial = m.u32be();
    u.graphic = m.u16be();
    u.x = m.u16be();
    u.y = m.u16be();
    u.z = m.i8();
    u.facing = m.u8();
    u.hue = m.u16be();
    u.flags = m.u8();
    return u;
}
}  // namespace

void CWorldHandlers::mobileMoved(ByteReader& m) {
    begin(m, false);
    ObjectUpdate u = readMobileFields(m);
    if (!m.ok()) return;
    // A mobile that moves without being known means the store is out of step, so a resync is asked
    // for. The update is still applied, which lets updateObject create the mobile, and
    // playerUpdate clears the flag.
    if (!world_.isPlayerSerial(u.serial) && !world_.find(u.serial)) {
        sink_.send(buildResyncRequest());
        state.resyncRequested = true;
    }
    if (world_.isPlayerSerial(u.serial)) return;
    world_.updateObject(u);
}

void CWorldHandlers::equipListed(CMobile& mobile, Serial serial, Graphic graphic, uint8_t increment, uint8_t layer,
                                 Hue hue, bool updateGraphic) {
    // Only items are worn, never the player or another mobile, and only on a real layer.
    if (!isItemSerial(serial) || world_.isPlayerSerial(serial) || layer >= kMobileLayers) return;
    // An item already known is taken off its holder and then re-equipped. Its graphic changes only
    // when the caller asks for it, which is the player's 0x2E.
    CItem* item = world_.find(serial);
    bool created = false;
    if (item) {
        if (item->isMobile()) return;
        world_.unplace(*item);
        if (updateGraphic) {
            item->graphic = graphic;
            item->increment = increment;
        }
    } else {
        item = world_.createEquipItem(serial, graphic, increment);
        if (!item) return;
        created = true;
    }
    item->hue = hue;
    if (!world_.equip(*item, mobile, layer)) {
        // A newly made item that cannot be worn is destroyed so it does not stay in the store
        // unplaced.
        if (created) world_.destroy(item);
        return;
    }
    // Only a freshly created object gets back the overhead texts saved when its serial was last
    // deleted.
    if (created) world_.reattachTexts(*item);
}

void CWorldHandlers::mobileWithEquipment(ByteReader& m) {
    begin(m, true);
    ObjectUpdate u = readMobileFields(m);
    if (!m.ok()) return;
    // For the player only the equipment list is used; the head's body, position and hue are not
    // applied.
    CMobile* mobile = nullptr;
    if (world_.isPlayerSerial(u.serial)) {
        mobile = &world_.player();
    } else {
        CItem* o = world_.updateObject(u);
        if (o && o->isMobile()) mobile = static_cast<CMobile*>(o);
    }
    // The mobile leaves the draw order once for the whole list and returns after it, rather than
    // once per item.
    if (mobile) host_.removeFromDrawOrder(*mobile);
    // The list is read to its end whether or not a mobile resulted.
    for (;;) {
        Serial s = m.u32be();
        if (!m.ok() || s == 0) break;
        uint16_t g = m.u16be();
        uint8_t layer = m.u8();
        Hue hue = 0;
        // A set top bit in the graphic word means a hue word follows: 0x8123 reads a hue and
        // leaves graphic 0x0123. Listed items carry no increment, so 0 is passed.
        if (g & 0x8000) {
            hue = m.u16be();
            g &= 0x7FFF;
        }
        if (!m.ok()) break;
        if (mobile) equipListed(*mobile, s, g, 0, layer, hue, false);
    }
    if (mobile) host_.addToDrawOrder(*mobile);
}

void CWorldHandlers::deleteObject(ByteReader& m) {
    begin(m, false);
    Serial s = m.u32be();
    if (!m.ok() || world_.isPlayerSerial(s)) return;
    CItem* o = world_.find(s);
    if (!o || o == &world_.player()) return;
    // Deleting what sits on the player's cursor layer also empties the hand, so a later refusal
    // does not recreate it.
    if (world_.player().layers[kCursorLayer] == o) world_.held.holding = false;
    // Texts are saved before the object goes, so that a re-created object with the same serial can
    // show them again through reattachTexts.
    world_.rememberTexts(*o);
    world_.destroy(o);
}

void CWorldHandlers::playerUpdate(ByteReader& m) {
    begin(m, false);
    Serial s = m.u32be();
    Graphic body = m.u16be();
    m.u8();
    Hue hue = m.u16be();
    uint8_t flags = m.u8();
    uint16_t x = m.u16be(), y = m.u16be();
    uint16_t region = m.u16be();
    uint8_t facing = m.u8();
    int8_t z = m.i8();
    if (!m.ok()) return;
    if (!world_.isPlayerSerial(s)) {
        // A peer can send this as often as it likes: say it once.
        if (!state.zChangeBoxShown) {
            state.zChangeBoxShown = true;
            host_.messageBox("Error", "Z change received for non-player object");
        }
        return;
    }
    CPlayer& p = world_.player();
    host_.resetWalker();
    host_.recentreMap(x, y, z, region);
    host_.removeFromDrawOrder(p);
    // A player already in the world is moved between cells; otherwise it is placed first.
    if (p.location == Location::World)
        world_.moveObject(p, x, y, z);
    else
        world_.place(p, x, y, z);
    p.graphic = body;
    // The low three bits are the direction and 0x80 marks running: 0x84 gives facing 4, running.
    p.facing = facing & 7;
    p.running = (facing & 0x80) != 0;
    p.walkZ = z;
    host_.resetWalker();
    host_.addToDrawOrder(p);
    p.hue = hue;
    p.flags = flags;
    // Bit 0x40 of the flags is war mode.
    p.warMode = (flags & 0x40) != 0;
    // Any player update answers an earlier resync request.
    state.resyncRequested = false;
}

void CWorldHandlers::enterWorld(ByteReader& m) {
    begin(m, false);
    Serial s = m.u32be();
    m.u32be();
    Graphic body = m.u16be();
    uint16_t x = m.u16be(), y = m.u16be();
    // Z arrives as a 16-bit word and only its low byte is kept, as a signed value: 0xFFF6 becomes
    // -10.
    int8_t z = int8_t(m.u16be());
    uint8_t facing = m.u8();
    uint8_t region = m.u8();
    m.u32be();
    uint16_t bounds[4];
    for (uint16_t& b : bounds) b = m.u16be();
    if (!m.ok()) return;

    host_.closeWaitingWindow();
    for (int i = 0; i < 4; ++i) state.bounds[i] = bounds[i];
    host_.setMapBounds(state.bounds);
    // Every object but the player is released before the new serial is set and placed, so nothing
    // held before entry stays.
    world_.clearForEntry();
    world_.setPlayerSerial(s);
    CPlayer& p = world_.player();
    p.graphic = body;
    host_.clearMapCache();
    p.facing = facing & 7;
    p.running = (facing & 0x80) != 0;
    p.walkZ = z;
    world_.place(p, x, y, z);
    host_.recentreMap(x, y, z, region);
    host_.resetWalker();
    state.zRequest = false;
    // The name the login windows held becomes the window title.
    std::string name = host_.closeLoginWindows();
    host_.setTitle(name);
    host_.deleteRelayConnection();
    host_.systemText("Welcome to Elvara Online!", kSystemHue, kSystemFont);
    state.inWorld = true;
    host_.setInWorld(true);
    host_.startWorldView();
}

void CWorldHandlers::regionChange(ByteReader& m) {
    begin(m, false);
    // Six leading bytes are skipped; the region and the four bounds follow.
    m.skip(6);
    uint8_t region = m.u8();
    uint16_t bounds[4];
    for (uint16_t& b : bounds) b = m.u16be();
    if (!m.ok()) return;
    for (int i = 0; i < 4; ++i) state.bounds[i] = bounds[i];
    host_.setMapBounds(state.bounds);
    host_.switchRegion(region);
    state.inWorld = true;
    host_.setInWorld(true);
}

void CWorldHandlers::mobileVitals(ByteReader& m) {
    begin(m, false);
    Serial s = m.u32be();
    uint16_t v[6];
    for (uint16_t& x : v) x = m.u16be();
    if (!m.ok()) return;
    CMobile* mob = knownMobile(s);
    if (!mob) return;
    if (mob->isPlayer()) {
        auto& p = static_cast<CPlayer&>(*mob);
        // The six words are three current/maximum pairs: {50, 60, 20, 25, 80, 80} gives bars
        // {50,60}, {20,25} and {80,80}. Only the player stores them; the host hears of any known
        // mobile.
        for (int i = 0; i < 3; ++i) p.bars[i] = {v[2 * i], v[2 * i + 1]};
    }
    host_.vitalsChanged(*mob, v);
}

void CWorldHandlers::mobileStatus(ByteReader& m) {
    begin(m, true);
    StatusRecord r;
    r.serial = m.u32be();
    r.name = m.fixedString(kStatusNameField);
    // The name is read from a fixed-width field and then cut to kStatusNameLimit characters.
    if (r.name.size() > kStatusNameLimit) r.name.resize(kStatusNameLimit);
    r.bar1Current = m.u16be();
    r.bar1Maximum = m.u16be();
    r.editable = m.u8();
    r.detail = m.u8();
    // A nonzero detail byte brings the extended block; without it those fields keep their defaults
    // in r.
    if (r.detail) {
        r.sex = m.u8();
        for (uint16_t& v : r.values) v = m.u16be();
        r.bar3Current = m.u16be();
        r.bar3Maximum = m.u16be();
        r.bar2Current = m.u16be();
        r.bar2Maximum = m.u16be();
        r.bigValue = m.u32be();
        for (uint16_t& v : r.lastValues) v = m.u16be();
    }
    // The record replaces state.status only when every field was read.
    if (!m.ok()) return;
    state.status = r;
    host_.statusChanged(state.status);
}

void CWorldHandlers::personalLight(ByteReader& m) {
    begin(m, false);
    Serial s = m.u32be();
    int8_t level = m.i8();
    if (!m.ok()) return;
    // The level is signed, and a negative value is passed to setLightLevel as it is.
    CItem* o = world_.isPlayerSerial(s) ? &world_.player() : world_.find(s);
    if (o) world_.setLightLevel(*o, level);
}

void CWorldHandlers::globalLight(ByteReader& m) {
    begin(m, false);
    uint8_t level = m.u8();
    // An unchanged level is ignored, so the host relights only on a real change.
    if (!m.ok() || level == state.globalLight) return;
    state.globalLight = level;
    host_.relight();
}

void CWorldHandlers::gameTime(ByteReader& m) {
    begin(m, false);
    uint8_t h = m.u8(), mi = m.u8(), s = m.u8();
    if (!m.ok()) return;
    state.hour = h, state.minute = mi, state.second = s;
}

void CWorldHandlers::attackTarget(ByteReader& m) {
    begin(m, false);
    Serial s = m.u32be();
    if (!m.ok()) return;
    CItem* o = world_.find(s);
    // A serial that is not a known mobile clears the target rather than keeping a serial with no
    // object.
    world_.player().attackTarget = (o && o->isMobile()) ? s : kNoSerial;
}

void CWorldHandlers::attackCleared(ByteReader&) { world_.player().attackTarget = kNoSerial; }

void CWorldHandlers::warMode(ByteReader& m) {
    begin(m, false);
    uint8_t war = m.u8();
    uint8_t style[3] = {m.u8(), m.u8(), m.u8()};
    if (!m.ok()) return;
    // The style is kept for the war-mode-off request sent on death.
    for (int i = 0; i < 3; ++i) state.fightingStyle[i] = style[i];
    world_.player().warMode = war != 0;
    host_.redraw(world_.player());
    host_.warModeChanged(war != 0);
}

void CWorldHandlers::mobileName(ByteReader& m) {
    begin(m, true);
    Serial s = m.u32be();
    // The name is a 30-byte fixed field.
    std::string name = m.fixedString(30);
    if (!m.ok()) return;
    host_.nameAnswered(s, name);
    state.pendingNameRequest = kNoSerial;
}

void CWorldHandlers::startAnimation(const AnimationRequest& a) {
    CMobile* mob = knownMobile(a.serial);
    // The mobile is checked again here because a replay at a sequence's close may come after it is
    // gone.
    if (!mob) return;
    world_.animations().start(*mob, a);
}

void CWorldHandlers::mobileAnimation(ByteReader& m) {
    begin(m, false);
    AnimationRequest a;
    a.serial = m.u32be();
    a.action = m.u16be();
    a.frameCount = m.u16be();
    a.repeatCount = m.u16be();
    a.reverse = m.u8();
    a.repeat = m.u8();
    a.delay = m.u8();
    // An animation for an unknown mobile is neither recorded nor started.
    if (!m.ok() || !knownMobile(a.serial)) return;
    if (state.sequenceOpen)
        record(a);
    else
        startAnimation(a);
}

EffectEnd CWorldHandlers::effectEnd(Serial s, uint16_t x, uint16_t y, int8_t z) {
    EffectEnd e;
    e.serial = s;
    // An end counts as an object only when its serial is a known mobile, the player included; the
    // coordinates are kept either way.
    e.isObject = knownMobile(s) != nullptr;
    e.x = x, e.y = y, e.z = z;
    return e;
}

void CWorldHandlers::dragAnimation(ByteReader& m) {
    begin(m, false);
    DragEffect e;
    uint16_t g = m.u16be();
    uint8_t inc = m.u8();
    m.u16be();
    e.amount = m.u16be();
    Serial ss = m.u32be();
    uint16_t sx = m.u16be(), sy = m.u16be();
    int8_t sz = m.i8();
    Serial ts = m.u32be();
    uint16_t tx = m.u16be(), ty = m.u16be();
    int8_t tz = m.i8();
    if (!m.ok()) return;
    // The drawn graphic is graphic plus increment: 0x0EED with increment 2 shows 0x0EEF.
    e.graphic = uint16_t(g + inc);
    e.source = effectEnd(ss, sx, sy, sz);
    e.target = effectEnd(ts, tx, ty, tz);
    host_.dragEffect(e);
}

void CWorldHandlers::graphicEffect(ByteReader& m) {
    begin(m, false);
    GraphicEffect e;
    e.type = m.u8();
    Serial ss = m.u32be(), ts = m.u32be();
    e.graphic = m.u16be();
    uint16_t sx = m.u16be(), sy = m.u16be();
    int8_t sz = m.i8();
    uint16_t tx = m.u16be(), ty = m.u16be();
    int8_t tz = m.i8();
    for (uint8_t& p : e.params) p = m.u8();
    if (!m.ok()) return;
    e.source = effectEnd(ss, sx, sy, sz);
    e.target = effectEnd(ts, tx, ty, tz);
    // Outside a sequence, every type goes straight to the host without the checks below.
    if (!state.sequenceOpen) {
        host_.graphicEffect(e);
        return;
    }
    // Unknown types, and lightning or attached effects without their
    // mobile, are neither started nor recorded.
    bool needsSource = e.type == 1 || e.type == 3;
    if (e.type > 3 || (needsSource && !e.source.isObject)) return;
    record(e);
}

// ---------------------------------------------------------------------------
// Containers and items in hand

void CWorldHandlers::openWindow(ByteReader& m) {
    begin(m, false);
    Serial s = m.u32be();
    uint16_t id = m.u16be();
    if (!m.ok()) return;
    // With no serial, the gump opens with no owner.
    if (s == kNoSerial) {
        host_.openGump(nullptr, id, false);
        return;
    }
    CItem* owner = world_.isPlayerSerial(s) ? &world_.player() : world_.find(s);
    // Id 0xFFFF is a spellbook. It is rebuilt in place when its container window is open;
    // otherwise it is created, even for a null owner.
    if (id == 0xFFFF) {
        if (owner && owner->isContainer() && owner->openWindow != kNoWindow)
            host_.rebuildSpellbook(owner->openWindow, *owner);
        else
            host_.createSpellbook(owner);
        return;
    }
    if (id == 10 || id == 48) host_.openGump(owner, id, false);
    if (id == 5010 || id == 5011) {
        if (s == 1) host_.openGump(nullptr, id, false);
        if (s == 0) host_.destroyRadar();
    }
    // Ids 500 and 501 open without being kept. Any other id on a container stores the returned
    // window in openWindow, which later redraws and map pins rely on.
    if (id == 500 || id == 501) {
        host_.openGump(owner, id, false);
    } else if (owner && owner->isContainer()) {
        owner->openWindow = host_.openGump(owner, id, true);
    }
}

void CWorldHandlers::paperdoll(ByteReader& m) {
    begin(m, false);
    Serial s = m.u32be();
    std::string title = m.fixedString(kPaperdollTitleLength);
    uint8_t flags = m.u8();
    if (!m.ok()) return;
    // Only a mobile the client knows has a figure to show.
    if (CMobile* mobile = knownMobile(s)) host_.openPaperdoll(*mobile, title, (flags & kPaperdollWarFlag) != 0);
}

bool CWorldHandlers::addContainerEntry(Serial serial, Graphic graphic, uint8_t increment, uint16_t amount,
                                       uint16_t x, uint16_t y, Serial containerSerial, Hue hue) {
    // Only items go into containers; never the player, never a container into itself.
    if (!isItemSerial(serial) || world_.isPlayerSerial(serial) || serial == containerSerial) return false;
    auto findContainer = [&]() -> CContainer* {
        CItem* c = world_.isPlayerSerial(containerSerial) ? &world_.player() : world_.find(containerSerial);
        return c && c->isContainer() ? static_cast<CContainer*>(c) : nullptr;
    };
    // The container is checked before the old object is destroyed, so a refused entry leaves the
    // store untouched.
    if (!findContainer()) return false;
    // An object already holding this serial is destroyed and created again, so its class follows
    // the new graphic.
    if (CItem* old = world_.find(serial)) {
        if (old->isMobile()) return false;
        world_.destroy(old);
    }
    // Releasing the old object also released whatever it held, which may have
    // been the container itself.
    CContainer* container = findContainer();
    if (!container) return false;
    CItem* item = world_.createItem(serial, graphic, increment);
    if (!item) return false;
    item->amount = amount;
    item->hue = hue;
    if (!world_.putIntoContainer(*item, *container, x, y)) {
        world_.destroy(item);
        return false;
    }
    // Texts saved when the serial was deleted come back. releaseIfFar may then release the item at
    // once if it counts as far, and the entry still reports success.
    world_.reattachTexts(*item);
    world_.releaseIfFar(item);
    return true;
}

void CWorldHandlers::addToContainer(ByteReader& m) {
    begin(m, false);
    Serial s = m.u32be();
    Graphic g = m.u16be();
    uint8_t inc = m.u8();
    uint16_t amount = m.u16be();
    uint16_t x = m.u16be(), y = m.u16be();
    Serial c = m.u32be();
    Hue hue = m.u16be();
    if (!m.ok()) return;
    addContainerEntry(s, g, inc, amount, x, y, c, hue);
    state.contentsArriving = false;
}

void CWorldHandlers::containerContents(ByteReader& m) {
    begin(m, true);
    uint16_t count = m.u16be();
    if (!m.ok()) return;
    // Each entry is 19 bytes: serial 4, graphic 2, increment 1, amount 2, x 2, y 2, container 4,
    // hue 2. The loop stops at count or when less than a whole entry remains, so a count larger
    // than the body is cut short.
    constexpr size_t kEntry = 19;
    state.contentsArriving = true;
    Serial last = kNoSerial;
    for (uint16_t i = 0; i < count && m.remaining() >= kEntry; ++i) {
        Serial s = m.u32be();
        Graphic g = m.u16be();
        uint8_t inc = m.u8();
        uint16_t amount = m.u16be();
        uint16_t x = m.u16be(), y = m.u16be();
        Serial c = m.u32be();
        Hue hue = m.u16be();
        // Only the first entry's container is checked for being worn; the rest are taken to share
        // it.
        if (i == 0) {
            // A worn container's contents are arriving: the window layer decides
            // which of the wearer's windows must close first.
            CItem* box = world_.find(c);
            if (box && box->isWorn()) host_.wornContainerRefilling(*box);
        }
        addContainerEntry(s, g, inc, amount, x, y, c, hue);
        last = c;
    }
    // The window of the last entry's container is redrawn once, after all entries rather than
    // after each one.
    if (last != kNoSerial) {
        CItem* box = world_.isPlayerSerial(last) ? &world_.player() : world_.find(last);
        if (box && box->openWindow != kNoWindow) host_.redrawWindow(box->openWindow);
    }
    state.contentsArriving = false;
}

void CWorldHandlers::equipItem(ByteReader& m) {
    begin(m, false);
    Serial s = m.u32be();
    Graphic g = m.u16be();
    uint8_t inc = m.u8();
    uint8_t layer = m.u8();
    Serial ms = m.u32be();
    Hue hue = m.u16be();
    if (!m.ok()) return;
    CMobile* mob = knownMobile(ms);
    if (!mob) return;
    host_.removeFromDrawOrder(*mob);
    // Only the player's items take a new graphic here; for other mobiles a known item keeps its
    // own.
    equipListed(*mob, s, g, inc, layer, hue, mob->isPlayer());
    host_.addToDrawOrder(*mob);
}

void CWorldHandlers::corpseEquipment(ByteReader& m) {
    begin(m, false);
    Serial s = m.u32be();
    Serial items[18];
    for (Serial& i : items) i = m.u32be();
    if (!m.ok()) return;
    CItem* o = world_.find(s);
    if (!o || !o->isCorpse()) return;
    auto* corpse = static_cast<CCorpse*>(o);
    // All 18 serials are stored as read, zeros included, without being checked against the store.
    for (int i = 0; i < 18; ++i) corpse->layers[i] = items[i];
}

void CWorldHandlers::pickUpRefused(ByteReader& m) {
    begin(m, false);
    uint8_t reason = m.u8();
    if (!m.ok()) return;
    HeldItem& h = world_.held;
    // With nothing in hand there is nothing to put back, but the refusal is still shown.
    if (h.holding && isItemSerial(h.serial) && !world_.isPlayerSerial(h.serial) && !world_.find(h.serial)) {
        // The item is put back only when its serial is gone from the store. Its old holder is
        // tried in order: a mobile's layer, then a container, then the world cell.
        CItem* item = world_.createItem(h.serial, h.graphic, h.increment);
        if (item) {
            item->hue = h.hue;
            item->amount = h.amount;
            bool back = false;
            if (h.mobile != kNoSerial) {
                if (CMobile* mob = knownMobile(h.mobile)) back = world_.equip(*item, *mob, h.layer);
            } else if (h.container != kNoSerial) {
                CItem* c = world_.isPlayerSerial(h.container) ? &world_.player() : world_.find(h.container);
                if (c && c->isContainer())
                    back = world_.putIntoContainer(*item, *static_cast<CContainer*>(c), h.x, h.y);
            } else {
                world_.place(*item, h.x, h.y, h.z);
                back = true;
            }
            // Its holder is gone: the server will say where it is.
            if (!back) world_.destroy(item);
        }
    }
    // Whatever happened above, the drag window is closed and the hand emptied.
    if (h.dragWindow != kNoWindow) host_.destroyWindow(h.dragWindow);
    h.dragWindow = kNoWindow;
    h.holding = false;
    host_.systemText(reason == 1 ? "Get object failed.  (steal unsuccessful)" : "Get object failed.", kSystemHue,
                     kSystemFont);
}

void CWorldHandlers::dropCleared(ByteReader& m) {
    begin(m, false);
    // The two words are read only to check the length.
    m.u16be();
    m.u16be();
    if (!m.ok()) return;
    world_.held.holding = false;
}

void CWorldHandlers::dropAccepted(ByteReader&) { world_.held.holding = false; }

void CWorldHandlers::mapPins(ByteReader& m) {
    begin(m, false);
    Serial s = m.u32be();
    uint8_t cmd = m.u8();
    uint8_t pin = m.u8();
    uint16_t x = m.u16be(), y = m.u16be();
    if (!m.ok()) return;
    CItem* o = world_.find(s);
    // Pins change only on a map item whose window is open, since each change ends in a redraw of
    // that window.
    if (!o || !o->isMapItem() || o->openWindow == kNoWindow) return;
    auto& map = static_cast<CMapItem&>(*o);
    auto& pins = map.pins;
    // Pin numbers count from 0; a number past the list changes nothing.
    bool full = pins.size() >= kMaxMapPins;
    switch (cmd) {
    case 1:
        if (full) return;
        pins.push_back({x, y});
        break;
    case 2:
        // Inserting at pin == size appends: with three pins, pin 3 appends and pin 4 is ignored. A
        // full list takes no add or insert.
        if (full || pin > pins.size()) return;
        pins.insert(pins.begin() + pin, MapPin{x, y});
        break;
    case 3:
        if (pin >= pins.size()) return;
        pins[pin] = {x, y};
        break;
    case 4:
        if (pin >= pins.size()) return;
        pins.erase(pins.begin() + pin);
        break;
    case 5: pins.clear(); break;
    // Commands 7 and 8 change no pin and so skip the redraw.
    case 7:
        map.editable = pin == 1;
        host_.setMapEditable(map.openWindow, map.editable);
        return;
    case 8: host_.systemText("Request to edit denied.", kSystemHue, kSystemFont); return;
    default: return;
    }
    host_.redrawWindow(map.openWindow);
}

void CWorldHandlers::openMap(ByteReader& m) {
    begin(m, false);
    Serial s = m.u32be();
    uint16_t art = m.u16be();
    uint16_t corners[4];
    for (uint16_t& c : corners) c = m.u16be();
    uint16_t w = m.u16be(), h = m.u16be();
    if (!m.ok()) return;
    CItem* o = world_.find(s);
    // Only art above 5020 opens a map window; the window id is kept on the item for later pin
    // changes.
    if (!o || !o->isMapItem() || art <= 5020) return;
    o->openWindow = host_.openMapWindow(*o, art, corners, w, h);
}

// ---------------------------------------------------------------------------
// Groups and following

void CWorldHandlers::groupNotice(ByteReader& m) {
    begin(m, false);
    Serial leader = m.u32be(), member = m.u32be();
    if (!m.ok()) return;
    // A leader of 0 carries a code in the member field: 0 and 1 each show a line, and other values
    // show nothing.
    if (leader == 0) {
        if (member == 0) host_.systemText("Illegal group.", kSystemHue, kSystemFont);
        if (member == 1) host_.systemText("Removed from group.", kSystemHue, kSystemFont);
        return;
    }
    // Only a group led by the player is announced.
    if (world_.isPlayerSerial(leader)) host_.systemText("Now grouped.", kSystemHue, kSystemFont);
}

void CWorldHandlers::followNotice(ByteReader& m) {
    begin(m, false);
    Serial follower = m.u32be(), followed = m.u32be();
    if (!m.ok()) return;
    CPlayer& p = world_.player();
    // The stop and the start are checked separately; following is set only when the followed
    // serial is a known object.
    if (follower == 0 || followed == 0) {
        host_.clearLastSpeaker();
        host_.systemText("No longer following.", kSystemHue, kSystemFont);
        p.following = false;
        host_.serverFollowingChanged(false);
    }
    if (world_.find(followed)) {
        host_.systemText("Now following.", kSystemHue, kSystemFont);
        p.following = true;
        p.followed = followed;
        host_.serverFollowingChanged(true);
    }
}

// ---------------------------------------------------------------------------
// Other world messages

void CWorldHandlers::record(const SequenceStep& request) {
    // A sequence the server never closes must not grow without end.
    if (state.sequence.size() < kMaxSequenceRecords) state.sequence.push_back(request);
}

void CWorldHandlers::sequenceBracket(ByteReader& m) {
    begin(m, false);
    uint8_t mode = m.u8();
    if (!m.ok()) return;
    // Mode 0 opens a sequence and clears any leftovers; a second open while one is already open is
    // refused.
    if (mode == 0) {
        if (state.sequenceOpen) {
            host_.debugText("already sequencing!");
            return;
        }
        state.sequenceOpen = true;
        state.sequence.clear();
        return;
    }
    if (!state.sequenceOpen) {
        host_.debugText("not sequencing!");
        return;
    }
    state.sequenceOpen = false;
    state.sequenceMode = mode;
    // The steps are moved out and the member is then cleared, since a moved-from vector is not
    // promised to be empty.
    auto recorded = std::move(state.sequence);
    state.sequence.clear();
    // When the host plays the whole sequence itself, nothing is replayed here; otherwise each step
    // runs in recorded order.
    if (host_.playSequence(recorded, mode)) return;
    for (auto& r : recorded) {
        if (auto* s = std::get_if<SoundRequest>(&r))
            host_.playSound(*s);
        else if (auto* a = std::get_if<AnimationRequest>(&r))
            startAnimation(*a);
        else
            host_.graphicEffect(std::get<GraphicEffect>(r));
    }
}

void CWorldHandlers::deathState(ByteReader& m) {
    begin(m, false);
    uint8_t st = m.u8();
    if (!m.ok()) return;
    // 0 is death and 1 is resurrection; other values change nothing.
    if (st == 0) {
        if (world_.held.dragWindow != kNoWindow) host_.destroyWindow(world_.held.dragWindow);
        world_.held.dragWindow = kNoWindow;
        state.dead = true;
        host_.enterDeadState();
        world_.destroyAllTexts();
        host_.destroyOverheadWindows();
        // On death the server is told war mode is off, with the style kept from the last 0x72.
        sink_.send(buildWarModeRequest(false, state.fightingStyle));
    } else if (st == 1) {
        // The resurrection: speech shows again, or a brought-back player
        // would never hear anyone for the rest of the run.
        state.dead = false;
        host_.closeDeathMenu();
    }
}

void CWorldHandlers::disconnect(ByteReader&) { host_.disconnect(); }

void CWorldHandlers::loginComplete(ByteReader&) { host_.loginComplete(); }

void CWorldHandlers::playSound(ByteReader& m) {
    begin(m, false);
    SoundRequest s;
    s.mode = m.u8();
    s.sound = m.u16be();
    // The word between the sound and x is skipped.
    m.u16be();
    s.x = m.u16be();
    s.y = m.u16be();
    s.z = m.u16be();
    if (!m.ok()) return;
    // An open sequence keeps the sounds played at a place; an ambient change takes effect now.
    if (state.sequenceOpen && s.mode != 0)
        record(s);
    else
        host_.playSound(s);
}

void CWorldHandlers::playMusic(ByteReader& m) {
    begin(m, false);
    uint16_t piece = m.u16be();
    if (m.ok()) host_.playMusic(piece);
}

void CWorldHandlers::weather(ByteReader& m) {
    begin(m, false);
    uint8_t type = m.u8();
    m.u8();
    uint8_t amount = m.u8();
    if (!m.ok()) return;
    host_.weather(type, amount);
}

void CWorldHandlers::targetCursor(ByteReader& m) {
    begin(m, false);
    uint8_t kind = m.u8();
    uint32_t cursor = m.u32be();
    if (!m.ok()) return;
    host_.targetRequest(kind, cursor);
}

void CWorldHandlers::multiPlacementCursor(ByteReader& m) {
    begin(m, false);
    MultiPlacement p;
    p.type = m.u8();
    p.cursorId = m.u32be();
    p.multiId = m.u32be();
    m.u16be();
    p.a = m.u16be();
    p.b = m.u16be();
    p.c = m.i16be();
    for (uint16_t& w : p.words) w = m.u16be();
    if (!m.ok()) return;
    host_.multiPlacement(p);
}

// ---------------------------------------------------------------------------

void registerWorldHandlers(const HandlerRegistrar& reg, CWorldHandlers& h) {
    using Fn = void (CWorldHandlers::*)(ByteReader&);
    static constexpr struct {
        uint8_t id;
        Fn fn;
    } kTable[] = {
        {0x1A, &CWorldHandlers::objectUpdate},      {0x77, &CWorldHandlers::mobileMoved},
        {0x78, &CWorldHandlers::mobileWithEquipment}, {0x1D, &CWorldHandlers::deleteObject},
        {0x20, &CWorldHandlers::playerUpdate},      {0x1B, &CWorldHandlers::enterWorld},
        {0x76, &CWorldHandlers::regionChange},      {0x2D, &CWorldHandlers::mobileVitals},
        {0x11, &CWorldHandlers::mobileStatus},      {0x4E, &CWorldHandlers::personalLight},
        {0x4F, &CWorldHandlers::globalLight},       {0x5B, &CWorldHandlers::gameTime},
        {0x30, &CWorldHandlers::attackTarget},      {0x31, &CWorldHandlers::attackCleared},
        {0x72, &CWorldHandlers::warMode},           {0x98, &CWorldHandlers::mobileName},
        {0x6E, &CWorldHandlers::mobileAnimation},   {0x23, &CWorldHandlers::dragAnimation},
        {0x70, &CWorldHandlers::graphicEffect},     {0x24, &CWorldHandlers::openWindow},
        {0x25, &CWorldHandlers::addToContainer},    {0x3C, &CWorldHandlers::containerContents},
        {0x2E, &CWorldHandlers::equipItem},         {0x89, &CWorldHandlers::corpseEquipment},
        {0x27, &CWorldHandlers::pickUpRefused},     {0x28, &CWorldHandlers::dropCleared},
        {0x29, &CWorldHandlers::dropAccepted},      {0x56, &CWorldHandlers::mapPins},
        {0x90, &CWorldHandlers::openMap},           {0x39, &CWorldHandlers::groupNotice},
        {0x15, &CWorldHandlers::followNotice},      {0x7B, &CWorldHandlers::sequenceBracket},
        {0x2C, &CWorldHandlers::deathState},        {0x26, &CWorldHandlers::disconnect},
        {0x55, &CWorldHandlers::loginComplete},     {0x54, &CWorldHandlers::playSound},
        {0x65, &CWorldHandlers::weather},           {0x6C, &CWorldHandlers::targetCursor},
        {0x99, &CWorldHandlers::multiPlacementCursor}, {0x2F, &CWorldHandlers::ignored},
        {0x1C, &CWorldHandlers::speech},           {0x6D, &CWorldHandlers::playMusic},
        {0x88, &CWorldHandlers::paperdoll},
    };
    for (const auto& e : kTable) {
        Fn fn = e.fn;
        // h is captured by reference and fn by value, so the handlers object must outlive every
        // registered callback.
        reg(e.id, [&h, fn](ByteReader& m) { (h.*fn)(m); });
    }
}

}  // namespace ks::world
