#pragma once
// The game server's world: a few items and containers around the town square,
// wandering mobiles, and the players in it. It answers the world requests of
// a player (steps, resynchronisation, look, use, pick-up, drop, equip, status,
// speech, war mode, target answers) and tells every player what it sees. Steps are checked by the client's own walking rules over the
// server's terrain (the installation's map, or flat ground), with the
// server's ground items and mobiles standing where they are.
//
// Messages go out through the send function, addressed by session number.
// Not thread-safe: the local server calls it under its lock.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "character_store.h"
#include "common/bytes.h"
#include "common/types.h"
#include "move/walkability.h"
#include "world/world.h"
#include "world_sources.h"

namespace ks::server {

struct PlayerView {
    Serial serial = 0;
    uint16_t x = 0, y = 0;
    int8_t z = 0;
    uint8_t facing = 0;
    uint8_t expectedSequence = 0;
    Serial held = 0;  // the item in the player's hand, 0 when none
};

// An item as the server keeps it.
struct ItemView {
    Serial serial = 0;
    Graphic graphic = 0;
    uint16_t amount = 0;
    uint16_t x = 0, y = 0;  // in the world, or within the container's window
    int8_t z = 0;
    Hue hue = 0;
    Serial parent = 0;  // 0: on the ground
    uint8_t layer = 0;  // worn on the parent mobile when non-zero
};

// The reason byte of a refused pick-up, drop or equip (0x27). The client
// adds "(steal unsuccessful)" for BelongsToAnother.
enum class Refusal : uint8_t {
    CannotLift = 0,        // a mobile, too heavy, a corpse, hair, the backpack, unknown
    BelongsToAnother = 1,  // worn or carried by someone else
    TooFar = 2,            // beyond reach
    AlreadyHeld = 3,       // in someone else's hand
    HandsFull = 4,         // the player already holds something
    CannotPlace = 5,       // a drop or equip the target does not take
};

// A player's request about an object, and what the world made of it.
enum class Request : uint8_t { Look, Use, PickUp, Drop, Equip, Status };
enum class Outcome : uint8_t {
    Answered,       // look (label), use (window), status (0x11)
    Held,           // pick-up: in the player's hand
    OnGround,       // drop: placed on the ground
    IntoContainer,  // drop: into a container or the backpack
    Merged,         // drop: onto a pile of the same kind
    Worn,           // equip
    Refused,        // 0x27 with the reason
    Ignored,        // unknown, out of sight, or nothing to answer
};
struct RequestRecord {
    int session = 0;
    Request request = Request::Look;
    Serial serial = 0;      // the object asked about
    uint16_t amount = 0;    // pick-up: as asked
    uint16_t x = 0, y = 0;  // drop: as sent
    int8_t z = 0;
    Serial target = 0;      // drop: the target; equip: the mobile
    uint8_t layer = 0;      // equip
    Outcome outcome = Outcome::Ignored;
    Refusal reason = Refusal::CannotLift;  // with Outcome::Refused
};

// A client's answer to a target request (0x6C), as it came.
struct TargetAnswer {
    int session = 0;
    uint8_t kind = 0;
    uint32_t cursorId = 0;
    Serial serial = 0;
    uint16_t x = 0, y = 0;
    int16_t z = 0;
    Graphic graphic = 0;
    bool asked = false;      // the cursor id is the one the server asked with
    bool cancelled = false;  // names neither an object nor a place
};

// A client's answer to a window the server opened: the prompt (0x75), the
// hue picker (0x95) or the question menu (0x7D), as it came.
struct WindowAnswer {
    int session = 0;
    uint8_t id = 0;
    Serial serial = 0;
    // 0x95: returned value, hue; 0x7D: menu id, chosen position, graphic, hue.
    uint16_t values[4] = {};
    std::string text;  // 0x75
};

// One worn item of a mobile as message 0x78 carries it (hue 0: none sent).
struct WornItem {
    Serial serial = 0;
    Graphic graphic = 0;
    uint8_t layer = 0;
    Hue hue = 0;
};

// Message 0x78: a mobile with what it wears.
std::vector<uint8_t> mobileWithEquipment(Serial serial, Graphic body, uint16_t x, uint16_t y, int8_t z,
                                         uint8_t facing, Hue hue, uint8_t flags, const std::vector<WornItem>& worn);

struct MobileView {
    Serial serial = 0;
    Graphic body = 0;
    uint16_t x = 0, y = 0;
    int8_t z = 0;
    uint8_t facing = 0;
    uint8_t flags = 0;  // 0x80 hidden, 0x40 war
};

// A player's request about speech as it came: speech (0x03: kind is the mode),
// a text command (0x12: kind is its type), a call for help (0x9B) and the
// friend lists (0x69: kind is the list's kind, text the names joined by ",").
struct SpeechRecord {
    int session = 0;
    uint8_t id = 0;
    uint8_t kind = 0;
    Hue hue = 0;
    uint16_t font = 0;
    std::string text;
};

// The notification lists the server keeps for an account: {name, serial}.
struct NotifyLists {
    std::vector<std::pair<std::string, Serial>> friends, permits;
};

// What the show in the square does on each of its steps, in turn (the
// warrior is the mobile that dies and comes back).
enum class ShowStep : uint8_t { ManBows, WarriorDies, WarriorLeavesACorpse, ManBowsAgain, WarriorRises };

class GameWorld {
public:
    using SendFn = std::function<void(int session, const std::vector<uint8_t>& bytes)>;

    GameWorld(WorldTerrain terrain, SendFn send, uint32_t seed = 1);
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // Sends world entry, everything around the start, the player's status,
    // and login complete.
    // The friend and permit lists are the account's (the name's, without one).
    void enter(int session, Serial serial, const std::string& name, uint8_t sex, const CharacterChoices& looks = {},
               const std::string& account = {});
    void leave(int session);
    bool inWorld(int session) const { return players_.count(session) != 0; }

    // A message from a player in the world; false when it is not one the
    // world answers.
    bool handle(int session, const std::vector<uint8_t>& message);

    // Moves the wandering mobiles once every `wanderMs` (0: only by wander()).
    void tick(uint64_t nowMs);
    void setWanderInterval(uint32_t ms) { wanderMs_ = ms; }
    // Every wandering mobile tries one step now.
    void wander();
    // Plays the show every `showMs` (0: only by showNow()).
    void setShowInterval(uint32_t ms) { showMs_ = ms; }
    // The next step of the show; returns the step played.
    ShowStep showNow();
    // The global light level sent at entry (0 is full daylight).
    void setGlobalLight(uint8_t level) { globalLight_ = level; }
    // The global light level now, to every player (0x4F), kept for entries.
    void setLightForAll(uint8_t level);
    // 0x4E for the lantern on the ground to every player; false when there is none.
    bool sendPersonalLight(int8_t level);
    // Asks every player's client for a target (0x6C; kind 1: a location);
    // returns the cursor id asked with. Saying "target" (or "target ground"
    // for a location) asks the speaker's client the same way.
    uint32_t requestTarget(uint8_t kind);

    // ---- scripting for tests ----
    // Refuse the n-th step request from now on (1 = the next one).
    void refuseStepRequest(size_t n) { refuseAt_.insert(stepRequests_ + n); }
    // Step requests received from players so far.
    size_t stepRequests() const { return stepRequests_; }
    // Refuse every step into this cell.
    void refuseStepsInto(uint16_t x, uint16_t y) { refusedCells_.insert(cellKey(x, y)); }
    // Puts every player in the world at (x, y, z) and tells it (a teleport).
    void teleport(uint16_t x, uint16_t y, int8_t z);
    std::optional<PlayerView> player(int session) const;
    std::vector<MobileView> mobiles() const;
    // Every item in the world (not those in a player's hand), by serial.
    std::vector<ItemView> items() const;
    // The players' requests about objects, in arrival order, and their target answers.
    const std::vector<RequestRecord>& requests() const { return requests_; }
    const std::vector<TargetAnswer>& targetAnswers() const { return targetAnswers_; }
    const std::vector<WindowAnswer>& windowAnswers() const { return windowAnswers_; }
    // Opens a window on every player's client: a sign (0x8B), a text entry
    // prompt (0x9A), a hue picker (0x95) or a question menu (0x7C). Saying
    // "sign", "prompt", "hue" or "menu" opens it for the speaker alone.
    void openWindow(const std::string& word);
    // Sends the effect or sequence a trigger word names, around the first
    // player (see effect_actions.cpp); false for no such word.
    void playEffect(const std::string& word);

    // Saying "die" kills the speaker (a ghost beside its corpse); saying
    // "resurrect", or the death menu's resurrection, brings it back.

    // Windows opened on every client once it has entered the world, in order.
    void setEntryWindows(std::vector<std::string> words) { entryWindows_ = std::move(words); }
    // Every speech request, in arrival order.
    const std::vector<SpeechRecord>& speechRequests() const { return speechRequests_; }
    NotifyLists& listsOf(const std::string& account) { return lists_[account]; }
    // The man in the square, who answers a "hello" said near him.
    Serial man() const { return man_; }
    // The warrior of the show, and its corpse while it lies there (0 otherwise).
    Serial warrior() const { return warrior_; }
    Serial warriorCorpse() const { return corpse_; }
    bool terrainFromData() const { return terrain_.fromData; }
    // The server's own step rule from (x, y, z) facing `facing` toward d;
    // `self`, the stepping mobile's own stand-in, is no obstacle.
    move::StepResult checkStep(int x, int y, int z, int d, int facing, const world::CWorldObject* self = nullptr) const;

private:
    struct Item {
        Serial serial = 0;
        Graphic graphic = 0;
        uint16_t amount = 1;
        uint16_t x = 0, y = 0;  // in the world, or within the container's window
        int8_t z = 0;
        Hue hue = 0;
        Serial parent = 0;      // 0: on the ground
        uint8_t layer = 0;      // worn on the parent mobile when non-zero
        uint16_t gump = 0;      // a container's window art; 0 for other items
        uint8_t facing = 0;     // for a light source on the ground, its light image
        int owner = -1;         // the session of the player it belongs to, if any
        world::CItem* mirror = nullptr;
    };
    struct Mobile {
        Serial serial = 0;
        Graphic body = 0;
        Hue hue = 0;
        uint16_t x = 0, y = 0;
        int8_t z = 0;
        uint8_t facing = 0;
        uint8_t flags = 0;
        uint16_t homeX = 0, homeY = 0;
        std::string name;
        uint16_t hits = 0;
        world::CItem* mirror = nullptr;
    };
    struct Player {
        int session = 0;
        Serial serial = 0;
        std::string name;
        uint8_t sex = 0;
        Graphic body = 0;
        Hue hue = 0;
        uint16_t x = 0, y = 0;
        int8_t z = 0;
        uint8_t facing = 0;
        uint8_t expectedSequence = 0;
        bool war = false;
        uint8_t fightingStyle[3] = {0, 0, 0};
        // The item in hand, as it was where it was taken from (so a refusal
        // puts it back as it was).
        std::optional<Item> held;
        uint32_t targetCursor = 0;  // the cursor id of the target asked for, 0: none
        std::string account;        // whose friend lists
        Serial corpse = 0;          // while dead: the corpse left behind
        world::CItem* mirror = nullptr;
    };
    // Where an item is: its outermost holder's cell, and the mobile or
    // player wearing or carrying it (0 when it lies on the ground).
    struct Whereabouts {
        int x = 0, y = 0;
        Serial wearer = 0;
    };

    static uint32_t cellKey(uint16_t x, uint16_t y) { return uint32_t(x) << 16 | y; }
    void populate();
    Item& addItem(Graphic g, uint16_t amount, uint16_t x, uint16_t y, int8_t z, Serial parent, Hue hue = 0);
    Mobile& addMobile(Graphic body, Hue hue, uint16_t x, uint16_t y, const char* name, uint8_t flags = 0);
    Mobile* findMobile(Serial serial);
    void wear(Serial mobile, Graphic g, uint8_t layer, Hue hue = 0, int owner = -1);
    int groundZ(int x, int y) const;

    void handleStep(Player& p, uint8_t direction, uint8_t sequence);
    Outcome handleUse(Player& p, Serial serial);
    Outcome handleLook(Player& p, Serial serial);
    RequestRecord handlePickUp(Player& p, Serial serial, uint16_t amount);
    RequestRecord handleDrop(Player& p, Serial serial, uint16_t x, uint16_t y, int8_t z, Serial target);
    RequestRecord handleEquip(Player& p, Serial serial, uint8_t layer, Serial mobile);
    Outcome handleStatus(Player& p, Serial serial);
    void handleTargetAnswer(Player& p, ByteReader& r);
    void handleSpeech(Player& p, uint8_t mode, Hue hue, uint16_t font, const std::string& text);
    void handleWarMode(Player& p, uint8_t war, const uint8_t style[3]);
    // Speech requests (in speech_actions.cpp).
    void sendSpeech(int session, Serial serial, Graphic body, uint8_t mode, const std::string& name,
                    const std::string& text);
    void answerSpeech(Player& p, const std::string& text);
    void handleTextCommand(Player& p, uint8_t type, const std::string& text);
    void handleHelp(Player& p);
    void handleLists(Player& p, ByteReader& r);
    void sendLists(const Player& p);
    // Tells the players who count p as a friend that it came or went.
    void tellFriends(const Player& p, bool online);
    void sendTargetRequest(Player& p, uint8_t kind, uint32_t cursorId);
    // The windows of the trigger words (false: not one of them), and their answers.
    bool sendWindow(Player& p, const std::string& word);
    // The light trigger words (false: not one of them), in light_actions.cpp.
    bool lightWord(const std::string& word);
    // Rain, snow or clear skies by trigger word (weather_actions.cpp).
    bool sendWeather(Player& p, const std::string& word);
    void handleWindowAnswer(Player& p, uint8_t id, ByteReader& r);
    // Sends bytes to every player who sees the cell, but `except`.
    void sendNear(int x, int y, const std::vector<uint8_t>& bytes, int except = -1);
    // The effects of the trigger words (in effect_actions.cpp); false for another word.
    bool sendEffect(Player& p, const std::string& word);
    void animate(const Mobile& m, uint16_t action, uint16_t frames);
    void killWarrior();
    void raiseWarrior();
    // A player's death and resurrection (in death_actions.cpp).
    void killPlayer(Player& p);
    void resurrectPlayer(Player& p);
    void removeCorpse(Player& p);
    void handleDeathChoice(Player& p, uint8_t choice);
    void refuse(Player& p, uint8_t sequence);
    void sendPlayerUpdate(Player& p);
    void sendStatus(Player& p);
    void sendPlayer(int session, const Player& p);
    // After a step or teleport from (oldX, oldY): what came into sight, and
    // what the other players see of it.
    void playerMoved(const Player& p, uint16_t oldX, uint16_t oldY);
    void sendContents(Player& p, const Item& container);
    void sendObject(int session, const Item& item);
    // A ground item, and for a corpse what it holds and wears.
    void sendGround(int session, const Item& item);
    void sendMobile(int session, Serial serial, Graphic body, uint16_t x, uint16_t y, int8_t z, uint8_t facing,
                    Hue hue, uint8_t flags = 0);
    void sendMobile(int session, const Mobile& m) {
        sendMobile(session, m.serial, m.body, m.x, m.y, m.z, m.facing, m.hue, m.flags);
    }
    bool nearPlayer(const Player& p, int x, int y) const;
    const Item* outermost(const Item& item) const;
    std::optional<Whereabouts> whereIs(const Item& item) const;
    // The item's name as a label shows it ("a wooden box", "250 gold coins").
    std::string nameOf(const Item& item) const;
    world::StaticTileInfo tileOf(Graphic g) const { return world::staticTileOf(*terrain_.tiles, g); }
    // Tells the player's client to open a paperdoll (0x88).
    void sendPaperdoll(int session, Serial serial, const std::string& title, bool war);
    // The player (or another player) with this serial, if any.
    const Player* playerBySerial(Serial serial) const;
    Item* backpackOf(const Player& p);
    // Puts an item into the world store where its fields say, and tells
    // the players who see it (all of them but `except`).
    void putBack(Item item, int except = -1);
    // Tells the players who see the item where it now is.
    void announce(const Item& item, int except = -1);
    // Refuses what the player holds: it goes back where it was, the client is told (0x27).
    RequestRecord refuseHeld(Player& p, RequestRecord record, Refusal reason);
    // The item in hand goes where its fields say; the drop is accepted (0x29).
    RequestRecord placeHeld(Player& p, RequestRecord record, Item item, Outcome outcome);
    // The owner of everything in and under an item follows it.
    void setOwner(Serial serial, int owner);
    void sendAdd(int session, const Item& item);
    void sendEquip(int session, const Item& item);

    WorldTerrain terrain_;
    SendFn send_;
    world::WorldHost host_;
    struct NullSink : world::MessageSink {
        void send(const CMessage&) override {}
    } sink_;
    // The ground items and mobiles as the walking rules see them.
    std::unique_ptr<world::CWorld> mirror_;
    std::unique_ptr<move::CWalkability> walk_;
    std::map<Serial, Item> items_;
    std::vector<Mobile> mobiles_;
    std::map<int, Player> players_;
    Serial nextItemSerial_ = 0x40000001;
    Serial nextMobileSerial_ = 0x00001000;
    std::mt19937 random_;
    uint32_t wanderMs_ = 1000;
    uint64_t lastWander_ = 0;
    uint32_t showMs_ = 4000;
    uint64_t lastShow_ = 0;
    uint8_t showStep_ = 0;
    uint8_t globalLight_ = 0;
    Serial man_ = 0, warrior_ = 0, corpse_ = 0;
    size_t stepRequests_ = 0;
    std::set<size_t> refuseAt_;
    std::set<uint32_t> refusedCells_;
    uint32_t nextCursorId_ = 1;
    std::vector<RequestRecord> requests_;
    std::vector<TargetAnswer> targetAnswers_;
    std::vector<WindowAnswer> windowAnswers_;
    std::vector<std::string> entryWindows_;
    std::vector<SpeechRecord> speechRequests_;
    std::map<std::string, NotifyLists> lists_;
};

}  // namespace ks::server
