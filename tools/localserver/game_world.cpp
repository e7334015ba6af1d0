/*
 * Keeps a small test town of items, mobiles and connected players, and speaks a game client's wire
 * messages to them through the send callback. Construction builds a collision mirror and a
 * walkability checker over the terrain, then populate fills the town. enter and leave add and
 * remove players and tell whoever is within kVisible. handle decodes one client message and passes
 * it to a handler, and several handlers queue a Request for tests to read. tick drives the
 * wandering and a five-step show in which a man bows and a warrior dies and rises. Items refer to
 * their container or wearer through parent, and every ground object placed, moved or destroyed
 * must also be placed, moved or destroyed in the mirror so that steps collide as the client
 * expects.
 */
#include "game_world.h"

#include <algorithm>
#include <cstdlib>

#include "common/bytes.h"
#include "net/message_ids.h"
#include "net/message_table.h"
#include "net/message_writer.h"
#include "world_messages.h"
#include "worldbuilder/sound_ids.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

namespace ks::server {

namespace L = wb::layout;
namespace T = wb::tiles;
namespace S = wb::sounds;

namespace {

// wander never moves a mobile to a cell farther than this from its home cell, so each one stays
// near where populate put it.
constexpr int kWanderRadius = 4;
// Upper bound on the text read by cString for Speak and TextCommand, so a message with no
// terminator still yields a bounded string.
constexpr size_t kMaxSpeech = 512;
// High bit of a walk request's direction byte; handleStep clears it, so a running step is checked
// and acknowledged like a walking step in the same direction.
constexpr uint8_t kRunBit = 0x80;

// Window art of the containers.
uint16_t containerGump(Graphic g) {
    // Any graphic that is not one of these containers gets 0; addItem stores the result in gump
    // and sendContents sends it when the window opens. Backpack and pouch share the same window
    // art.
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

// Message 0x77: a mobile moved or changed.
std::vector<uint8_t> mobileMovedBytes(uint32_t serial, uint16_t body, uint16_t x, uint16_t y, int z, uint8_t facing,
                                      uint16_t hue, uint8_t flags) {
    // Same layout for players (playerMoved, handleWarMode) and for town mobiles (wander,
    // killWarrior); z is narrowed to one byte.
    CMessage moved(msg::MobileMoved);
    moved.putLong(serial);
    moved.putWord(body);
    moved.putWord(x);
    moved.putWord(y);
    moved.putByte(uint8_t(z));
    moved.putByte(facing);
    moved.putWord(hue);
    moved.putByte(flags);
    return bytesOf(moved);
}

// Message 0x54: mode 0 sets the ambient sound, any other plays the sound at (x, y, z).
std::vector<uint8_t> soundBytes(uint8_t mode, uint16_t sound, uint16_t x, uint16_t y, int z) {
    // z goes out as a 16-bit word, so a negative height is sent in two's complement, for example
    // -5 as 0xFFFB. enter uses mode 0 with a place of all zeros.
    CMessage m(msg::PlaySound);
    m.putByte(mode);
    m.putWord(sound);
    m.putWord(0);
    m.putWord(x);
    m.putWord(y);
    m.putWord(uint16_t(z));
    return bytesOf(m);
}
// The two mode values that callers pass to soundBytes.
constexpr uint8_t kAmbientSound = 0, kSoundAtPlace = 1;

// Message 0x6D: the client plays this music piece now.
std::vector<uint8_t> musicBytes(uint16_t piece) { return {msg::PlayMusic, uint8_t(piece >> 8), uint8_t(piece)}; }
// enter plays kTownMusic; handleWarMode plays kCombatMusic only when war is switched on.
constexpr uint16_t kTownMusic = 9, kCombatMusic = 38;

// Skin hues of the town's people (light to dark), and the light image a
// light source on the ground carries in its facing byte.
constexpr Hue kSkinLight = 0x03EE, kSkinMid = 0x03ED, kSkinDark = 0x03EB;
// addItem uses this only for items with parent 0, and sendObject sends it in the facing byte. A
// lantern, torch or candle on the ground therefore carries its light image, and any other graphic
// carries 0.
uint8_t lightImageOf(Graphic g) {
    switch (g) {
    case T::kLantern: return T::kLightLarge;
    case T::kTorch: return T::kLightMedium;
    case T::kCandle: return T::kLightSmall;
    default: return 0;
    }
}

}  // namespace

GameWorld::GameWorld(WorldTerrain terrain, SendFn send, uint32_t seed)
    : terrain_(std::move(terrain)), send_(std::move(send)), random_(seed) {
    // The mirror must exist before walk_, which is built over it.
    mirror_ = std::make_unique<world::CWorld>(*terrain_.tiles, host_, sink_);
    walk_ = std::make_unique<move::CWalkability>(*terrain_.map, *terrain_.tiles, *mirror_, host_);
    // populate runs last because addItem and addMobile place objects in the mirror and read land
    // heights from the terrain. Seeding random_ makes wander's steps repeat for the same seed.
    populate();
}

// Releases the walker before the mirror it was built over, whatever order the members are declared
// in.
GameWorld::~GameWorld() {
    walk_.reset();
    mirror_.reset();
}

// Land height only; addMobile uses it for every mobile's starting z.
int GameWorld::groundZ(int x, int y) const { return terrain_.map->land(x, y).z; }

// Serials come from nextItemSerial_ and rise by one for each item. With a nonzero parent, x and y
// are the place inside the container's window rather than map cells.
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
    // Holds 0 for anything that is not a container (see containerGump).
    it.gump = containerGump(g);
    it.facing = parent == 0 ? lightImageOf(g) : 0;
    // Only ground items collide, and only when createItem returns an object to place.
    if (parent == 0) {
        // On the ground it stands in the way as the client will see it.
        it.mirror = mirror_->createItem(it.serial, g, 0);
        if (it.mirror) mirror_->place(*it.mirror, x, y, z);
    }
    // Stores a copy under the fresh serial and returns a reference to the stored copy, so callers'
    // changes to layer or owner take effect.
    return items_[it.serial] = it;
}

// Home is the starting cell, which wander measures kWanderRadius from; z comes from the land under
// it.
GameWorld::Mobile& GameWorld::addMobile(Graphic body, Hue hue, uint16_t x, uint16_t y, const char* name,
                                        uint8_t flags) {
    Mobile m;
    m.flags = flags;
    m.name = name;
    // Bodies that isHumanBody accepts start with 50 hits and all others with 20.
    m.hits = isHumanBody(body) ? 50 : 20;
    m.serial = nextMobileSerial_++;
    m.body = body;
    m.hue = hue;
    m.x = m.homeX = x;
    m.y = m.homeY = y;
    m.z = int8_t(groundZ(x, y));
    m.facing = South;
    m.mirror = mirror_->createItem(m.serial, body, 0);
    if (m.mirror) mirror_->place(*m.mirror, x, y, m.z);
    // The returned reference points into mobiles_, so callers copy the serial before adding
    // another mobile.
    mobiles_.push_back(m);
    return mobiles_.back();
}

// Linear search; returns null when no mobile has the serial, and the pointer stays valid only
// until mobiles_ grows.
GameWorld::Mobile* GameWorld::findMobile(Serial serial) {
    for (Mobile& m : mobiles_)
        if (m.serial == serial) return &m;
    return nullptr;
}

void GameWorld::wear(Serial mobile, Graphic g, uint8_t layer, Hue hue, int owner) {
    Item& it = addItem(g, 1, 0, 0, 0, mobile, hue);
    // A nonzero layer marks the item as worn: sendMobile lists it and sendContents leaves it out.
    it.layer = layer;
    // Owner is the session whose leave erases the item and whose gold sendStatus counts;
    // populate's wearers pass no owner.
    it.owner = owner;
}

void GameWorld::populate() {
    const uint16_t sx = L::kItemSpotX, sy = L::kItemSpotY;
    auto z = [&](int x, int y) { return int8_t(groundZ(x, y)); };

    // A wooden box with a few things in it, and a chest holding a bag.
    Item& box = addItem(T::kWoodenBox, 1, sx, sy, z(sx, sy), 0);
    // Items placed in the box use window places, such as (40, 60) for the apples, instead of map
    // cells.
    Serial boxSerial = box.serial;
    addItem(T::kApple, 5, 40, 60, 0, boxSerial);
    addItem(T::kGold, 120, 70, 65, 0, boxSerial);
    addItem(T::kScroll, 1, 100, 70, 0, boxSerial);
    addItem(T::kCandle, 1, 55, 90, 0, boxSerial);
    // The chest stands two cells south of the box, with its z taken from its own cell.
    Item& chest = addItem(T::kMetalChest, 1, sx, uint16_t(sy + 2), z(sx, sy + 2), 0);
    Serial chestSerial = chest.serial;
    Item& bag = addItem(T::kBag, 1, 50, 118, 0, chestSerial, 0x0021);  // inside the chest, below its lid
    addItem(T::kGold, 40, 30, 40, 0, bag.serial);

    // Piles on the ground and a lantern.
    addItem(T::kGold, 250, uint16_t(sx + 1), sy, z(sx + 1, sy), 0);
    // Ground items take the land height of their own cell, so a pile on a slope sits on it.
    addItem(T::kApple, 3, uint16_t(sx + 2), sy, z(sx + 2, sy), 0);
    addItem(T::kLantern, 1, uint16_t(sx + 3), sy, z(sx + 3, sy), 0);

    // People and animals about the square. (References into mobiles_ do
    // not outlive the next addMobile.)
    const uint16_t qx = L::kSquareX0, qy = L::kSquareY0;
    // man_ is read again by sendEffect and by the bowing steps of the show.
    man_ = addMobile(T::kBodyMale, kSkinMid, uint16_t(qx + 3), uint16_t(qy + 9), "Aldous").serial;
    wear(man_, T::kShirt, T::kLayerShirt, 0x0158);
    wear(man_, T::kPants, T::kLayerPants, 0x01BB);
    wear(man_, T::kShoes, T::kLayerShoes);
    wear(man_, T::kShortHair, T::kLayerHair, 0x044E);
    wear(man_, T::kBeard, T::kLayerBeard, 0x044E);
    wear(man_, T::kBroadsword, T::kLayerOneHanded);
    Serial woman = addMobile(T::kBodyFemale, kSkinLight, uint16_t(qx + 7), uint16_t(qy + 1), "Mira").serial;
    wear(woman, T::kShirt, T::kLayerShirt, 0x0026);
    wear(woman, T::kSkirt, T::kLayerSkirt, 0x0059);
    wear(woman, T::kShoes, T::kLayerShoes);
    wear(woman, T::kLongHair, T::kLayerHair, 0x0455);
    // The torch is carried on the two-handed layer.
    wear(woman, T::kTorch, T::kLayerTwoHanded);
    addMobile(T::kBodyDog, 0, uint16_t(qx + 10), uint16_t(qy + 8), "a dog");
    addMobile(T::kBodyCat, 0, uint16_t(qx + 2), uint16_t(qy + 11), "a cat");
    // A rider on a horse, a horse on its own and a bird.
    Serial rider = addMobile(T::kBodyMale, kSkinDark, uint16_t(qx + 4), uint16_t(qy + 4), "Bram").serial;
    wear(rider, T::kTunic, T::kLayerChest, 0x0300);
    wear(rider, T::kPants, T::kLayerPants, 0x0390);
    wear(rider, T::kShoes, T::kLayerShoes);
    wear(rider, T::kGloves, T::kLayerGloves);
    wear(rider, T::kHelmet, T::kLayerHat);
    wear(rider, T::kShortHair, T::kLayerHair, 0x0450);
    // The mount is worn like clothing on its own layer, so sendMobile lists it with the rider's
    // other worn items.
    wear(rider, T::kHorseMount, T::kLayerMount);
    addMobile(T::kBodyHorse, 0, uint16_t(qx + 11), uint16_t(qy + 10), "a horse");
    addMobile(T::kBodyBird, 0, uint16_t(qx + 1), uint16_t(qy + 6), "a bird");
    // Someone hidden (the client knows of it but draws nothing).
    Serial thief = addMobile(T::kBodyFemale, kSkinMid, uint16_t(qx + 1), uint16_t(qy + 4), "Nell", kHiddenFlag).serial;
    wear(thief, T::kRobe, T::kLayerRobe, 0x0455);
    // The warrior of the show: it dies, leaves a corpse, walks as a ghost and rises.
    warrior_ = addMobile(T::kBodyMale, kSkinLight, uint16_t(qx + 5), uint16_t(qy + 8), "Garrick").serial;
    wear(warrior_, T::kShirt, T::kLayerShirt, 0x0035);
    wear(warrior_, T::kPants, T::kLayerPants, 0x0300);
    wear(warrior_, T::kShoes, T::kLayerShoes);
    wear(warrior_, T::kCloak, T::kLayerCloak, 0x0021);
    wear(warrior_, T::kPonytail, T::kLayerHair, 0x0450);
    wear(warrior_, T::kCap, T::kLayerHat, 0x0059);
    wear(warrior_, T::kHalberd, T::kLayerTwoHanded);

    // An old corpse by the square, dressed.
    Item& old = addItem(T::kCorpse, T::kBodyMale, uint16_t(qx + 1), uint16_t(qy + 9), z(qx + 1, qy + 9), 0, kSkinDark);
    // The corpse's amount argument is the body graphic T::kBodyMale, and sendObject sends amount
    // as a word, so the client learns which body lies there.
    Serial oldSerial = old.serial;
    const struct {
        Graphic g;
        uint8_t layer;
        Hue hue;
    } clothes[] = {{T::kShirt, T::kLayerShirt, 0x0390}, {T::kPants, T::kLayerPants, 0x01BB},
                   {T::kShoes, T::kLayerShoes, 0}, {T::kShortHair, T::kLayerHair, 0x044E}};
    // Spreads the clothes inside the corpse window: item n is placed at (40 + 12n, 60 + 6n),
    // giving (40,60), (52,66), (64,72) and (76,78). killWarrior uses the same spacing.
    int at = 0;
    for (const auto& c : clothes) {
        // Setting the layer puts each piece in sendGround's corpse equipment list as well as its
        // contents.
        Item& it = addItem(c.g, 1, uint16_t(40 + 12 * at), uint16_t(60 + 6 * at), 0, oldSerial, c.hue);
        it.layer = c.layer;
        ++at;
    }
    // More lights on the ground: a torch and a candle.
    addItem(T::kTorch, 1, uint16_t(sx + 4), sy, z(sx + 4, sy), 0);
    addItem(T::kCandle, 1, uint16_t(sx + 4), uint16_t(sy + 2), z(sx + 4, sy + 2), 0);

    // Within reach of the start: a few coins and an apple to pick up, and a
    // pile of coins to drop them onto.
    const uint16_t px = L::kStartX, py = L::kStartY;
    // Ground items a few cells from L::kStart, for pick-up and drop tests.
    addItem(T::kGold, 12, uint16_t(px + 2), py, z(px + 2, py), 0);
    addItem(T::kApple, 1, uint16_t(px + 1), uint16_t(py + 1), z(px + 1, py + 1), 0);
    addItem(T::kGold, 30, uint16_t(px + 1), uint16_t(py - 2), z(px + 1, py - 2), 0);
}

// ---- entering and leaving ------------------------------------------------------

void GameWorld::enter(int session, Serial serial, const std::string& name, uint8_t sex, const CharacterChoices& looks,
                      const std::string& account) {
    // Entering on a session that is already in the world first removes the old player, its items
    // and its mirror object, and tells the neighbours.
    leave(session);
    Player p;
    p.session = session;
    p.serial = serial;
    p.name = name;
    // The account keys lists_ and falls back to the character name when empty.
    p.account = account.empty() ? name : account;
    p.sex = sex ? 1 : 0;
    // The female body is taken as the graphic right after the male one (sex is 0 or 1).
    p.body = Graphic(T::kBodyMale + p.sex);
    p.hue = looks.skinHue;
    p.x = L::kStartX;
    p.y = L::kStartY;
    p.z = L::kStartZ;
    p.facing = South;
    // Other players walk into this one as into any mobile.
    p.mirror = mirror_->createItem(serial, p.body, 0);
    if (p.mirror) mirror_->place(*p.mirror, p.x, p.y, p.z);
    // The map holds a copy; later calls that must change the stored player use players_[session]
    // rather than p.
    players_[session] = p;

    // The player's clothes and backpack.
    wear(serial, T::kShirt, T::kLayerShirt, 0x0035, session);
    wear(serial, p.sex ? T::kSkirt : T::kPants, p.sex ? T::kLayerSkirt : T::kLayerPants, 0x01BB, session);
    wear(serial, T::kShoes, T::kLayerShoes, 0, session);
    const Graphic hair[] = {T::kShortHair, T::kLongHair, T::kPonytail};
    // A hair style of 3 or more gives no hair; only male characters with a nonzero beard style get
    // a beard.
    if (looks.hairStyle < std::size(hair)) wear(serial, hair[looks.hairStyle], T::kLayerHair, looks.hairHue, session);
    if (!p.sex && looks.beardStyle != 0) wear(serial, T::kBeard, T::kLayerBeard, looks.beardHue, session);
    wear(serial, T::kBackpack, T::kLayerBackpack, 0, session);
    // The backpack is the item wear has just created, so its serial is the last one handed out.
    Serial pack = nextItemSerial_ - 1;
    // Each tuple is graphic, amount and window place. The owner is set so that these items leave
    // with the player and the 100 gold counts in sendStatus.
    for (auto [g, n, x, y] : {std::tuple{T::kGold, 100, 45, 65}, {T::kApple, 2, 80, 80}, {T::kBook, 1, 60, 100}}) {
        Item& it = addItem(Graphic(g), uint16_t(n), uint16_t(x), uint16_t(y), 0, pack);
        it.owner = session;
    }

    // Player serial, a zero long, body, place, facing, region byte and a zero long, then the
    // served area.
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
    // The area the server serves: the town, whose data versions it keeps.
    entry.putWord(uint16_t(L::kTownX0));
    entry.putWord(uint16_t(L::kTownY0));
    entry.putWord(uint16_t(L::kTownSize));
    entry.putWord(uint16_t(L::kTownSize));
    // Six zero bytes close the message.
    entry.putBytes("\0\0\0\0\0\0", 6);
    send_(session, bytesOf(entry));
    // Each client gets the current globalLight_ and a fixed game time on entry.
    send_(session, {msg::GlobalLight, globalLight_});
    send_(session, {msg::GameTime, 12, 0, 0});

    // Only ground items within kVisible; a container's contents are sent when it is opened, and a
    // corpse's contents travel with it in sendGround.
    for (const auto& [s, it] : items_)
        if (it.parent == 0 && nearPlayer(p, it.x, it.y)) sendGround(session, it);
    for (const Mobile& m : mobiles_)
        if (nearPlayer(p, m.x, m.y)) sendMobile(session, m);
    // The newcomer and each nearby player learn of each other.
    for (const auto& [s, q] : players_)
        if (s != session && nearPlayer(p, q.x, q.y)) {
            sendPlayer(session, q);
            sendPlayer(s, p);
        }
    // The player's own mobile, with its worn items, goes last.
    sendPlayer(session, p);
    // The player's own hue and flags reach its client only through 0x20.
    sendPlayerUpdate(players_[session]);
    sendStatus(p);
    send_(session, soundBytes(kAmbientSound, S::kAmbientMeadow, 0, 0, 0));
    send_(session, musicBytes(kTownMusic));
    send_(session, {msg::LoginComplete});
    for (const std::string& word : entryWindows_) sendWindow(p, word);
    // operator[] creates an empty entry for an account seen for the first time, so lists are sent
    // only when it already has friends or permits.
    const NotifyLists& lists = lists_[p.account];
    if (!lists.friends.empty() || !lists.permits.empty()) sendLists(p);
    tellFriends(p, true);
}

void GameWorld::leave(int session) {
    // Leaving an unknown session does nothing, which lets enter call this unconditionally.
    auto found = players_.find(session);
    if (found == players_.end()) return;
    // Copied before the erase so its fields stay usable after the map entry is gone.
    Player gone = found->second;
    players_.erase(found);
    tellFriends(gone, false);
    removeCorpse(gone);
    // The mirror object goes too, so the cell no longer blocks other walkers.
    if (gone.mirror) mirror_->destroy(gone.mirror);
    std::vector<uint8_t> remove = deleteBytes(gone.serial);
    // Only players within kVisible of the last place get the delete message.
    for (const auto& [s, q] : players_)
        if (nearPlayer(q, gone.x, gone.y)) send_(s, remove);
    // What the player wore or carried goes with it; what it had picked up
    // from the world goes back where it was.
    std::erase_if(items_, [&](const auto& e) { return e.second.owner == session; });
    // A held item the player owned was erased with the rest; one taken from the world goes back
    // through putBack.
    if (gone.held && gone.held->owner != session) putBack(*gone.held);
}

// ---- what players are told -------------------------------------------------------

bool GameWorld::nearPlayer(const Player& p, int x, int y) const { return distance(p.x, p.y, x, y) <= kVisible; }

// For a light on the ground the facing byte carries its light image; for a corpse the amount
// carries the body graphic.
void GameWorld::sendObject(int session, const Item& it) {
    CMessage m(msg::ObjectUpdate);
    m.putLong(it.serial);
    m.putWord(it.graphic);
    m.putByte(0);  // increment
    m.putWord(it.amount);
    m.putWord(it.x);
    m.putWord(it.y);
    m.putByte(it.facing);
    m.putByte(uint8_t(it.z));
    m.putWord(it.hue);
    m.putByte(0);
    send_(session, bytesOf(m));
}

// Every ground item is sent the same way; a corpse is followed by its contents and its equipment
// list.
void GameWorld::sendGround(int session, const Item& it) {
    sendObject(session, it);
    if (it.graphic != T::kCorpse) return;
    // What the corpse holds, then what it wears, by layer.
    Serial worn[26] = {};
    for (const auto& [s, inside] : items_) {
        if (inside.parent != it.serial) continue;
        sendAdd(session, inside);
        // Layers of 26 and above are still sent as contents but stay out of the equipment list.
        if (inside.layer < 26) worn[inside.layer] = inside.serial;
    }
    // Corpse serial followed by the 26 slot serials, in layer order.
    CMessage equipment(msg::CorpseEquipment);
    equipment.putLong(it.serial);
    for (Serial w : worn) equipment.putLong(w);
    send_(session, bytesOf(equipment));
}

std::vector<uint8_t> mobileWithEquipment(Serial serial, Graphic body, uint16_t x, uint16_t y, int8_t z,
                                         uint8_t facing, Hue hue, uint8_t flags, const std::vector<WornItem>& worn) {
    // Mobile header, then one record per worn item, ended by a zero long.
    CMessage m(msg::MobileWithEquipment);
    m.putLong(serial);
    m.putWord(body);
    m.putWord(x);
    m.putWord(y);
    m.putByte(uint8_t(z));
    m.putByte(facing);
    m.putWord(hue);
    m.putByte(flags);
    for (const WornItem& w : worn) {
        m.putLong(w.serial);
        // The graphic's top bit says whether a hue word follows. A shirt with hue 0x0158 is
        // written as graphic | 0x8000, layer, 0x0158; with hue 0 the hue word is left out.
        m.putWord(uint16_t(w.graphic | (w.hue ? 0x8000 : 0)));
        m.putByte(w.layer);
        if (w.hue) m.putWord(w.hue);
    }
    m.putLong(0);
    return bytesOf(m);
}

void GameWorld::sendMobile(int session, Serial serial, Graphic body, uint16_t x, uint16_t y, int8_t z,
                           uint8_t facing, Hue hue, uint8_t flags) {
    // Worn means parented to the mobile with a nonzero layer, which includes the backpack and
    // mounts; carried contents stay out.
    std::vector<WornItem> worn;
    for (const auto& [s, it] : items_)
        if (it.parent == serial && it.layer != 0) worn.push_back({it.serial, it.graphic, it.layer, it.hue});
    send_(session, mobileWithEquipment(serial, body, x, y, z, facing, hue, flags, worn));
}

void GameWorld::sendPlayer(int session, const Player& p) {
    // A player's flags byte carries only the war flag.
    sendMobile(session, p.serial, p.body, p.x, p.y, p.z, p.facing, p.hue, p.war ? kWarFlag : 0);
}

void GameWorld::playerMoved(const Player& p, uint16_t oldX, uint16_t oldY) {
    // The mirror moves first, so later step checks collide with the new cell.
    if (p.mirror) mirror_->moveObject(*p.mirror, p.x, p.y, p.z);
    // What comes into sight is sent whole: the client let go of what went out of it.
    auto cameIntoSight = [&](int x, int y) {
        // True for a place within kVisible of the new cell and not of the old one. A turn on the
        // spot passes the same cell twice, so nothing counts as coming into sight.
        return distance(p.x, p.y, x, y) <= kVisible && distance(oldX, oldY, x, y) > kVisible;
    };
    for (const auto& [serial, it] : items_)
        if (it.parent == 0 && cameIntoSight(it.x, it.y)) sendGround(p.session, it);
    for (const Mobile& m : mobiles_)
        if (cameIntoSight(m.x, m.y)) sendMobile(p.session, m);
    // Other players see it move, or see it arrive.
    std::vector<uint8_t> bytes =
        mobileMovedBytes(p.serial, p.body, p.x, p.y, p.z, p.facing, p.hue, p.war ? kWarFlag : 0);
    // Each other player has one of three cases: it saw the mover before and now and gets the short
    // move message; it sees it only now and gets the whole mobile with equipment; or it does not
    // see it now and gets nothing.
    for (const auto& [s, q] : players_) {
        if (s == p.session) continue;
        bool seesNow = nearPlayer(q, p.x, p.y), sawBefore = distance(q.x, q.y, oldX, oldY) <= kVisible;
        if (seesNow && sawBefore)
            send_(s, bytes);
        else if (seesNow)
            sendPlayer(s, p);
        // The other direction: players who just came into the mover's sight are sent to the mover.
        if (cameIntoSight(q.x, q.y)) sendPlayer(p.session, q);
    }
}

void GameWorld::sendStatus(Player& p) {
    // Hits, mana and stamina are fixed; the vitals message gives each as a maximum then a current
    // value, both equal.
    constexpr uint16_t kHits = kPlayerHits, kMana = 40, kStamina = 50;
    CMessage v(msg::MobileVitals);
    v.putLong(p.serial);
    for (uint16_t value : {kHits, kMana, kStamina}) {
        v.putWord(value);  // maximum
        v.putWord(value);  // current
    }
    send_(p.session, bytesOf(v));

    uint32_t gold = 0;
    // Gold is the sum of gold items the session owns, wherever they lie, so a fresh player shows
    // 100.
    for (const auto& [s, it] : items_)
        if (it.owner == p.session && it.graphic == T::kGold) gold += it.amount;
    CMessage s(msg::MobileStatus);
    s.putLong(p.serial);
    // The name field is a fixed 30 bytes.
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
    // Serial, body, a zero byte, hue, flags, place, region word, facing and z: the client's own
    // view of its mobile.
    CMessage m(msg::PlayerUpdate);
    m.putLong(p.serial);
    m.putWord(p.body);
    m.putByte(0);
    m.putWord(p.hue);
    m.putByte(p.war ? kWarFlag : 0);  // flags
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

    // Only unworn contents (layer 0); worn items on a corpse reach the client through sendGround
    // instead.
    std::vector<const Item*> inside;
    for (const auto& [s, it] : items_)
        if (it.parent == container.serial && it.layer == 0) inside.push_back(&it);
    CMessage m(msg::ContainerContents);
    // The item count is sent as a 16-bit word before the records.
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
    // An unknown session or an empty message is reported as not handled.
    if (found == players_.end() || message.empty()) return false;
    Player& p = found->second;
    ByteReader r(message.data(), message.size());
    // Skips the header for this message type, so the reads below start at the body.
    r.skip(bodyOffset(message[0]));
    switch (message[0]) {
    case msg::WalkRequest: {
        uint8_t direction = r.u8();
        uint8_t sequence = r.u8();
        // Every field is read before r.ok() is checked; a short message is still reported handled
        // but has no effect.
        if (r.ok()) handleStep(p, direction, sequence);
        return true;
    }
    case msg::ResyncRequest:
        sendPlayerUpdate(p);
        return true;
    case msg::UseObject: {
        Serial s = r.u32be();
        // Each request is recorded with its session, serial and handler result so that tests can
        // check it.
        if (r.ok()) requests_.push_back({session, Request::Use, s, 0, 0, 0, 0, 0, 0, handleUse(p, s)});
        return true;
    }
    case msg::LookAtObject: {
        Serial s = r.u32be();
        if (r.ok()) requests_.push_back({session, Request::Look, s, 0, 0, 0, 0, 0, 0, handleLook(p, s)});
        return true;
    }
    case msg::PickUpItem: {
        Serial s = r.u32be();
        uint16_t amount = r.u16be();
        // handlePickUp builds the whole Request record itself.
        if (r.ok()) requests_.push_back(handlePickUp(p, s, amount));
        return true;
    }
    case msg::DropItem: {
        Serial s = r.u32be();
        uint16_t x = r.u16be(), y = r.u16be();
        int8_t z = r.i8();
        Serial target = r.u32be();
        if (r.ok()) requests_.push_back(handleDrop(p, s, x, y, z, target));
        return true;
    }
    case msg::EquipRequest: {
        Serial s = r.u32be();
        uint8_t layer = r.u8();
        Serial mobile = r.u32be();
        if (r.ok()) requests_.push_back(handleEquip(p, s, layer, mobile));
        return true;
    }
    case msg::QueryRequest: {
        uint32_t marker = r.u32be();
        uint8_t kind = r.u8();
        Serial s = r.u32be();
        // Only a status query with the expected marker goes further; any other query is used up
        // silently.
        if (!r.ok() || marker != kQueryMarker || kind != kStatusQuery) return true;
        requests_.push_back({session, Request::Status, s, 0, 0, 0, 0, 0, 0, handleStatus(p, s)});
        return true;
    }
    case msg::TargetResponse:
        // These handlers get the reader positioned at the body and parse it themselves.
        handleTargetAnswer(p, r);
        return true;
    case msg::RenameMobile:
    case msg::HuePickerResponse:
    case msg::QuestionMenuResponse:
        handleWindowAnswer(p, message[0], r);
        return true;
    case msg::Speak: {
        uint8_t mode = r.u8();
        Hue hue = r.u16be();
        uint16_t font = r.u16be();
        std::string text = r.cString(kMaxSpeech);
        if (r.ok()) handleSpeech(p, mode, hue, font, text);
        return true;
    }
    case msg::TextCommand: {
        uint8_t type = r.u8();
        std::string text = r.cString(kMaxSpeech);
        if (r.ok()) handleTextCommand(p, type, text);
        return true;
    }
    case msg::HelpRequest:
        handleHelp(p);
        return true;
    case msg::FriendListsUpdate:
        handleLists(p, r);
        return true;
    case msg::DeathMenuChoice: {
        uint8_t choice = r.u8();
        if (r.ok()) handleDeathChoice(p, choice);
        return true;
    }
    case msg::WarModeRequest: {
        uint8_t war = r.u8();
        uint8_t style[3];
        for (uint8_t& b : style) b = r.u8();
        if (r.ok()) handleWarMode(p, war, style);
        return true;
    }
    // Returning false tells the caller this message type is not handled here.
    default:
        return false;
    }
}

move::StepResult GameWorld::checkStep(int x, int y, int z, int d, int facing, const world::CWorldObject* self) const {
    // Passing self lets the walker ignore the mover's own mirror object. The last argument uses
    // the same x < kMainWorldWidth test that handleStep uses to decide whether to wrap.
    return walk_->checkStep(x, y, z, d, facing, move::Stepper(move::WalkKind::Living, self), x < kMainWorldWidth);
}

// Tells the client its current place, facing and z, so it snaps back there.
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
    // Counts every walk request, refused ones included; tests name steps by this number.
    size_t number = ++stepRequests_;
    uint8_t d = direction & ~kRunBit;
    // Each scripted refusal number is used once, because erase removes it.
    bool scripted = refuseAt_.erase(number) != 0;
    // A direction above 7 after clearing the run bit, or a sequence number out of order, is
    // refused without moving.
    if (scripted || d > 7 || sequence != p.expectedSequence) return refuse(p, sequence);

    // A new facing is a turn only: the player stays on its cell, and the turn is still
    // acknowledged and uses up a sequence number.
    if (d != p.facing) {
        p.facing = d;  // a turn on the spot
        playerMoved(p, p.x, p.y);
    } else {
        int nx = p.x + kDirectionDx[d], ny = p.y + kDirectionDy[d];
        // Coordinates wrap only in the main world.
        if (p.x < kMainWorldWidth) {
            nx = move::wrapX(nx);
            ny = move::wrapY(ny);
        }
        move::StepResult step = checkStep(p.x, p.y, p.z, d, p.facing, p.mirror);
        // The walker may allow a turn only or a different direction; anything other than the exact
        // step asked for is refused.
        bool moves = step.allowed && !step.turnOnly && step.direction == d;
        // refusedCells_ lets tests refuse steps onto given cells that the walker would allow.
        if (!moves || refusedCells_.count(cellKey(uint16_t(nx), uint16_t(ny)))) return refuse(p, sequence);
        uint16_t oldX = p.x, oldY = p.y;
        p.x = uint16_t(nx);
        p.y = uint16_t(ny);
        // z comes from the walker, which gives the height after the step.
        p.z = int8_t(step.z);
        playerMoved(p, oldX, oldY);
    }
    CMessage ack(msg::WalkAcknowledged);
    ack.putByte(sequence);
    send_(p.session, bytesOf(ack));
    // The next expected number follows the acknowledged one and skips 0 on wrap: acknowledging 255
    // gives 0, which becomes 1. Only refuse and sendPlayerUpdate set it back to 0.
    p.expectedSequence = uint8_t(sequence + 1);
    if (p.expectedSequence == 0) p.expectedSequence = 1;
}

void GameWorld::handleSpeech(Player& p, uint8_t mode, Hue hue, uint16_t font, const std::string& text) {
    // Every speech is recorded for tests before it is passed on.
    speechRequests_.push_back({p.session, msg::Speak, mode, hue, font, text});
    CMessage m(msg::SpeechMessage);
    m.putLong(p.serial);
    m.putWord(p.body);
    m.putByte(mode);
    m.putWord(hue);
    m.putWord(font);
    m.putText(p.name, 30);
    m.putTextZ(text);
    std::vector<uint8_t> bytes = bytesOf(m);
    // Everyone within kVisible hears it, the speaker included.
    for (const auto& [s, q] : players_)
        if (nearPlayer(q, p.x, p.y)) send_(s, bytes);

    // The trigger words of a target request and of the windows.
    if (sendWindow(p, text) || sendEffect(p, text)) return;
    // Checked in order, and the first match ends the handling, so a window or effect word is not
    // tried as a light or weather word.
    if (lightWord(text)) return;
    if (sendWeather(p, text)) return;
    if (text == "target")
        sendTargetRequest(p, 0, nextCursorId_++);
    else if (text == "target ground")
        sendTargetRequest(p, 1, nextCursorId_++);
    else if (text == "die")
        killPlayer(p);
    else if (text == "resurrect")
        resurrectPlayer(p);
    // Runs for any speech that none of the matches above took, the target, die and resurrect words
    // included.
    answerSpeech(p, text);
}

void GameWorld::handleWarMode(Player& p, uint8_t war, const uint8_t style[3]) {
    // Any nonzero byte means war; the three style bytes are stored as given.
    p.war = war != 0;
    std::copy(style, style + 3, p.fightingStyle);
    // The answer carries the war state and the fighting style back.
    send_(p.session, {msg::WarMode, uint8_t(p.war ? 1 : 0), style[0], style[1], style[2]});
    // The other players near get the move message with the new flags; the player's own client has
    // just had the answer.
    std::vector<uint8_t> bytes = mobileMovedBytes(p.serial, p.body, p.x, p.y, p.z, p.facing, p.hue, p.war ? kWarFlag : 0);
    for (const auto& [s, q] : players_)
        if (s != p.session && nearPlayer(q, p.x, p.y)) send_(s, bytes);
    // The blade drawn or put away, heard by everyone near.
    sendNear(p.x, p.y, soundBytes(kSoundAtPlace, p.war ? S::kWarOn : S::kWarOff, p.x, p.y, p.z));
    // Drawing a blade starts the fighting music; at peace the client chooses its own.
    if (p.war) send_(p.session, musicBytes(kCombatMusic));
}

// ---- the wandering mobiles and the show ---------------------------------------

void GameWorld::tick(uint64_t nowMs) {
    // An interval of 0 turns the task off. The first call only records the time, and later calls
    // fire once at least interval ms have passed and restart timing from now. With 1000 ms and a
    // first tick at 5000, a tick at 5999 does not fire and one at 6000 does.
    auto due = [nowMs](uint64_t& last, uint32_t interval) {
        if (interval == 0) return false;
        if (last == 0) last = nowMs;
        if (nowMs - last < interval) return false;
        last = nowMs;
        return true;
    };
    if (due(lastWander_, wanderMs_)) wander();
    if (due(lastShow_, showMs_)) showNow();
}

void GameWorld::sendNear(int x, int y, const std::vector<uint8_t>& bytes, int except) {
    // Sends to every player within kVisible of (x, y), leaving out the session given as except.
    for (const auto& [s, p] : players_)
        if (s != except && nearPlayer(p, x, y)) send_(s, bytes);
}

void GameWorld::animate(const Mobile& m, uint16_t action, uint16_t frames) {
    CMessage a(msg::MobileAnimation);
    a.putLong(m.serial);
    a.putWord(action);
    a.putWord(frames);
    a.putWord(1);  // played once
    a.putByte(0);  // forward
    a.putByte(0);  // not back again
    a.putByte(1);  // delay
    // Only players near the mobile see the animation.
    sendNear(m.x, m.y, bytesOf(a));
}

ShowStep GameWorld::showNow() {
    auto step = ShowStep(showStep_);
    // The step advances even when a mobile is missing, so the show cycles through five values and
    // returns the step it took.
    showStep_ = uint8_t((showStep_ + 1) % 5);
    Mobile* man = findMobile(man_);
    Mobile* warrior = findMobile(warrior_);
    switch (step) {
    case ShowStep::ManBows:
    case ShowStep::ManBowsAgain:
        if (man) {
            animate(*man, 32, 7);  // a bow
            sendNear(man->x, man->y, soundBytes(kSoundAtPlace, S::kBow, man->x, man->y, man->z));
        }
        break;
    case ShowStep::WarriorDies:
        // The fall is skipped while a corpse still lies there, so it stays in step with
        // killWarrior.
        if (warrior && corpse_ == 0) {
            animate(*warrior, 21, 6);  // falls backward
            sendNear(warrior->x, warrior->y, soundBytes(kSoundAtPlace, S::kDeath, warrior->x, warrior->y, warrior->z));
        }
        break;
    case ShowStep::WarriorLeavesACorpse: killWarrior(); break;
    case ShowStep::WarriorRises: raiseWarrior(); break;
    }
    return step;
}

void GameWorld::killWarrior() {
    Mobile* w = findMobile(warrior_);
    // Does nothing while a corpse exists, so a repeated step never makes a second one.
    if (!w || corpse_ != 0) return;
    // Amount carries the body graphic, as for the old corpse, and facing keeps the warrior's
    // direction.
    Item& corpse = addItem(T::kCorpse, w->body, w->x, w->y, w->z, 0, w->hue);
    corpse.facing = w->facing;
    corpse_ = corpse.serial;
    // Worn items move into the corpse and take window places with the same spacing as populate's
    // corpse; carried items with layer 0 stay on the warrior.
    int at = 0;
    for (auto& [s, it] : items_)
        if (it.parent == warrior_ && it.layer != 0) {
            it.parent = corpse_;
            it.x = uint16_t(40 + 12 * at);
            it.y = uint16_t(60 + 6 * at);
            ++at;
        }
    // The corpse with its clothes, then the warrior as a ghost beside it.
    for (const auto& [s, p] : players_)
        if (nearPlayer(p, corpse.x, corpse.y)) sendGround(s, items_.at(corpse_));
    // The ghost keeps its serial and place; only the body changes, and the short move message is
    // enough to show it.
    w->body = T::kBodyGhostMale;
    sendNear(w->x, w->y, mobileMovedBytes(w->serial, w->body, w->x, w->y, w->z, w->facing, w->hue, w->flags));
}

void GameWorld::raiseWarrior() {
    Mobile* w = findMobile(warrior_);
    auto found = items_.find(corpse_);
    if (!w || found == items_.end()) return;
    // Copied before the erase, because its serial and place are still needed afterwards.
    Item corpse = found->second;
    if (corpse.mirror) mirror_->destroy(corpse.mirror);
    items_.erase(found);
    corpse_ = 0;
    sendNear(corpse.x, corpse.y, deleteBytes(corpse.serial));
    // Everything in the corpse, not only the worn items, goes back to the warrior.
    for (auto& [s, it] : items_)
        if (it.parent == corpse.serial) it.parent = warrior_;
    w->body = T::kBodyMale;
    // The whole mobile is sent again, so the client sees its worn items once more.
    for (const auto& [s, p] : players_)
        if (nearPlayer(p, w->x, w->y)) sendMobile(s, *w);
}

void GameWorld::wander() {
    for (Mobile& m : mobiles_) {
        // Each mobile tries one random direction per call and simply stays put when the step
        // fails.
        uint8_t d = uint8_t(random_() & 7);
        int nx = m.x + kDirectionDx[d], ny = m.y + kDirectionDy[d];
        // A step that would leave the circle around its home is skipped.
        if (distance(nx, ny, m.homeX, m.homeY) > kWanderRadius) continue;
        bool onPlayer = false;
        // Mobiles never step onto a player's cell.
        for (const auto& [s, p] : players_) onPlayer |= p.x == nx && p.y == ny;
        if (onPlayer) continue;
        move::StepResult step = checkStep(m.x, m.y, m.z, d, d, m.mirror);
        // Only the exact step asked for is taken, as in handleStep.
        if (!step.allowed || step.turnOnly || step.direction != d) continue;
        uint16_t oldX = m.x, oldY = m.y;
        m.x = uint16_t(nx);
        m.y = uint16_t(ny);
        m.z = int8_t(step.z);
        m.facing = d;
        if (m.mirror) mirror_->moveObject(*m.mirror, m.x, m.y, m.z);

        // Players who saw the old cell get the short move; those for whom it just came into sight
        // get the whole mobile.
        std::vector<uint8_t> bytes = mobileMovedBytes(m.serial, m.body, m.x, m.y, m.z, m.facing, m.hue, m.flags);
        for (const auto& [s, p] : players_) {
            if (!nearPlayer(p, m.x, m.y)) continue;
            // Players out of sight of the new cell get nothing.
            if (nearPlayer(p, oldX, oldY))
                send_(s, bytes);
            else
                sendMobile(s, m);
        }
        // People's footsteps come from their walking frames; an animal's step is sent.
        if (m.body < T::kBodyMale) sendNear(m.x, m.y, soundBytes(kSoundAtPlace, S::kPawStep, m.x, m.y, m.z));
    }
}

// ---- tests ----------------------------------------------------------------------

void GameWorld::teleport(uint16_t x, uint16_t y, int8_t z) {
    // Every player is moved to the same place: first its own client is reset through
    // sendPlayerUpdate, then the neighbours and newly visible things follow through playerMoved.
    for (auto& [s, p] : players_) {
        uint16_t oldX = p.x, oldY = p.y;
        p.x = x;
        p.y = y;
        p.z = z;
        sendPlayerUpdate(p);
        playerMoved(p, oldX, oldY);
    }
}

// Empty for an unknown session.
std::optional<PlayerView> GameWorld::player(int session) const {
    auto it = players_.find(session);
    if (it == players_.end()) return std::nullopt;
    const Player& p = it->second;
    // The held serial is 0 when nothing is held.
    return PlayerView{p.serial, p.x, p.y, p.z, p.facing, p.expectedSequence, p.held ? p.held->serial : 0};
}

std::vector<MobileView> GameWorld::mobiles() const {
    std::vector<MobileView> out;
    // Town mobiles only; players are read through player().
    for (const Mobile& m : mobiles_) out.push_back({m.serial, m.body, m.x, m.y, m.z, m.facing, m.flags});
    return out;
}

}  // namespace ks::server
