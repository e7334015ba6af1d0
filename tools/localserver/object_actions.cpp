// The game world's answers to what a player does to objects with the mouse:
// look, use, pick up, drop, equip, pull a status bar, answer a target.

#include <optional>
#include <string>

#include "common/bytes.h"
#include "game_world.h"
#include "net/message_ids.h"
#include "net/message_writer.h"
#include "world_messages.h"
#include "worldbuilder/tile_ids.h"

namespace ks::server {

namespace T = wb::tiles;

namespace {

// Reach: a pick-up from at most 2 cells away; a drop as far as the client
// lets the player drop (3 cells).
constexpr int kPickUpRange = 2;
// The checks use "greater than", so an item exactly 3 cells away can still be dropped and one
// exactly 2 cells away picked up.
constexpr int kDropRange = 3;
// A drop that names no place: the item lands here in a container's window.
constexpr uint16_t kNoPosition = 0xFFFF;
// Used by handleDrop for a drop into a container; each coordinate is replaced on its own, so a
// drop naming only y keeps its x.
constexpr uint16_t kContainerSpotX = 60, kContainerSpotY = 80;
// As a drop target it means the ground; in a target answer a serial of 0 or this value, together
// with a missing coordinate, marks the answer as cancelled.
constexpr Serial kGround = 0xFFFFFFFF;
// Labels over looked-at objects: the client's label colour and font.
constexpr Hue kLabelHue = 946;
constexpr uint16_t kLabelFont = 3;
constexpr uint8_t kLabelMode = 6;
// The paperdoll message's flag byte: war mode as in the mobile flags.
constexpr uint8_t kPaperdollWar = kWarFlag;

// Layers nothing can be put on by hand: the cursor, hair, beard, the backpack, the mount.
bool layerTakesItems(uint8_t layer) {
    // Only layers 1 through 24 pass, so layer 0 and any layer above 24 are refused along with
    // hair, beard and backpack; pick-up uses this to keep those worn items on, equip to keep
    // anything off them.
    return layer >= 1 && layer <= 24 && layer != T::kLayerHair && layer != T::kLayerBeard &&
           layer != T::kLayerBackpack;
}

}  // namespace

// Follows parent links while the parent is itself an item, stopping at a ground item (parent 0) or
// at an item held by a serial that is not in items_. The guard caps the walk at 16 steps, so a
// longer chain returns an item that still has a parent.
const GameWorld::Item* GameWorld::outermost(const Item& item) const {
    const Item* at = &item;
    for (size_t guard = 0; at->parent != 0 && guard < 16; ++guard) {
        auto it = items_.find(at->parent);
        if (it == items_.end()) return at;  // held by a mobile or a player
        at = &it->second;
    }
    return at;
}

std::optional<GameWorld::Whereabouts> GameWorld::whereIs(const Item& item) const {
    const Item* top = outermost(item);
    // A top item with no parent lies on the ground, so its own cell is the position and nobody
    // wears it (wearer 0).
    if (top->parent == 0) return Whereabouts{top->x, top->y, 0};
    for (const Mobile& m : mobiles_)
        if (m.serial == top->parent) return Whereabouts{m.x, m.y, m.serial};
    if (const Player* q = playerBySerial(top->parent)) return Whereabouts{q->x, q->y, q->serial};
    // The parent is neither an item, a mobile nor a player: held items are taken out of items_, so
    // the contents of a held container end here.
    return std::nullopt;  // inside something in a player's hand
}

const GameWorld::Player* GameWorld::playerBySerial(Serial serial) const {
    for (const auto& [s, q] : players_)
        if (q.serial == serial) return &q;
    return nullptr;
}

// The first item on the player with the backpack layer; null when the player has none, in which
// case a drop onto the player is refused.
GameWorld::Item* GameWorld::backpackOf(const Player& p) {
    for (auto& [s, it] : items_)
        if (it.parent == p.serial && it.layer == T::kLayerBackpack) return &it;
    return nullptr;
}

std::string GameWorld::nameOf(const Item& item) const {
    world::CWorldObject probe;
    probe.graphic = item.graphic;
    probe.amount = item.amount;
    // A stackable pile of more than one gets its count in front, e.g. amount 5 gives "5 " followed
    // by the mirror's name.
    std::string name = mirror_->name(probe);
    if ((tileOf(item.graphic).flags & T::kStackable) && item.amount > 1)
        name = std::to_string(item.amount) + " " + name;
    return name;
}

void GameWorld::sendAdd(int session, const Item& it) {
    CMessage add(msg::AddToContainer);
    add.putLong(it.serial);
    add.putWord(it.graphic);
    add.putByte(0);
    add.putWord(it.amount);
    add.putWord(it.x);
    add.putWord(it.y);
    add.putLong(it.parent);
    add.putWord(it.hue);
    send_(session, bytesOf(add));
}

void GameWorld::sendEquip(int session, const Item& it) {
    CMessage m(msg::EquipItem);
    m.putLong(it.serial);
    m.putWord(it.graphic);
    m.putByte(0);
    m.putByte(it.layer);
    m.putLong(it.parent);
    m.putWord(it.hue);
    send_(session, bytesOf(m));
}

void GameWorld::sendPaperdoll(int session, Serial serial, const std::string& title, bool war) {
    CMessage m(msg::Paperdoll);
    m.putLong(serial);
    m.putText(title, 60);
    m.putByte(war ? kPaperdollWar : 0);
    send_(session, bytesOf(m));
}

// Each player near the item's outermost position gets one message, except the session given in
// except: ground items go as a ground item, items worn directly by the wearer as an equip,
// anything else as an add to its container.
void GameWorld::announce(const Item& it, int except) {
    std::optional<Whereabouts> where = whereIs(it);
    if (!where) return;
    for (const auto& [s, q] : players_) {
        if (s == except || !nearPlayer(q, where->x, where->y)) continue;
        if (it.parent == 0)
            sendGround(s, it);
        else if (it.layer != 0 && it.parent == where->wearer)
            sendEquip(s, it);
        else
            sendAdd(s, it);  // into a container (a corpse's clothes too)
    }
}

void GameWorld::putBack(Item item, int except) {
    // The old mirror was destroyed at pick-up; only a ground item gets a fresh one, placed at its
    // cell.
    item.mirror = nullptr;
    if (item.parent == 0) {
        item.mirror = mirror_->createItem(item.serial, item.graphic, 0);
        if (item.mirror) mirror_->place(*item.mirror, item.x, item.y, item.z);
    }
    // Stores under the item's serial, replacing any entry there, and keeps a reference to the
    // stored copy for the announcement.
    Item& placed = items_[item.serial] = item;
    announce(placed, except);
}

void GameWorld::setOwner(Serial serial, int owner) {
    std::vector<Serial> todo{serial};
    for (size_t i = 0; i < todo.size(); ++i) {
        auto it = items_.find(todo[i]);
        if (it == items_.end()) continue;
        it->second.owner = owner;
        for (const auto& [s, inside] : items_)
            if (inside.parent == todo[i]) todo.push_back(s);
    }
}

RequestRecord GameWorld::refuseHeld(Player& p, RequestRecord record, Refusal reason) {
    // The item goes back where it was: the player's client puts it back
    // itself on the refusal, the others are told.
    if (p.held) {
        // Copied first because reset destroys the held item; the copy goes back to its old parent
        // and position, shown to everyone but the asking client.
        Item back = *p.held;
        p.held.reset();
        putBack(back, p.session);
    }
    send_(p.session, {msg::PickUpRefused, uint8_t(reason)});
    record.outcome = Outcome::Refused;
    record.reason = reason;
    return record;
}

// The owner becomes the player's session only when the item ends up in something the player wears,
// e.g. dropped into its own backpack; a drop on the ground or into a container on the ground gives
// -1.
RequestRecord GameWorld::placeHeld(Player& p, RequestRecord record, Item item, Outcome outcome) {
    p.held.reset();
    Serial serial = item.serial;
    // No session is excluded here, so the dropping client is also told where the item now is.
    putBack(item);
    std::optional<Whereabouts> where = whereIs(items_.at(serial));
    setOwner(serial, where && where->wearer == p.serial ? p.session : -1);
    send_(p.session, {msg::DropAccepted});
    record.outcome = outcome;
    return record;
}

Outcome GameWorld::handleUse(Player& p, Serial serial) {
    // A person (the player itself included): its paperdoll.
    if (serial == p.serial) {
        sendPaperdoll(p.session, p.serial, p.name, p.war);
        return Outcome::Answered;
    }
    if (const Player* q = playerBySerial(serial)) {
        // Another player's paperdoll is answered only within sight; a mobile must also have a
        // human body.
        if (!nearPlayer(p, q->x, q->y)) return Outcome::Ignored;
        sendPaperdoll(p.session, q->serial, q->name, q->war);
        return Outcome::Answered;
    }
    if (const Mobile* m = findMobile(serial)) {
        if (!nearPlayer(p, m->x, m->y) || !isHumanBody(m->body)) return Outcome::Ignored;
        sendPaperdoll(p.session, m->serial, m->name, (m->flags & kWarFlag) != 0);
        return Outcome::Answered;
    }
    auto found = items_.find(serial);
    // Items with no gump are not containers and cannot be opened.
    if (found == items_.end() || found->second.gump == 0) return Outcome::Ignored;
    const Item& container = found->second;
    // Only what the player could see: its own things, things within sight,
    // never what another player carries.
    std::optional<Whereabouts> where = whereIs(container);
    if (!where || !nearPlayer(p, where->x, where->y)) return Outcome::Ignored;
    // Containers on mobiles are allowed; those on another player are not, even when near.
    if (where->wearer != p.serial && playerBySerial(where->wearer)) return Outcome::Ignored;
    sendContents(p, container);
    return Outcome::Answered;
}

Outcome GameWorld::handleLook(Player& p, Serial serial) {
    std::string name;
    Graphic graphic = 0;
    int x = 0, y = 0;
    if (const Player* q = playerBySerial(serial)) {
        name = q->name, graphic = q->body, x = q->x, y = q->y;
    } else if (const Mobile* m = findMobile(serial)) {
        name = m->name, graphic = m->body, x = m->x, y = m->y;
    } else if (auto found = items_.find(serial); found != items_.end()) {
        std::optional<Whereabouts> where = whereIs(found->second);
        if (!where) return Outcome::Ignored;
        // An item is placed at its outermost position, so something in a backpack is looked at
        // from where the backpack's wearer stands.
        name = nameOf(found->second), graphic = found->second.graphic, x = where->x, y = where->y;
    } else {
        return Outcome::Ignored;
    }
    if (!nearPlayer(p, x, y)) return Outcome::Ignored;
    // The name as a label over the object, for the asking player only.
    CMessage m(msg::SpeechMessage);
    m.putLong(serial);
    m.putWord(graphic);
    m.putByte(kLabelMode);
    m.putWord(kLabelHue);
    m.putWord(kLabelFont);
    // The name is sent twice: once in a fixed field of 30 and once zero-terminated.
    m.putText(name, 30);
    m.putTextZ(name);
    send_(p.session, bytesOf(m));
    return Outcome::Answered;
}

RequestRecord GameWorld::handlePickUp(Player& p, Serial serial, uint16_t amount) {
    RequestRecord record{p.session, Request::PickUp, serial, amount};
    auto refuse = [&](Refusal reason) {
        // Nothing of the world changes: only the asking client's own pick-up is undone.
        send_(p.session, {msg::PickUpRefused, uint8_t(reason)});
        record.outcome = Outcome::Refused;
        record.reason = reason;
        return record;
    };
    // One item per hand: a player already holding something cannot lift another.
    if (p.held) return refuse(Refusal::HandsFull);
    auto found = items_.find(serial);
    // An item missing from items_ may be in another player's hand; only that case is reported as
    // AlreadyHeld.
    if (found == items_.end()) {
        for (const auto& [s, q] : players_)
            if (q.held && q.held->serial == serial) return refuse(Refusal::AlreadyHeld);
        return refuse(Refusal::CannotLift);
    }
    Item& it = found->second;
    std::optional<Whereabouts> where = whereIs(it);
    if (!where) return refuse(Refusal::CannotLift);
    // Anything worn or carried by someone else, mobile or player, is refused; ground items have
    // wearer 0.
    if (where->wearer != 0 && where->wearer != p.serial) return refuse(Refusal::BelongsToAnother);
    // The distance is taken from the outermost position, so an item in the player's own backpack
    // is at distance 0.
    if (distance(p.x, p.y, where->x, where->y) > kPickUpRange) return refuse(Refusal::TooFar);
    world::CWorldObject probe;
    probe.graphic = it.graphic;
    bool wornByPlayer = it.parent == p.serial && it.layer != 0;
    if (!probe.isLiftable(*terrain_.tiles) || it.graphic == T::kCorpse || (wornByPlayer && !layerTakesItems(it.layer)))
        return refuse(Refusal::CannotLift);

    // The item leaves its place for everyone else; its taker's client has let go of it already.
    Item held = it;
    if (held.mirror) mirror_->destroy(held.mirror);
    held.mirror = nullptr;
    items_.erase(found);
    // Everyone near but the taker is told the item is gone.
    sendNear(where->x, where->y, deleteBytes(serial), p.session);
    // Part of a pile: what is left stays, as a pile of its own.
    if (amount > 0 && amount < held.amount && (tileOf(held.graphic).flags & T::kStackable)) {
        Item& rest = addItem(held.graphic, uint16_t(held.amount - amount), held.x, held.y, held.z, held.parent, held.hue);
        rest.owner = held.owner;
        held.amount = amount;
        announce(rest);
    }
    p.held = held;
    record.outcome = Outcome::Held;
    return record;
}

RequestRecord GameWorld::handleDrop(Player& p, Serial serial, uint16_t x, uint16_t y, int8_t z, Serial target) {
    RequestRecord record{p.session, Request::Drop, serial, 0, x, y, z, target};
    // If the player holds a different item, that item is put back too and the drop is refused.
    if (!p.held || p.held->serial != serial) return refuseHeld(p, record, Refusal::CannotPlace);
    Item item = *p.held;
    // Whatever was worn is no longer worn once dropped anywhere.
    item.layer = 0;
    if (target == kGround) {
        // A drop without a position lands at the player's feet and skips the range check.
        if (x == kNoPosition || y == kNoPosition) {
            x = p.x, y = p.y, z = p.z;  // at the player's feet
        } else if (distance(p.x, p.y, x, y) > kDropRange) {
            return refuseHeld(p, record, Refusal::TooFar);
        }
        item.parent = 0;
        item.x = x, item.y = y, item.z = z;
        return placeHeld(p, record, item, Outcome::OnGround);
    }
    Item* onto = nullptr;
    // Dropping onto the player itself means into its backpack.
    if (target == p.serial) {
        onto = backpackOf(p);
    } else if (auto found = items_.find(target); found != items_.end()) {
        onto = &found->second;
    }
    if (!onto) return refuseHeld(p, record, Refusal::CannotPlace);
    std::optional<Whereabouts> where = whereIs(*onto);
    // Targets inside another's possession, or inside something held, are refused.
    if (!where || (where->wearer != 0 && where->wearer != p.serial)) return refuseHeld(p, record, Refusal::CannotPlace);
    if (distance(p.x, p.y, where->x, where->y) > kDropRange) return refuseHeld(p, record, Refusal::TooFar);
    if (onto->gump != 0) {
        item.parent = onto->serial;
        item.x = x == kNoPosition ? kContainerSpotX : x;
        item.y = y == kNoPosition ? kContainerSpotY : y;
        item.z = 0;
        return placeHeld(p, record, item, Outcome::IntoContainer);
    }
    // Piles merge only with a loose pile of the same graphic and hue whose total fits 16 bits;
    // e.g. 60000 onto 6000 is refused.
    bool samePile = onto->graphic == item.graphic && onto->hue == item.hue && onto->layer == 0 &&
                    (tileOf(item.graphic).flags & T::kStackable) && onto->amount + item.amount <= 0xFFFF;
    if (!samePile) return refuseHeld(p, record, Refusal::CannotPlace);
    // The held item is dropped and not put back, so only the target pile stays, under its own
    // serial and owner.
    onto->amount = uint16_t(onto->amount + item.amount);
    p.held.reset();
    announce(*onto);
    send_(p.session, {msg::DropAccepted});
    record.outcome = Outcome::Merged;
    return record;
}

RequestRecord GameWorld::handleEquip(Player& p, Serial serial, uint8_t layer, Serial mobile) {
    RequestRecord record{p.session, Request::Equip, serial, 0, 0, 0, 0, mobile, layer};
    // Equipping is only onto the player itself.
    if (!p.held || p.held->serial != serial || mobile != p.serial) return refuseHeld(p, record, Refusal::CannotPlace);
    world::StaticTileInfo tile = tileOf(p.held->graphic);
    // The tile's quality must name the requested layer, and that layer must take items.
    bool wearable = (tile.flags & T::kWearable) && tile.quality == layer && layerTakesItems(layer);
    if (!wearable) return refuseHeld(p, record, Refusal::CannotPlace);
    // A layer already taken on the player refuses the equip instead of swapping items.
    for (const auto& [s, it] : items_)
        if (it.parent == p.serial && it.layer == layer) return refuseHeld(p, record, Refusal::CannotPlace);
    Item item = *p.held;
    item.parent = p.serial;
    item.layer = layer;
    item.x = item.y = 0;
    item.z = 0;
    return placeHeld(p, record, item, Outcome::Worn);
}

Outcome GameWorld::handleStatus(Player& p, Serial serial) {
    if (serial == p.serial) {
        sendStatus(p);
        return Outcome::Answered;
    }
    std::string name;
    uint16_t hits = 0;
    int x = 0, y = 0;
    if (const Player* q = playerBySerial(serial)) {
        // Players report kPlayerHits as both current and maximum; the player's own status goes
        // through sendStatus instead.
        name = q->name, hits = kPlayerHits, x = q->x, y = q->y;
    } else if (const Mobile* m = findMobile(serial)) {
        name = m->name, hits = m->hits, x = m->x, y = m->y;
    } else {
        return Outcome::Ignored;
    }
    if (!nearPlayer(p, x, y)) return Outcome::Ignored;
    CMessage s(msg::MobileStatus);
    s.putLong(serial);
    s.putText(name, 30);
    s.putWord(hits);  // current, then maximum
    s.putWord(hits);
    s.putByte(0);  // the name is not editable
    s.putByte(0);  // no details
    send_(p.session, bytesOf(s));
    return Outcome::Answered;
}

void GameWorld::sendTargetRequest(Player& p, uint8_t kind, uint32_t cursorId) {
    CMessage m(msg::TargetCursor);
    m.putByte(kind);
    m.putLong(cursorId);
    // Twelve zero bytes fill the rest of the request.
    m.putBytes("\0\0\0\0\0\0\0\0\0\0\0\0", 12);
    send_(p.session, bytesOf(m));
    // Remembered so the answer can be matched to this request.
    p.targetCursor = cursorId;
}

void GameWorld::handleTargetAnswer(Player& p, ByteReader& r) {
    TargetAnswer a;
    a.session = p.session;
    a.kind = r.u8();
    a.cursorId = r.u32be();
    a.serial = r.u32be();
    a.x = r.u16be();
    a.y = r.u16be();
    a.z = r.i16be();
    a.graphic = r.u16be();
    // A short or malformed answer is dropped without being recorded.
    if (!r.ok()) return;
    // An answer counts as asked only when it carries the outstanding cursor id; the id is then
    // cleared, so a repeat with the same id is recorded as not asked.
    a.asked = p.targetCursor != 0 && a.cursorId == p.targetCursor;
    a.cancelled = (a.serial == 0 || a.serial == kGround) && (a.x == kNoPosition || a.y == kNoPosition);
    if (a.asked) p.targetCursor = 0;
    targetAnswers_.push_back(a);
}
// ---- tests ----------------------------------------------------------------------

std::vector<ItemView> GameWorld::items() const {
    // Held items are not in items_, so they are never listed here.
    std::vector<ItemView> out;
    for (const auto& [s, it] : items_)
        out.push_back({it.serial, it.graphic, it.amount, it.x, it.y, it.z, it.hue, it.parent, it.layer});
    return out;
}

uint32_t GameWorld::requestTarget(uint8_t kind) {
    // Every player gets the same cursor id; each call takes the next one.
    uint32_t id = nextCursorId_++;
    for (auto& [s, p] : players_) sendTargetRequest(p, kind, id);
    return id;
}

}  // namespace ks::server
