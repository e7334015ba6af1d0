#include "game_world.h"

#include <algorithm>
#include <cstdlib>

#include "common/bytes.h"
#include "net/message_ids.h"
#include "net/message_table.h"
#include "net/message_writer.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

namespace ks::server {

namespace L = wb::layout;
namespace T = wb::tiles;

namespace {

constexpr int kVisible = world::kVisibleRange;
constexpr int kWanderRadius = 4;
constexpr size_t kMaxSpeech = 512;
constexpr uint8_t kRunBit = 0x80;

// Window art of the containers.
uint16_t containerGump(Graphic g) {
    switch (g) {
    case T::kWoodenBox: return 67;
    case T::kCrate: return 68;
    case T::kMetalChest: return 66;
    case T::kBag: return 61;
    case T::kBackpack:
    case T::kPouch: return 60;
    default: return 0;
    }
}

std::vector<uint8_t> bytesOf(const CMessage& m) { return {m.bytes().begin(), m.bytes().end()}; }

// Message 0x77: a mobile moved or changed.
std::vector<uint8_t> mobileMovedBytes(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int z, uint8_t facing,
                                      uint16_t hue) {
    CMessage moved(msg::MobileMoved);
    moved.putLong(serial);
    moved.putWord(body);
    moved.putWord(x);
    moved.putWord(y);
    moved.putByte(uint8_t(z));
    moved.putByte(facing);
    moved.putWord(hue);
    moved.putByte(0);
    return bytesOf(moved);
}

int distance(int ax, int ay, int bx, int by) { return std::max(std::abs(ax - bx), std::abs(ay - by)); }

}  // namespace

GameWorld::GameWorld(WorldTerrain terrain, SendFn send, uint32_t seed)
    : terrain_(std::move(terrain)), send_(std::move(send)), random_(seed) {
    mirror_ = std::make_unique<world::CWorld>(*terrain_.tiles, host_, sink_);
    walk_ = std::make_unique<move::CWalkability>(*terrain_.map, *terrain_.tiles, *mirror_, host_);
    populate();
}

GameWorld::~GameWorld() {
    walk_.reset();
    mirror_.reset();
}

int GameWorld::groundZ(int x, int y) const { return terrain_.map->land(x, y).z; }

GameWorld::Item& GameWorld::addItem(Graphic g, uint16_t amount, uint16_t x, uint16_t y, int8_t z, Serial parent,
                                    Hue hue) {
    Item it;
    it.serial = nextItemSerial_++;
    it.graphic = g;
    it.amount = amount;
    it.x = x;
    it.y = y;
    it.z = z;
    it.hue = hue;
    it.parent = parent;
    it.gump = containerGump(g);
    if (parent == 0) {
        // On the ground it stands in the way as the client will see it.
        it.mirror = mirror_->createItem(it.serial, g, 0);
        if (it.mirror) mirror_->place(*it.mirror, x, y, z);
    }
    return items_[it.serial] = it;
}

GameWorld::Mobile& GameWorld::addMobile(Graphic body, Hue hue, uint16_t x, uint16_t y) {
    Mobile m;
    m.serial = nextMobileSerial_++;
    m.body = body;
    m.hue = hue;
    m.x = m.homeX = x;
    m.y = m.homeY = y;
    m.z = int8_t(groundZ(x, y));
    m.facing = South;
    m.mirror = mirror_->createItem(m.serial, body, 0);
    if (m.mirror) mirror_->place(*m.mirror, x, y, m.z);
    mobiles_.push_back(m);
    return mobiles_.back();
}

void GameWorld::wear(Serial mobile, Graphic g, uint8_t layer, Hue hue, int owner) {
    Item& it = addItem(g, 1, 0, 0, 0, mobile, hue);
    it.layer = layer;
    it.owner = owner;
}

void GameWorld::populate() {
    const uint16_t sx = L::kItemSpotX, sy = L::kItemSpotY;
    auto z = [&](int x, int y) { return int8_t(groundZ(x, y)); };

    // A wooden box with a few things in it, and a chest holding a bag.
    Item& box = addItem(T::kWoodenBox, 1, sx, sy, z(sx, sy), 0);
    Serial boxSerial = box.serial;
    addItem(T::kApple, 5, 40, 60, 0, boxSerial);
    addItem(T::kGold, 120, 70, 65, 0, boxSerial);
    addItem(T::kScroll, 1, 100, 70, 0, boxSerial);
    addItem(T::kCandle, 1, 55, 90, 0, boxSerial);
    Item& chest = addItem(T::kMetalChest, 1, sx, uint16_t(sy + 2), z(sx, sy + 2), 0);
    Serial chestSerial = chest.serial;
    Item& bag = addItem(T::kBag, 1, 50, 70, 0, chestSerial, 0x0021);
    addItem(T::kGold, 40, 30, 40, 0, bag.serial);

    // Piles on the ground and a lantern.
    addItem(T::kGold, 250, uint16_t(sx + 1), sy, z(sx + 1, sy), 0);
    addItem(T::kApple, 3, uint16_t(sx + 2), sy, z(sx + 2, sy), 0);
    addItem(T::kLantern, 1, uint16_t(sx + 3), sy, z(sx + 3, sy), 0);

    // People and animals about the square.
    const uint16_t qx = L::kSquareX0, qy = L::kSquareY0;
    Mobile& man = addMobile(T::kBodyMale, 0x03EA, uint16_t(qx + 3), uint16_t(qy + 9));
    wear(man.serial, T::kShirt, T::kLayerShirt, 0x0158);
    wear(man.serial, T::kPants, T::kLayerPants, 0x01BB);
    wear(man.serial, T::kShoes, T::kLayerShoes);
    wear(man.serial, T::kShortHair, T::kLayerHair, 0x044E);
    wear(man.serial, T::kBeard, T::kLayerBeard, 0x044E);
    wear(man.serial, T::kBroadsword, T::kLayerOneHanded);
    Mobile& woman = addMobile(T::kBodyFemale, 0x03EA, uint16_t(qx + 7), uint16_t(qy + 1));
    wear(woman.serial, T::kShirt, T::kLayerShirt, 0x0026);
    wear(woman.serial, T::kSkirt, T::kLayerSkirt, 0x0059);
    wear(woman.serial, T::kShoes, T::kLayerShoes);
    wear(woman.serial, T::kLongHair, T::kLayerHair, 0x0455);
    wear(woman.serial, T::kTorch, T::kLayerTwoHanded);
    addMobile(T::kBodyDog, 0, uint16_t(qx + 10), uint16_t(qy + 8));
    addMobile(T::kBodyCat, 0, uint16_t(qx + 2), uint16_t(qy + 11));
}

// ---- entering and leaving ------------------------------------------------------

void GameWorld::enter(int session, Serial serial, const std::string& name, uint8_t sex) {
    leave(session);
    Player p;
    p.session = session;
    p.serial = serial;
    p.name = name;
    p.sex = sex ? 1 : 0;
    p.body = Graphic(T::kBodyMale + p.sex);
    p.hue = 0x03EA;
    p.x = L::kStartX;
    p.y = L::kStartY;
    p.z = L::kStartZ;
    p.facing = South;
    // Other players walk into this one as into any mobile.
    p.mirror = mirror_->createItem(serial, p.body, 0);
    if (p.mirror) mirror_->place(*p.mirror, p.x, p.y, p.z);
    players_[session] = p;

    // The player's clothes and backpack.
    wear(serial, T::kShirt, T::kLayerShirt, 0x0035, session);
    wear(serial, p.sex ? T::kSkirt : T::kPants, p.sex ? T::kLayerSkirt : T::kLayerPants, 0x01BB, session);
    wear(serial, T::kShoes, T::kLayerShoes, 0, session);
    wear(serial, p.sex ? T::kLongHair : T::kShortHair, T::kLayerHair, 0x044E, session);
    wear(serial, T::kBackpack, T::kLayerBackpack, 0, session);
    Serial pack = nextItemSerial_ - 1;
    for (auto [g, n, x, y] : {std::tuple{T::kGold, 100, 45, 65}, {T::kApple, 2, 80, 80}, {T::kBook, 1, 60, 100}}) {
        Item& it = addItem(Graphic(g), uint16_t(n), uint16_t(x), uint16_t(y), 0, pack);
        it.owner = session;
    }

    CMessage entry(msg::EnterWorld);
    entry.putLong(serial);
    entry.putLong(0);
    entry.putWord(p.body);
    entry.putWord(p.x);
    entry.putWord(p.y);
    entry.putWord(uint16_t(p.z));
    entry.putByte(p.facing);
    entry.putByte(0);  // region
    entry.putLong(0);
    entry.putWord(0);
    entry.putWord(0);
    entry.putWord(uint16_t(kMainWorldWidth));
    entry.putWord(uint16_t(kMainWorldHeight));
    entry.putBytes("\0\0\0\0\0\0", 6);
    send_(session, bytesOf(entry));
    send_(session, {msg::GlobalLight, 0});
    send_(session, {msg::GameTime, 12, 0, 0});

    for (const auto& [s, it] : items_)
        if (it.parent == 0 && nearPlayer(p, it.x, it.y)) sendObject(session, it);
    for (const Mobile& m : mobiles_)
        if (nearPlayer(p, m.x, m.y)) sendMobile(session, m.serial, m.body, m.x, m.y, m.z, m.facing, m.hue);
    for (const auto& [s, q] : players_)
        if (s != session && nearPlayer(p, q.x, q.y)) {
            sendPlayer(session, q);
            sendPlayer(s, p);
        }
    sendPlayer(session, p);
    sendStatus(p);
    send_(session, {msg::LoginComplete});
}

void GameWorld::leave(int session) {
    auto found = players_.find(session);
    if (found == players_.end()) return;
    Player gone = found->second;
    players_.erase(found);
    if (gone.mirror) mirror_->destroy(gone.mirror);
    std::vector<uint8_t> remove = {msg::DeleteObject, uint8_t(gone.serial >> 24), uint8_t(gone.serial >> 16),
                                   uint8_t(gone.serial >> 8), uint8_t(gone.serial)};
    for (const auto& [s, q] : players_)
        if (nearPlayer(q, gone.x, gone.y)) send_(s, remove);
    // What the player wore or carried goes with it.
    std::erase_if(items_, [&](const auto& e) { return e.second.owner == session; });
}

// ---- what players are told -------------------------------------------------------

bool GameWorld::nearPlayer(const Player& p, int x, int y) const { return distance(p.x, p.y, x, y) <= kVisible; }

void GameWorld::sendObject(int session, const Item& it) {
    CMessage m(msg::ObjectUpdate);
    m.putLong(it.serial);
    m.putWord(it.graphic);
    m.putByte(0);  // increment
    m.putWord(it.amount);
    m.putWord(it.x);
    m.putWord(it.y);
    m.putByte(0);  // facing
    m.putByte(uint8_t(it.z));
    m.putWord(it.hue);
    m.putByte(0);
    send_(session, bytesOf(m));
}

void GameWorld::sendMobile(int session, Serial serial, Graphic body, uint16_t x, uint16_t y, int8_t z,
                           uint8_t facing, Hue hue) {
    CMessage m(msg::MobileWithEquipment);
    m.putLong(serial);
    m.putWord(body);
    m.putWord(x);
    m.putWord(y);
    m.putByte(uint8_t(z));
    m.putByte(facing);
    m.putWord(hue);
    m.putByte(0);
    for (const auto& [s, it] : items_) {
        if (it.parent != serial || it.layer == 0) continue;
        m.putLong(it.serial);
        m.putWord(uint16_t(it.graphic | (it.hue ? 0x8000 : 0)));
        m.putByte(it.layer);
        if (it.hue) m.putWord(it.hue);
    }
    m.putLong(0);
    send_(session, bytesOf(m));
}

void GameWorld::sendPlayer(int session, const Player& p) {
    sendMobile(session, p.serial, p.body, p.x, p.y, p.z, p.facing, p.hue);
}

void GameWorld::playerMoved(const Player& p, uint16_t oldX, uint16_t oldY) {
    if (p.mirror) mirror_->moveObject(*p.mirror, p.x, p.y, p.z);
    // What comes into sight is sent whole: the client let go of what went out of it.
    auto cameIntoSight = [&](int x, int y) {
        return distance(p.x, p.y, x, y) <= kVisible && distance(oldX, oldY, x, y) > kVisible;
    };
    for (const auto& [serial, it] : items_)
        if (it.parent == 0 && cameIntoSight(it.x, it.y)) sendObject(p.session, it);
    for (const Mobile& m : mobiles_)
        if (cameIntoSight(m.x, m.y)) sendMobile(p.session, m.serial, m.body, m.x, m.y, m.z, m.facing, m.hue);
    // Other players see it move, or see it arrive.
    std::vector<uint8_t> bytes = mobileMovedBytes(p.serial, p.body, p.x, p.y, p.z, p.facing, p.hue);
    for (const auto& [s, q] : players_) {
        if (s == p.session) continue;
        bool seesNow = nearPlayer(q, p.x, p.y), sawBefore = distance(q.x, q.y, oldX, oldY) <= kVisible;
        if (seesNow && sawBefore)
            send_(s, bytes);
        else if (seesNow)
            sendPlayer(s, p);
        if (cameIntoSight(q.x, q.y)) sendPlayer(p.session, q);
    }
}

void GameWorld::sendStatus(Player& p) {
    constexpr uint16_t kHits = 60, kMana = 40, kStamina = 50;
    CMessage v(msg::MobileVitals);
    v.putLong(p.serial);
    for (uint16_t value : {kHits, kMana, kStamina}) {
        v.putWord(value);  // maximum
        v.putWord(value);  // current
    }
    send_(p.session, bytesOf(v));

    uint32_t gold = 0;
    for (const auto& [s, it] : items_)
        if (it.owner == p.session && it.graphic == T::kGold) gold += it.amount;
    CMessage s(msg::MobileStatus);
    s.putLong(p.serial);
    s.putText(p.name, 30);
    s.putWord(kHits);  // current, then maximum
    s.putWord(kHits);
    s.putByte(0);  // the name is not editable
    s.putByte(1);  // with details
    s.putByte(p.sex);
    s.putWord(45);  // strength, dexterity, intelligence
    s.putWord(35);
    s.putWord(30);
    s.putWord(kStamina);
    s.putWord(kStamina);
    s.putWord(kMana);
    s.putWord(kMana);
    s.putLong(gold);
    s.putWord(12);  // armour
    s.putWord(40);  // weight
    send_(p.session, bytesOf(s));
}

void GameWorld::sendPlayerUpdate(Player& p) {
    CMessage m(msg::PlayerUpdate);
    m.putLong(p.serial);
    m.putWord(p.body);
    m.putByte(0);
    m.putWord(p.hue);
    m.putByte(0);  // flags
    m.putWord(p.x);
    m.putWord(p.y);
    m.putWord(0);  // region
    m.putByte(p.facing);
    m.putByte(uint8_t(p.z));
    send_(p.session, bytesOf(m));
    // The client's walker starts its numbering again.
    p.expectedSequence = 0;
}

void GameWorld::sendContents(Player& p, const Item& container) {
    CMessage open(msg::OpenWindow);
    open.putLong(container.serial);
    open.putWord(container.gump);
    send_(p.session, bytesOf(open));

    std::vector<const Item*> inside;
    for (const auto& [s, it] : items_)
        if (it.parent == container.serial && it.layer == 0) inside.push_back(&it);
    CMessage m(msg::ContainerContents);
    m.putWord(uint16_t(inside.size()));
    for (const Item* it : inside) {
        m.putLong(it->serial);
        m.putWord(it->graphic);
        m.putByte(0);
        m.putWord(it->amount);
        m.putWord(it->x);
        m.putWord(it->y);
        m.putLong(container.serial);
        m.putWord(it->hue);
    }
    send_(p.session, bytesOf(m));
}

// ---- requests -------------------------------------------------------------------

bool GameWorld::handle(int session, const std::vector<uint8_t>& message) {
    auto found = players_.find(session);
    if (found == players_.end() || message.empty()) return false;
    Player& p = found->second;
    ByteReader r(message.data(), message.size());
    r.skip(bodyOffset(message[0]));
    switch (message[0]) {
    case msg::WalkRequest: {
        uint8_t direction = r.u8();
        uint8_t sequence = r.u8();
        if (r.ok()) handleStep(p, direction, sequence);
        return true;
    }
    case msg::ResyncRequest:
        sendPlayerUpdate(p);
        return true;
    case msg::UseObject: {
        Serial s = r.u32be();
        if (r.ok()) handleUse(p, s);
        return true;
    }
    case msg::Speak: {
        uint8_t mode = r.u8();
        Hue hue = r.u16be();
        uint16_t font = r.u16be();
        std::string text = r.cString(kMaxSpeech);
        if (r.ok()) handleSpeech(p, mode, hue, font, text);
        return true;
    }
    default:
        return false;
    }
}

move::StepResult GameWorld::checkStep(int x, int y, int z, int d, int facing, const world::CWorldObject* self) const {
    return walk_->checkStep(x, y, z, d, facing, move::Stepper(move::WalkKind::Living, self), x < kMainWorldWidth);
}

void GameWorld::refuse(Player& p, uint8_t sequence) {
    CMessage m(msg::WalkRefused);
    m.putByte(sequence);
    m.putWord(p.x);
    m.putWord(p.y);
    m.putByte(p.facing);
    m.putByte(uint8_t(p.z));
    send_(p.session, bytesOf(m));
    // A refused client starts numbering again from 0.
    p.expectedSequence = 0;
}

void GameWorld::handleStep(Player& p, uint8_t direction, uint8_t sequence) {
    size_t number = ++stepRequests_;
    uint8_t d = direction & ~kRunBit;
    bool scripted = refuseAt_.erase(number) != 0;
    if (scripted || d > 7 || sequence != p.expectedSequence) return refuse(p, sequence);

    if (d != p.facing) {
        p.facing = d;  // a turn on the spot
        playerMoved(p, p.x, p.y);
    } else {
        int nx = p.x + kDirectionDx[d], ny = p.y + kDirectionDy[d];
        if (p.x < kMainWorldWidth) {
            nx = move::wrapX(nx);
            ny = move::wrapY(ny);
        }
        move::StepResult step = checkStep(p.x, p.y, p.z, d, p.facing, p.mirror);
        bool moves = step.allowed && !step.turnOnly && step.direction == d;
        if (!moves || refusedCells_.count(cellKey(uint16_t(nx), uint16_t(ny)))) return refuse(p, sequence);
        uint16_t oldX = p.x, oldY = p.y;
        p.x = uint16_t(nx);
        p.y = uint16_t(ny);
        p.z = int8_t(step.z);
        playerMoved(p, oldX, oldY);
    }
    CMessage ack(msg::WalkAcknowledged);
    ack.putByte(sequence);
    send_(p.session, bytesOf(ack));
    p.expectedSequence = uint8_t(sequence + 1);
    if (p.expectedSequence == 0) p.expectedSequence = 1;
}

const GameWorld::Item* GameWorld::outermost(const Item& item) const {
    const Item* at = &item;
    for (size_t guard = 0; at->parent != 0 && guard < 16; ++guard) {
        auto it = items_.find(at->parent);
        if (it == items_.end()) return at;  // held by a mobile or a player
        at = &it->second;
    }
    return at;
}

void GameWorld::handleUse(Player& p, Serial serial) {
    auto found = items_.find(serial);
    if (found == items_.end() || found->second.gump == 0) return;
    const Item& container = found->second;
    // Only what the player could see: its own things, or things within sight.
    const Item* top = outermost(container);
    bool reachable = false;
    if (top->parent == p.serial) {
        reachable = true;
    } else if (top->parent == 0) {
        reachable = nearPlayer(p, top->x, top->y);
    } else {
        for (const Mobile& m : mobiles_)
            if (m.serial == top->parent) reachable = nearPlayer(p, m.x, m.y);
    }
    if (reachable) sendContents(p, container);
}

void GameWorld::handleSpeech(Player& p, uint8_t mode, Hue hue, uint16_t font, const std::string& text) {
    CMessage m(msg::SpeechMessage);
    m.putLong(p.serial);
    m.putWord(p.body);
    m.putByte(mode);
    m.putWord(hue);
    m.putWord(font);
    m.putText(p.name, 30);
    m.putTextZ(text);
    std::vector<uint8_t> bytes = bytesOf(m);
    for (const auto& [s, q] : players_)
        if (nearPlayer(q, p.x, p.y)) send_(s, bytes);
}

// ---- the wandering mobiles ------------------------------------------------------

void GameWorld::tick(uint64_t nowMs) {
    if (wanderMs_ == 0) return;
    if (lastWander_ == 0) lastWander_ = nowMs;
    if (nowMs - lastWander_ < wanderMs_) return;
    lastWander_ = nowMs;
    wander();
}

void GameWorld::wander() {
    for (Mobile& m : mobiles_) {
        uint8_t d = uint8_t(random_() & 7);
        int nx = m.x + kDirectionDx[d], ny = m.y + kDirectionDy[d];
        if (distance(nx, ny, m.homeX, m.homeY) > kWanderRadius) continue;
        bool onPlayer = false;
        for (const auto& [s, p] : players_) onPlayer |= p.x == nx && p.y == ny;
        if (onPlayer) continue;
        move::StepResult step = checkStep(m.x, m.y, m.z, d, d, m.mirror);
        if (!step.allowed || step.turnOnly || step.direction != d) continue;
        uint16_t oldX = m.x, oldY = m.y;
        m.x = uint16_t(nx);
        m.y = uint16_t(ny);
        m.z = int8_t(step.z);
        m.facing = d;
        if (m.mirror) mirror_->moveObject(*m.mirror, m.x, m.y, m.z);

        std::vector<uint8_t> bytes = mobileMovedBytes(m.serial, m.body, m.x, m.y, m.z, m.facing, m.hue);
        for (const auto& [s, p] : players_) {
            if (!nearPlayer(p, m.x, m.y)) continue;
            if (nearPlayer(p, oldX, oldY))
                send_(s, bytes);
            else
                sendMobile(s, m.serial, m.body, m.x, m.y, m.z, m.facing, m.hue);
        }
    }
}

// ---- tests ----------------------------------------------------------------------

void GameWorld::teleport(uint16_t x, uint16_t y, int8_t z) {
    for (auto& [s, p] : players_) {
        uint16_t oldX = p.x, oldY = p.y;
        p.x = x;
        p.y = y;
        p.z = z;
        sendPlayerUpdate(p);
        playerMoved(p, oldX, oldY);
    }
}

std::optional<PlayerView> GameWorld::player(int session) const {
    auto it = players_.find(session);
    if (it == players_.end()) return std::nullopt;
    const Player& p = it->second;
    return PlayerView{p.serial, p.x, p.y, p.z, p.facing, p.expectedSequence};
}

std::vector<MobileView> GameWorld::mobiles() const {
    std::vector<MobileView> out;
    for (const Mobile& m : mobiles_) out.push_back({m.serial, m.body, m.x, m.y, m.z, m.facing});
    return out;
}

}  // namespace ks::server
