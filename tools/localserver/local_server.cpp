/*
 * Runs the local login and game server on loopback: accepted sockets become sessions, and each
 * pump polls them, accepts new connections, reads and dispatches messages, flushes output, ticks
 * the world and drops closed sessions. A login creates or checks an account and relays the client
 * to the game port with a one-time key, or keeps the same connection as the game session. A game
 * session then lists, creates, deletes or plays characters, and once it plays, its other messages
 * go to the GameWorld, which answers through sendToSession. All state is guarded by mutex_: the
 * test API locks it, copies what it reads and returns the copy.
 */
#include "local_server.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

#include "common/types.h"
#include "net/message_ids.h"
#include "net/message_table.h"
#include "net/message_writer.h"

namespace ks::server {

namespace {

// The width of the fixed name and password fields in the login, play, create and character list
// messages; readName keeps at most 29 characters of one.
constexpr size_t kText = 30;
// A playing character's serial is this plus its slot, so slot 2 enters the world as 0x102.
constexpr uint32_t kFirstPlayerSerial = 0x00000100;

// Each town goes into the character list twice: its index with a 16-byte name, then its index with
// a 31-byte name and a 31-byte place.
struct Town {
    uint8_t index;
    const char* name;
    const char* place;
};
// The towns and start locations offered to character creation.
constexpr Town kTowns[] = {
    {1, "Brightwater", "The Old Bridge"},
    {2, "Oakvale", "The Market Square"},
    {3, "Stonereach", "The North Gate"},
    {4, "Arena (test)", "The Practice Yard"},  // offered by the server, left out of the client's town list
};

// Copies the bytes a CMessage has written so far into the vector form that send takes.
std::vector<uint8_t> bytesOf(const CMessage& m) { return {m.bytes().begin(), m.bytes().end()}; }

// Reads one 30-byte text field and cuts the result to 29 characters, so a field that fills all 30
// bytes loses its last one.
std::string readName(ByteReader& r) {
    std::string s = r.fixedString(kText);
    if (s.size() > kText - 1) s.resize(kText - 1);
    return s;
}

}  // namespace

LocalServer::LocalServer(ServerOptions options) : options_(std::move(options)), store_(options_.statePath) {
    // Flat ground until open() loads the installation: a server that only
    // adopts sockets (tests) still has a world to enter.
    WorldTerrain flat;
    loadTerrain("", flat, error_);
    makeWorld(std::move(flat));
}

// Replaces the whole world, so everything in the old one is lost. The send callback finds the
// session by id at each call, so bytes for a session that is gone are dropped. The options are
// applied after construction, before anyone enters.
void LocalServer::makeWorld(WorldTerrain terrain) {
    world_ = std::make_unique<GameWorld>(
        std::move(terrain), [this](int id, const std::vector<uint8_t>& bytes) { sendToSession(id, bytes); },
        options_.worldSeed);
    world_->setWanderInterval(options_.wanderMs);
    world_->setShowInterval(options_.showMs);
    world_->setGlobalLight(options_.globalLight);
    world_->setEntryWindows(options_.entryWindows);
}

LocalServer::~LocalServer() { stop(); }

// With a data directory, the installation's terrain replaces the flat world. Every session leaves
// the old world first, and its playingSlot is reset so handle stops forwarding its world messages
// until it plays again. If the terrain fails to load, this returns false with error_ set and the
// flat world stays.
bool LocalServer::open() {
    std::lock_guard lock(mutex_);
    if (!options_.dataDir.empty()) {
        WorldTerrain terrain;
        if (!loadTerrain(options_.dataDir, terrain, error_)) return false;
        for (auto& s : sessions_) world_->leave(s->id);
        makeWorld(std::move(terrain));
        for (auto& s : sessions_) s->playingSlot = -1;
    }
    if (!openVersions()) return false;
    store_.load();
    loginListener_ = plat::Socket::listenTcp(plat::kLoopbackAddress, options_.loginPort);
    gameListener_ = plat::Socket::listenTcp(plat::kLoopbackAddress, options_.gamePort);
    if (!loginListener_.valid() || !gameListener_.valid()) {
        error_ = "cannot listen on 127.0.0.1:" + std::to_string(options_.loginPort);
        return false;
    }
    // Reads back the bound ports, so a configured port 0 reports the one the system chose;
    // gamePort_ is what a relay message tells the client.
    loginPort_ = loginListener_.localPort();
    gamePort_ = gameListener_.localPort();
    return true;
}

// exchange makes a second start a no-op while the thread runs; the thread pumps with a 20 ms poll
// timeout until stop clears running_.
void LocalServer::start() {
    if (running_.exchange(true)) return;
    thread_ = std::thread([this] { runThread(); });
}

void LocalServer::runThread() {
    while (running_) pump(20);
}

// The thread sees the cleared flag within one poll timeout; sockets are left open, which shutdown
// or closeSessions deal with.
void LocalServer::stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

// Flushes each session's pending output before closing it, so the last replies still go out; then
// the sessions leave the world and the listeners close, and pump stops polling them.
void LocalServer::shutdown() {
    std::lock_guard lock(mutex_);
    for (auto& s : sessions_) {
        s->link->flush();
        s->link->close();
    }
    removeClosedSessions();
    loginListener_.close();
    gameListener_.close();
}

// Unlike shutdown, closes without flushing and keeps the listeners open.
void LocalServer::closeSessions() {
    std::lock_guard lock(mutex_);
    for (auto& s : sessions_) s->link->close();
    removeClosedSessions();
}

// Accepts every pending connection until accept gives an invalid socket, adopting each as a login
// or game session.
void LocalServer::acceptOn(plat::Socket& listener, bool game) {
    for (;;) {
        plat::Socket c = listener.accept();
        if (!c.valid()) return;
        adopt(std::move(c), game);
    }
}

// Session ids only grow. In plain mode a game connection skips the key check and takes the account
// of the last login relayed.
int LocalServer::adopt(plat::Socket c, bool game) {
    std::lock_guard lock(mutex_);
    {
        auto s = std::make_unique<Session>();
        s->id = nextSessionId_++;
        s->game = game;
        s->link = std::make_unique<ServerLink>(std::move(c), options_.plain);
        if (game && options_.plain) {
            s->keyChecked = true;
            s->account = lastRelayedAccount_;
        }
        int id = s->id;
        sessions_.push_back(std::move(s));
        return id;
    }
}

// The poll set is built under the lock, and the lock is released during poll so test calls are not
// held up for the timeout. With no sockets at all, poll is skipped and pump returns at once.
void LocalServer::pump(uint32_t timeoutMs) {
    std::vector<pollfd> fds;
    {
        std::lock_guard lock(mutex_);
        if (loginListener_.valid()) fds.push_back({loginListener_.fd(), POLLIN, 0});
        if (gameListener_.valid()) fds.push_back({gameListener_.fd(), POLLIN, 0});
        for (auto& s : sessions_)
            fds.push_back({s->link->socket().fd(), short(POLLIN | (s->link->wantsWrite() ? POLLOUT : 0)), 0});
    }
    if (!fds.empty()) ::poll(fds.data(), fds.size(), int(timeoutMs));

    std::lock_guard lock(mutex_);
    if (loginListener_.valid()) acceptOn(loginListener_, false);
    if (gameListener_.valid()) acceptOn(gameListener_, true);
    // A session whose read fails is closed here and removed at the end of this pump; closed
    // sessions are skipped.
    for (size_t i = 0; i < sessions_.size(); ++i) {
        Session& s = *sessions_[i];
        if (!s.link->open()) continue;
        if (!s.link->readAvailable()) {
            s.link->close();
            continue;
        }
        serve(s);
    }
    // Flushes what serving produced, then again after the tick, so wandering and show messages go
    // out in the same pump.
    for (auto& s : sessions_)
        if (s->link->open() && !s->link->flush()) s->link->close();
    if (world_) {
        // Milliseconds of the steady clock; tick measures the wander and show intervals against
        // it.
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        world_->tick(uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
        for (auto& s : sessions_)
            if (s->link->open() && !s->link->flush()) s->link->close();
    }
    removeClosedSessions();
}

// Each closed session leaves the world before it is erased, so the world no longer holds a player
// for it.
void LocalServer::removeClosedSessions() {
    for (auto& s : sessions_)
        if (!s->link->open() && world_) world_->leave(s->id);
    std::erase_if(sessions_, [](const std::unique_ptr<Session>& s) { return !s->link->open(); });
}

// Searches by id; an id with no session sends nothing.
void LocalServer::sendToSession(int id, const std::vector<uint8_t>& bytes) {
    for (auto& s : sessions_)
        if (s->id == id) send(*s, bytes);
}

// A game session waits for its seed, returning until a later pump has it. The seed must be a key
// from pendingKeys_, and it is erased on use, so each key admits one connection.
void LocalServer::serve(Session& s) {
    if (s.game && !s.keyChecked) {
        std::optional<uint32_t> seed = s.link->seed();
        if (!seed) return;
        auto it = pendingKeys_.find(*seed);
        if (it == pendingKeys_.end()) {  // not a key this server handed out, or one already used
            s.link->close();
            return;
        }
        s.account = it->second;
        pendingKeys_.erase(it);
        s.keyChecked = true;
    }
    std::vector<uint8_t> m;
    while (s.link->open() && s.link->nextMessage(m)) {
        // Every message is recorded before handling. If any script for its id is Instead, normal
        // handling is skipped, and every script reply for the id is sent afterwards, in the order
        // added.
        received_.push_back({s.id, s.game, m});
        auto script = scripts_.find(m[0]);
        bool instead = false;
        if (script != scripts_.end())
            for (const Script& sc : script->second) instead |= sc.mode == ScriptMode::Instead;
        if (!instead) handle(s, m);
        if (script != scripts_.end())
            for (const Script& sc : script->second) send(s, sc.reply);
    }
    if (s.link->protocolError()) s.link->close();
}

// The reader starts past the message's header, at the offset bodyOffset gives for its id.
void LocalServer::handle(Session& s, const std::vector<uint8_t>& m) {
    ByteReader r(m.data(), m.size());
    r.skip(bodyOffset(m[0]));
    // A client in direct-server mode reconnects to the address it first
    // logged in at, and plays from there at once.
    if (options_.plain && m[0] == msg::PlayCharacter && !s.game) s.game = s.keyChecked = true;
    switch (m[0]) {
    case msg::AccountLogin:
        // On a game session too: a client that went back from the character
        // list to the main menu logs in again on the connection it has.
        handleAccountLogin(s, r);
        break;
    case msg::GameServerLogin:
        // A client whose own address is the relay address keeps its login
        // connection and sends this on it.
        if (!s.game && !s.account.empty()) s.game = s.keyChecked = true;
        if (s.game) handleGameLogin(s);
        break;
    case msg::PlayCharacter:
        if (s.game) handlePlay(s, r);
        break;
    case msg::CreateCharacter:
        if (s.game) handleCreate(s, r);
        break;
    case msg::DeleteCharacter:
        if (s.game) handleDelete(s, r);
        break;
    case msg::ChangeCharacterPassword:
        if (s.game) handleChangePassword(s, r);
        break;
    case msg::VersionRequest:
        if (s.game) answerVersionRequest(s, r);
        break;
    default:
        // A player's requests in the world (steps, speech, the mouse's
        // actions on objects); the keep-alive and everything else: recorded only.
        if (s.game && s.playingSlot >= 0) world_->handle(s.id, m);
        break;
    }
}

void LocalServer::send(Session& s, const std::vector<uint8_t>& bytes) {
    if (s.link->open()) s.link->send(bytes);
}

void LocalServer::sendByte(Session& s, uint8_t id, uint8_t value) { send(s, {id, value}); }

void LocalServer::handleAccountLogin(Session& s, ByteReader& r) {
    std::string name = readName(r);
    std::string password = readName(r);
    r.u8();  // the login key the client was handed last time
    if (!r.ok()) return;
    if (options_.loginRefusal >= 0) {
        sendByte(s, msg::AccountLoginFailed, uint8_t(options_.loginRefusal));
        return;
    }
    if (name.empty()) {
        sendByte(s, msg::AccountLoginFailed, 0);
        return;
    }
    // The first login with a name creates the account with that password and login key 1; later
    // logins must give the same password, or are refused with reason 3.
    auto [it, created] = accounts_.try_emplace(name, Account{password, 1});
    if (!created && it->second.password != password) {
        sendByte(s, msg::AccountLoginFailed, 3);
        return;
    }
    // Logging in again from a session that is playing takes its character out of the world first.
    if (s.playingSlot >= 0) {
        world_->leave(s.id);
        s.playingSlot = -1;
    }
    s.account = name;
    // Remembered for plain mode, where adopt gives it to the next game connection.
    lastRelayedAccount_ = name;
    CMessage relay(msg::RelayToGameServer);
    // SameConnection sends address and port 0 and makes this session the game session; its key is
    // not stored, as no reconnect will be checked. Otherwise the key is stored for serve to match,
    // and 0 is skipped, so a counter that wraps to 0 hands out 1 instead.
    if (options_.relay == RelayMode::SameConnection) {
        relay.putLong(0);
        relay.putWord(0);
        relay.putLong(keyCounter_++);
        s.game = s.keyChecked = true;
    } else {
        uint32_t key = keyCounter_++;
        if (key == 0) key = keyCounter_++;
        pendingKeys_[key] = name;
        relay.putLong(plat::kLoopbackAddress);
        relay.putWord(gamePort_);
        relay.putLong(key);
    }
    send(s, bytesOf(relay));
}

void LocalServer::handleGameLogin(Session& s) { sendCharacterList(s); }

// The count covers only named slots, but every slot's name and password are written. The login key
// sent goes up by one per list and wraps from 255 to 0.
void LocalServer::sendCharacterList(Session& s) {
    AccountCharacters& chars = store_.account(s.account);
    Account& acc = accounts_[s.account];
    CMessage m(msg::CharacterList);
    uint8_t count = 0;
    for (const auto& c : chars) count += c.name.empty() ? 0 : 1;
    m.putByte(count);
    m.putByte(acc.nextLoginKey);
    acc.nextLoginKey = uint8_t(acc.nextLoginKey + 1);
    for (const auto& c : chars) {
        m.putText(c.name, kText);
        m.putText(c.password, kText);
    }
    m.putByte(uint8_t(std::size(kTowns)));
    for (const Town& t : kTowns) {
        m.putByte(t.index);
        m.putText(t.name, 16);
    }
    m.putByte(uint8_t(std::size(kTowns)));
    for (const Town& t : kTowns) {
        m.putByte(t.index);
        m.putText(t.name, 31);
        m.putText(t.place, 31);
    }
    send(s, bytesOf(m));
}

void LocalServer::sendCharacterListUpdate(Session& s) {
    CMessage m(msg::CharacterListUpdate);
    const AccountCharacters& chars = store_.account(s.account);
    uint8_t count = 0;
    for (const auto& c : chars) count += c.name.empty() ? 0 : 1;
    m.putByte(count);
    for (const auto& c : chars) {
        m.putText(c.name, kText);
        m.putText(c.password, kText);
    }
    send(s, bytesOf(m));
}

// True when any open session of the account, this one included, plays that slot; delete and
// password change then refuse with reason 2.
bool LocalServer::slotInUse(const std::string& account, int slot) const {
    for (const auto& other : sessions_)
        if (other->account == account && other->playingSlot == slot && other->link->open()) return true;
    return false;
}

// With no account on the session, every stored account is searched for a slot whose index, name
// and password all match, and the last match wins. A slot of 5 or more is refused before it is
// used as an index.
void LocalServer::handlePlay(Session& s, ByteReader& r) {
    r.u32be();  // marker
    std::string name = readName(r);
    std::string password = readName(r);
    uint32_t slot = r.u32be();
    if (!r.ok()) return;
    if (s.account.empty()) {
        // A direct-server reconnect: find the character by name and password.
        for (auto& [account, chars] : store_.accounts())
            for (size_t i = 0; i < chars.size(); ++i)
                if (chars[i].name == name && chars[i].password == password && slot == i) s.account = account;
        if (s.account.empty()) {
            sendByte(s, msg::CharacterLoginFailed, 1);
            return;
        }
    }
    if (slot >= 5) {
        sendByte(s, msg::CharacterLoginFailed, 1);
        return;
    }
    const StoredCharacter& c = store_.account(s.account)[slot];
    // Reason 1 for an empty slot or another name there, reason 0 for a wrong password.
    if (c.name.empty() || c.name != name) {
        sendByte(s, msg::CharacterLoginFailed, 1);
        return;
    }
    if (c.password != password) {
        sendByte(s, msg::CharacterLoginFailed, 0);
        return;
    }
    enterWorld(s, int(slot));
}

// The nine bytes before the name are skipped unread. The request is recorded before any clamping.
void LocalServer::handleCreate(Session& s, ByteReader& r) {
    r.skip(4 + 2 + 2 + 1);
    std::string name = readName(r);
    std::string password = readName(r);
    uint8_t sex = r.u8();
    CharacterChoices choices;
    for (uint8_t& v : choices.stats) v = r.u8();
    for (size_t i = 0; i < 3; ++i) {
        choices.skills[i] = r.u8();
        choices.skillValues[i] = r.u8();
    }
    choices.skinHue = r.u16be();
    choices.hairStyle = r.u8();
    choices.hairHue = r.u16be();
    choices.beardStyle = r.u8();
    choices.beardHue = r.u16be();
    choices.town = r.u8();
    choices.location = r.u8();
    uint32_t slot = r.u32be();
    uint32_t address = r.u32be();
    if (!r.ok()) return;
    creates_.push_back({s.id, name, password, sex, choices, slot, address});
    // Hair style is capped at 3 and beard at 4, and a character with non-zero sex gets no beard: a
    // hair style of 7 becomes 3.
    choices.hairStyle = std::min<uint8_t>(choices.hairStyle, 3);
    choices.beardStyle = sex ? 0 : std::min<uint8_t>(choices.beardStyle, 4);
    AccountCharacters& chars = store_.account(s.account);
    // A name the account already has is played, as the client's text for it
    // says ("already exists. Playing..."), when the password is that
    // character's; otherwise the request is refused as a wrong password.
    for (size_t existing = 0; existing < chars.size(); ++existing) {
        if (name.empty() || chars[existing].name != name) continue;
        if (chars[existing].password != password) {
            sendByte(s, msg::CharacterLoginFailed, 0);
            return;
        }
        sendByte(s, msg::CharacterLoginFailed, 2);
        enterWorld(s, int(existing));
        return;
    }
    // A requested slot out of range or taken gives way to the first empty one: with five slots,
    // slot 9 asked and slots 0 and 1 named, slot 2 is used. With no empty slot, reason 3.
    if (slot >= chars.size() || !chars[slot].name.empty()) {
        slot = 0;
        while (slot < chars.size() && !chars[slot].name.empty()) ++slot;
    }
    if (name.empty() || slot >= chars.size()) {
        sendByte(s, msg::CharacterLoginFailed, 3);
        return;
    }
    // Sex is stored as 0 or 1 whatever byte came.
    chars[slot] = {name, password, uint8_t(sex ? 1 : 0), choices};
    store_.save();
    enterWorld(s, int(slot));
}

// Reasons: 1 for no character in the slot, 0 for a wrong password, 2 while it is being played;
// success empties the slot, saves and sends the updated list.
void LocalServer::handleDelete(Session& s, ByteReader& r) {
    std::string password = readName(r);
    uint32_t slot = r.u32be();
    if (!r.ok()) return;
    AccountCharacters& chars = store_.account(s.account);
    if (slot >= chars.size() || chars[slot].name.empty()) return sendByte(s, msg::CharacterRequestFailed, 1);
    if (chars[slot].password != password) return sendByte(s, msg::CharacterRequestFailed, 0);
    if (slotInUse(s.account, int(slot))) return sendByte(s, msg::CharacterRequestFailed, 2);
    chars[slot] = {};
    store_.save();
    sendCharacterListUpdate(s);
}

// Same checks and reasons as delete; only the slot's password changes.
void LocalServer::handleChangePassword(Session& s, ByteReader& r) {
    std::string oldPassword = readName(r);
    std::string newPassword = readName(r);
    uint32_t slot = r.u32be();
    if (!r.ok()) return;
    AccountCharacters& chars = store_.account(s.account);
    if (slot >= chars.size() || chars[slot].name.empty()) return sendByte(s, msg::CharacterRequestFailed, 1);
    if (chars[slot].password != oldPassword) return sendByte(s, msg::CharacterRequestFailed, 0);
    if (slotInUse(s.account, int(slot))) return sendByte(s, msg::CharacterRequestFailed, 2);
    chars[slot].password = newPassword;
    store_.save();
    sendCharacterListUpdate(s);
}

// playingSlot is set before the world entry, so handle forwards the session's world messages from
// now on.
void LocalServer::enterWorld(Session& s, int slot) {
    s.playingSlot = slot;
    const StoredCharacter& c = store_.account(s.account)[size_t(slot)];
    world_->enter(s.id, kFirstPlayerSerial + uint32_t(slot), c.name, c.sex, c.choices, s.account);
    startVersions(s);
}

// ---- test API ---------------------------------------------------------------

std::vector<RecordedMessage> LocalServer::received() {
    std::lock_guard lock(mutex_);
    return received_;
}

// Counts recorded messages whose first byte is the id; empty messages are skipped.
size_t LocalServer::receivedCount(uint8_t id) {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& m : received_) n += (!m.bytes.empty() && m.bytes[0] == id) ? 1 : 0;
    return n;
}

void LocalServer::clearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

// Scripts accumulate per message id and are never removed; each one adds its reply to every later
// message with that id.
void LocalServer::script(uint8_t onId, std::vector<uint8_t> reply, ScriptMode mode) {
    std::lock_guard lock(mutex_);
    scripts_[onId].push_back({std::move(reply), mode});
}

// With gameOnly, login-only sessions are skipped.
void LocalServer::sendToAll(const std::vector<uint8_t>& bytes, bool gameOnly) {
    std::lock_guard lock(mutex_);
    for (auto& s : sessions_)
        if (!gameOnly || s->game) send(*s, bytes);
}

// A reason of 0 or more refuses every later login with that byte; a negative one lets logins
// through.
void LocalServer::setLoginRefusal(int reason) {
    std::lock_guard lock(mutex_);
    options_.loginRefusal = reason;
}

void LocalServer::setRelayMode(RelayMode mode) {
    std::lock_guard lock(mutex_);
    options_.relay = mode;
}

size_t LocalServer::sessionCount() {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

size_t LocalServer::inWorldCount() {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& s : sessions_) n += s->playingSlot >= 0 ? 1 : 0;
    return n;
}

AccountCharacters LocalServer::characters(const std::string& account) {
    std::lock_guard lock(mutex_);
    return store_.account(account);
}

// Players in session order; a session not in the world adds nothing.
std::vector<PlayerView> LocalServer::players() {
    std::lock_guard lock(mutex_);
    std::vector<PlayerView> out;
    for (auto& s : sessions_)
        if (auto p = world_ ? world_->player(s->id) : std::nullopt) out.push_back(*p);
    return out;
}

std::vector<MobileView> LocalServer::mobiles() {
    std::lock_guard lock(mutex_);
    return world_ ? world_->mobiles() : std::vector<MobileView>{};
}

size_t LocalServer::stepRequests() {
    std::lock_guard lock(mutex_);
    return world_ ? world_->stepRequests() : 0;
}

void LocalServer::refuseStepRequest(size_t n) {
    std::lock_guard lock(mutex_);
    if (world_) world_->refuseStepRequest(n);
}

void LocalServer::refuseStepsInto(uint16_t x, uint16_t y) {
    std::lock_guard lock(mutex_);
    if (world_) world_->refuseStepsInto(x, y);
}

void LocalServer::teleport(uint16_t x, uint16_t y, int8_t z) {
    std::lock_guard lock(mutex_);
    if (world_) world_->teleport(x, y, z);
}

void LocalServer::setLight(uint8_t level) {
    std::lock_guard lock(mutex_);
    if (world_) world_->setLightForAll(level);
}

bool LocalServer::setLanternLight(int8_t level) {
    std::lock_guard lock(mutex_);
    return world_ && world_->sendPersonalLight(level);
}

void LocalServer::wanderNow() {
    std::lock_guard lock(mutex_);
    if (world_) world_->wander();
}

ShowStep LocalServer::showNow() {
    std::lock_guard lock(mutex_);
    return world_->showNow();
}

Serial LocalServer::showWarrior() {
    std::lock_guard lock(mutex_);
    return world_->warrior();
}

Serial LocalServer::showCorpse() {
    std::lock_guard lock(mutex_);
    return world_->warriorCorpse();
}

bool LocalServer::terrainFromData() {
    std::lock_guard lock(mutex_);
    return world_ && world_->terrainFromData();
}

std::vector<ItemView> LocalServer::items() {
    std::lock_guard lock(mutex_);
    return world_->items();
}

std::vector<RequestRecord> LocalServer::requests() {
    std::lock_guard lock(mutex_);
    return world_->requests();
}

uint32_t LocalServer::requestTarget(uint8_t kind) {
    std::lock_guard lock(mutex_);
    return world_->requestTarget(kind);
}

std::vector<TargetAnswer> LocalServer::targetAnswers() {
    std::lock_guard lock(mutex_);
    return world_->targetAnswers();
}

void LocalServer::playEffect(const std::string& word) {
    std::lock_guard lock(mutex_);
    world_->playEffect(word);
}

void LocalServer::openWindow(const std::string& word) {
    std::lock_guard lock(mutex_);
    world_->openWindow(word);
}

std::vector<WindowAnswer> LocalServer::windowAnswers() {
    std::lock_guard lock(mutex_);
    return world_->windowAnswers();
}

std::vector<SpeechRecord> LocalServer::speechRequests() {
    std::lock_guard lock(mutex_);
    return world_->speechRequests();
}

// listsOf uses operator[], so asking about an unknown account creates empty lists for it.
NotifyLists LocalServer::notifyLists(const std::string& account) {
    std::lock_guard lock(mutex_);
    return world_->listsOf(account);
}

// Replaces the account's friend and permit lists entirely.
void LocalServer::setNotifyLists(const std::string& account, NotifyLists lists) {
    std::lock_guard lock(mutex_);
    world_->listsOf(account) = std::move(lists);
}

Serial LocalServer::showMan() {
    std::lock_guard lock(mutex_);
    return world_->man();
}

std::vector<CreateRequest> LocalServer::createRequests() {
    std::lock_guard lock(mutex_);
    return creates_;
}

}  // namespace ks::server
