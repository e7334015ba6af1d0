#pragma once
// A login server and a game server on loopback, speaking the server side of
// the protocol: accounts, the relay, the character list, play, create, delete,
// change password and world entry; in the world (GameWorld) steps,
// resynchronisation, speech, war mode and the mouse actions on objects. Everything else a client sends is cut by
// the length table, recorded and ignored.
//
// It runs on its own thread (start/stop) or is pumped by a test (pump). The
// test API scripts what the server sends and records what clients sent.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "character_store.h"
#include "common/bytes.h"
#include "game_world.h"
#include "server_link.h"
#include "version_service.h"
#include "worldbuilder/world_layout.h"

namespace ks::server {

// Where a character enters the world: the town square the world builder lays out.
struct StartLocation {
    static constexpr uint16_t kX = wb::layout::kStartX;
    static constexpr uint16_t kY = wb::layout::kStartY;
    static constexpr int16_t kZ = wb::layout::kStartZ;
};

enum class RelayMode {
    NewConnection,   // 0x8C names the game server's port on 127.0.0.1
    SameConnection,  // 0x8C names address 0: the login connection becomes the game connection
};

struct ServerOptions {
    uint16_t loginPort = 2593;  // 0 picks a free port
    uint16_t gamePort = 0;      // 0 picks a free port
    std::string statePath;      // character file; empty keeps characters in memory
    std::string dataDir;        // an installation: steps are checked against its map; empty: flat ground
    uint32_t wanderMs = 1000;   // how often the mobiles take a step (0: only when a test asks)
    uint32_t worldSeed = 1;     // the mobiles' wandering
    uint32_t showMs = 4000;     // how often the show in the square takes its next step (0: only when a test asks)
    uint8_t globalLight = 0;    // the light level sent at entry (0: full daylight)
    bool plain = false;         // clients in direct-server mode: no seed, no scrambling
    RelayMode relay = RelayMode::NewConnection;
    int loginRefusal = -1;      // >= 0: every account login is refused with this 0x82 reason
    // Windows ("sign", "prompt", "hue", "menu") opened on each client after its entry, in order.
    std::vector<std::string> entryWindows;
    // With plain: bring each client's data up to the version of dataDir after its entry.
    bool serveVersions = false;
};

struct RecordedMessage {
    int session = 0;
    bool game = false;  // received on a game session (after the relay)
    std::vector<uint8_t> bytes;
};

// A create request (0x00) as it came, before the server's own limits.
struct CreateRequest {
    int session = 0;
    std::string name, password;
    uint8_t sex = 0;
    CharacterChoices choices;
    uint32_t slot = 0;
    uint32_t address = 0;  // the client's local address
};

enum class ScriptMode { After, Instead };

class LocalServer {
public:
    explicit LocalServer(ServerOptions options);
    ~LocalServer();

    // Loads the terrain, opens the listening sockets and loads the characters.
    bool open();
    const std::string& lastError() const { return error_; }
    uint16_t loginPort() const { return loginPort_; }
    uint16_t gamePort() const { return gamePort_; }

    // Serves for at most timeoutMs (0: only what is ready now).
    void pump(uint32_t timeoutMs);
    // Serves on a thread of its own until stop().
    void start();
    void stop();
    // Closes every client connection and the listeners (a server going down).
    void shutdown();
    // Closes every client connection but keeps listening.
    void closeSessions();

    // ---- test API (thread-safe) ----
    // Serves an already connected socket (one end of a socket pair) as a
    // login or game session; returns its session number.
    int adopt(plat::Socket socket, bool game);
    std::vector<RecordedMessage> received();
    size_t receivedCount(uint8_t id);
    void clearReceived();
    // When a client message with this id arrives, send these bytes after (or
    // instead of) the normal answer.
    void script(uint8_t onId, std::vector<uint8_t> reply, ScriptMode mode = ScriptMode::After);
    // Sends bytes to every open session now (game sessions only when gameOnly).
    void sendToAll(const std::vector<uint8_t>& bytes, bool gameOnly = true);
    void setLoginRefusal(int reason);
    void setRelayMode(RelayMode mode);
    size_t sessionCount();
    size_t inWorldCount();
    AccountCharacters characters(const std::string& account);
    // The players in the world, in session order.
    std::vector<PlayerView> players();
    std::vector<MobileView> mobiles();
    // Refuse the n-th step request from now on (1: the next one), or every
    // step into a cell.
    void refuseStepRequest(size_t n);
    // Step requests received from players so far.
    size_t stepRequests();
    void refuseStepsInto(uint16_t x, uint16_t y);
    // Moves every player in the world to (x, y, z) with a player update.
    void teleport(uint16_t x, uint16_t y, int8_t z);
    // The global light level to every player now (0x4F); the lantern's own
    // light level (0x4E; false when there is no lantern on the ground).
    void setLight(uint8_t level);
    bool setLanternLight(int8_t level);
    // Every wandering mobile tries a step now.
    void wanderNow();
    // The next step of the show in the square (a bow, a death, a corpse, a rising).
    ShowStep showNow();
    // The warrior of the show and its corpse while it lies there (0 otherwise).
    Serial showWarrior();
    Serial showCorpse();
    bool terrainFromData();
    // Every item in the world but those in a player's hand.
    std::vector<ItemView> items();
    // The players' looks, uses, pick-ups, drops, equips and status pulls,
    // with what came of each, in arrival order.
    std::vector<RequestRecord> requests();
    // Asks every player's client for a target (kind 1: a location); returns
    // the cursor id. The answers, as they came:
    uint32_t requestTarget(uint8_t kind);
    std::vector<TargetAnswer> targetAnswers();
    // Opens a sign, prompt, hue picker or question menu ("sign", "prompt",
    // "hue", "menu") on every player's client; the answers, as they came:
    void openWindow(const std::string& word);
    // Sends the effect or sequence of a trigger word ("fireball", "bolt",
    // "lob", "catch", "explosion", "lightning", "glitter", "sequence")
    // around the first player.
    void playEffect(const std::string& word);
    std::vector<WindowAnswer> windowAnswers();
    // Every speech request (speech, text commands, calls for help, friend lists), as it came.
    std::vector<SpeechRecord> speechRequests();
    // An account's friend and permit lists (as copies), and setting them.
    NotifyLists notifyLists(const std::string& account);
    void setNotifyLists(const std::string& account, NotifyLists lists);
    // The man in the square, who answers a "hello" said near him.
    Serial showMan();
    // Every create request, as it came.
    std::vector<CreateRequest> createRequests();
    // Data records sent to clients by the version exchange so far.
    size_t versionRecordsSent();

private:
    struct Session {
        int id = 0;
        bool game = false;
        bool keyChecked = false;  // game sessions: the seed was a relay key
        std::string account;
        int playingSlot = -1;
        std::unique_ptr<ServerLink> link;
    };
    struct Account {
        std::string password;
        uint8_t nextLoginKey = 1;
    };
    struct Script {
        std::vector<uint8_t> reply;
        ScriptMode mode;
    };

    void acceptOn(plat::Socket& listener, bool game);
    void serve(Session& s);
    void handle(Session& s, const std::vector<uint8_t>& m);
    void handleAccountLogin(Session& s, ByteReader& r);
    void handleGameLogin(Session& s);
    void handlePlay(Session& s, ByteReader& r);
    void handleCreate(Session& s, ByteReader& r);
    void handleDelete(Session& s, ByteReader& r);
    void handleChangePassword(Session& s, ByteReader& r);
    void sendCharacterList(Session& s);
    void sendCharacterListUpdate(Session& s);
    void enterWorld(Session& s, int slot);
    void send(Session& s, const std::vector<uint8_t>& bytes);
    void sendByte(Session& s, uint8_t id, uint8_t value);
    bool slotInUse(const std::string& account, int slot) const;
    void runThread();
    void sendToSession(int id, const std::vector<uint8_t>& bytes);
    void removeClosedSessions();
    void makeWorld(WorldTerrain terrain);
    // The version exchange (version_actions.cpp).
    bool openVersions();
    void startVersions(Session& s);
    void answerVersionRequest(Session& s, ByteReader& r);

    ServerOptions options_;
    std::recursive_mutex mutex_;
    plat::Socket loginListener_;
    plat::Socket gameListener_;
    uint16_t loginPort_ = 0;
    uint16_t gamePort_ = 0;
    std::vector<std::unique_ptr<Session>> sessions_;
    std::string lastRelayedAccount_;
    int nextSessionId_ = 1;
    std::map<std::string, Account> accounts_;
    std::map<uint32_t, std::string> pendingKeys_;  // relay key -> account, each accepted once
    uint32_t keyCounter_ = 0x1F3A5C01;
    CharacterStore store_;
    std::vector<RecordedMessage> received_;
    std::vector<CreateRequest> creates_;
    std::map<uint8_t, std::vector<Script>> scripts_;
    std::unique_ptr<GameWorld> world_;
    std::unique_ptr<VersionService> versions_;
    std::string error_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

}  // namespace ks::server
