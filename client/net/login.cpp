/*
 * Runs the client side of login: it connects to a login server, sends account and character
 * requests, and reacts to the server's replies through dispatcher handlers set in the constructor
 * and cleared in the destructor. The target comes from an edit-server setting, from a locator
 * queried over TCP, or from the configured server list tried in turn from a random start. A relay
 * reply stores the server's key as the shared seed and switches to a new connection before the
 * game-server login is sent. Replies update the character slots, town and location names and the
 * saved login key, and failures become host messages that choose whether to continue or exit.
 */
#include "net/login.h"

#include <string>

#include "net/message_ids.h"

namespace ks {

namespace login_text {

// Reasons 0 to 3 have their own texts; anything else gets the general text, which
// onAccountLoginFailed pairs with exiting.
const char* accountLoginFailed(uint8_t reason) {
    switch (reason) {
    case 0:
        return "This account doesn't exist. If you just created or updated your account on the web site, it may "
               "take a few minutes to be transmitted to Corvane.";
    case 1:
        return "Someone is already using this account.";
    case 2:
        return "Your account has been blocked. Please consult the account web site or call customer service for "
               "details.";
    case 3:
        return "Your account credentials are invalid. Check your user ID and password and try again.";
    default:
        return "There is some problem communicating with Corvane. Please restart Elvara Online and try again.";
    }
}

// Reasons above 2 fall back to a general text.
const char* characterRequestFailed(uint8_t reason) {
    switch (reason) {
    case 0:
        return "That character password is invalid.";
    case 1:
        return "That character does not exist.";
    case 2:
        return "That character is being played right now.";
    default:
        return "Couldn't carry out your request.";
    }
}

}  // namespace login_text

namespace {

// Connect tries to a relayed game server before giving up.
constexpr int kRelayAttempts = 3;
// Names and passwords are cut to this many characters before they are kept or sent.
constexpr size_t kNameChars = 29;
constexpr size_t kTownField = 16;
constexpr size_t kLocationField = 31;

// Keeps at most width - 1 characters: a 16-wide town field yields at most 15.
std::string readText(ByteReader& r, size_t width) {
    std::string s = r.fixedString(width);
    if (s.size() > width - 1) s.resize(width - 1);
    return s;
}

LoginMessage note(std::string text, LoginScreen over, AfterMessage after) {
    LoginMessage m;
    m.text = std::move(text);
    m.over = over;
    m.after = after;
    return m;
}

// substr from position 0 never throws, and a max beyond the size keeps the whole string.
std::string cut(std::string_view s, size_t max) { return std::string(s.substr(0, max)); }

// The five name and password pairs of a character list.
bool readSlots(ByteReader& r, CharacterSlots& slots) {
    // One name field and one password field per slot, each kTextField wide, in slot order.
    for (CharacterSlot& slot : slots) {
        slot.name = readText(r, kTextField);
        slot.password = readText(r, kTextField);
    }
    // True only if no read ran past the end of the message.
    return r.ok();
}

}  // namespace

// Settings strings are cut on copy; a defaultChar outside the slot range falls back to slot 0.
CLogin::CLogin(CNetSession& session, const ks::Settings& settings, LoginHost& host, plat::Clock& clock)
    : session_(session),
      settings_(settings),
      host_(host),
      clock_(clock),
      accountName_(cut(settings.acctID, kNameChars)),
      nextLoginKey_(settings.nextLoginKey),
      playerName_(cut(settings.playerName, kNameChars)),
      playerPassword_(cut(settings.password, kNameChars)),
      defaultChar_(settings.defaultChar >= 0 && settings.defaultChar < int(kCharacterSlots) ? settings.defaultChar
                                                                                             : 0) {
    registerHandlers();
    // Connection errors from the session are routed to onConnectionError.
    session_.setConnectionErrorHandler([this] { onConnectionError(); });
}

// Clears the same six ids that registerHandlers sets, so no handler capturing this outlives the
// object.
CLogin::~CLogin() {
    CDispatcher& d = session_.dispatcher();
    for (uint8_t id : {msg::AccountLoginFailed, msg::RelayToGameServer, msg::CharacterList,
                       msg::CharacterListUpdate, msg::CharacterRequestFailed, msg::CharacterLoginFailed})
        d.clearHandler(id);
    session_.setConnectionErrorHandler(nullptr);
}

void CLogin::registerHandlers() {
    CDispatcher& d = session_.dispatcher();
    d.setHandler(msg::AccountLoginFailed, [this](ByteReader& r) { onAccountLoginFailed(r); });
    d.setHandler(msg::RelayToGameServer, [this](ByteReader& r) { onRelay(r); });
    d.setHandler(msg::CharacterList, [this](ByteReader& r) { onCharacterList(r); });
    d.setHandler(msg::CharacterListUpdate, [this](ByteReader& r) { onCharacterListUpdate(r); });
    d.setHandler(msg::CharacterRequestFailed, [this](ByteReader& r) { onCharacterRequestFailed(r); });
    d.setHandler(msg::CharacterLoginFailed, [this](ByteReader& r) { onCharacterLoginFailed(r); });
}

// ---- Connecting -------------------------------------------------------------

bool CLogin::queryLocator(LoginTarget& out) {
    // Blocking: connects within connectTimeoutMs and reads a 6-byte answer, a big-endian IPv4
    // address then a port.
    const ServerAddress& loc = settings_.userCentral;
    plat::Socket s = plat::Socket::connectTcp(loc.ip, loc.port, session_.info().connectTimeoutMs);
    if (!s.valid()) return false;
    uint8_t answer[6];
    // An answer shorter than 6 bytes within ioTimeoutMs fails the query, leaving an empty target.
    if (!s.receiveExact(answer, sizeof answer, session_.info().ioTimeoutMs)) return false;
    ByteReader r(answer, sizeof answer);
    out.ip = r.u32be();
    out.port = r.u16be();
    return true;
}

// An edit server wins over the locator, which wins over the list; every failure leaves target_
// empty, and connect then fails on port 0.
void CLogin::chooseTarget() {
    host_.clearInWorld();
    if (settings_.editServer.set) {
        target_ = {settings_.editServer.ip, settings_.editServer.port};
    } else if (settings_.userCentral.set) {
        LoginTarget t;
        target_ = queryLocator(t) ? t : LoginTarget{};
    } else {
        // The configured count is clamped to kMaxLoginServers, and an index outside it gives an
        // empty target.
        size_t count = std::min(settings_.loginServerCount, kMaxLoginServers);
        if (count == 0 || serverIndex_ < 0 || size_t(serverIndex_) >= count) {
            target_ = {};
        } else {
            target_ = {settings_.loginServers[serverIndex_].ip, settings_.loginServers[serverIndex_].port};
        }
    }
}

bool CLogin::connectToLoginServer() {
    attempted_ = true;
    // An existing socket counts as connected; no new connection is made.
    if (session_.connection().hasSocket()) return true;
    size_t count = std::min(settings_.loginServerCount, kMaxLoginServers);
    host_.seedRandom(clock_.ticks());
    // The start is random, seeded from clock ticks: with 3 servers and random 7, tries go to
    // servers 1, 2 and 0.
    serverIndex_ = count ? int(host_.random() % count) : 0;
    // Each listed server is tried once; with no list one attempt is made against the edit server
    // or locator target.
    size_t attempts = count ? count : 1;
    for (size_t i = 0; i < attempts; ++i) {
        chooseTarget();
        if (session_.connection().connect(target_.ip, target_.port)) return true;
        if (serverIndex_ >= 0 && count) serverIndex_ = int((size_t(serverIndex_) + 1) % count);
    }
    return session_.connection().hasSocket();
}

void CLogin::onConnectionError() {
    // Only direct-server sessions reconnect, and only after a login attempt has started.
    if (!session_.directServer() || !attempted_) return;
    // The failing connection may be the one whose poll is running: replace it afterwards.
    session_.defer([this] { reconnectDirect(); });
}

// If a socket already exists by the time this deferred call runs, nothing happens; otherwise a
// fresh connection replaces the old one and the remembered character is played directly.
void CLogin::reconnectDirect() {
    if (session_.connection().hasSocket()) return;
    session_.replaceConnection(session_.makeConnection(), false);
    chooseTarget();
    if (!session_.connection().connect(target_.ip, target_.port)) return;  // the next poll tries again
    screens_->openWaiting(login_text::kEntering, LoginScreen::Selection);
    session_.send(buildPlayCharacter(playerName_, playerPassword_, uint32_t(defaultChar_),
                                     session_.connection().localAddress()));
}

// On failure the message leads back to the main menu; on success the account login is sent and its
// outcome arrives later through the handlers.
bool CLogin::startAutoLogin() {
    if (!connectToLoginServer()) {
        host_.showMessage(note(login_text::kCouldNotConnect, LoginScreen::MainMenu, AfterMessage::Continue));
        return false;
    }
    requestAccountLogin(settings_.acctID, settings_.acctPassword, nextLoginKey_);
    return true;
}

// ---- Requests -----------------------------------------------------------------

void CLogin::requestAccountLogin(std::string_view account, std::string_view password, uint8_t nextLoginKey) {
    // The kept account name later forms the window title when the character list arrives.
    accountName_ = cut(account, kNameChars);
    screens_->closeWaiting();
    screens_->openWaiting(login_text::kVerifying, LoginScreen::Account);
    session_.send(buildAccountLogin(accountName_, cut(password, kNameChars), nextLoginKey));
}

void CLogin::requestPlay(std::string_view name, std::string_view password, int slot) {
    // Out-of-range slots are ignored and nothing is sent.
    if (slot < 0 || slot >= int(kCharacterSlots)) return;
    playerName_ = cut(name, kNameChars);
    playerPassword_ = cut(password, kNameChars);
    defaultChar_ = slot;
    screens_->closeWaiting();
    screens_->openWaiting(login_text::kEntering, LoginScreen::Selection);
    session_.send(buildPlayCharacter(playerName_, playerPassword_, uint32_t(slot),
                                     session_.connection().localAddress()));
}

// Takes the first slot without a name, or slot 0 when all are named: with slots 0 and 1 named, the
// character goes to slot 2.
void CLogin::requestCreate(CreateCharacterChoices choices) {
    int slot = 0;
    while (slot < int(kCharacterSlots) && !slots_[slot].name.empty()) ++slot;
    if (slot == int(kCharacterSlots)) slot = 0;
    choices.slot = uint32_t(slot);
    defaultChar_ = slot;
    playerName_ = cut(choices.name, kNameChars);
    playerPassword_ = cut(choices.password, kNameChars);
    screens_->closeWaiting();
    screens_->openWaiting(login_text::kCreating, LoginScreen::Creation);
    session_.send(buildCreateCharacter(choices, session_.connection().localAddress()));
}

void CLogin::requestDelete(std::string_view password, int slot) {
    if (slot < 0 || slot >= int(kCharacterSlots)) return;
    screens_->openWaiting(login_text::kDeleting, LoginScreen::Selection);
    session_.send(buildDeleteCharacter(cut(password, kNameChars), uint32_t(slot),
                                       session_.connection().localAddress()));
}

void CLogin::requestChangePassword(std::string_view oldPassword, std::string_view newPassword, int slot) {
    if (slot < 0 || slot >= int(kCharacterSlots)) return;
    session_.send(buildChangeCharacterPassword(cut(oldPassword, kNameChars), cut(newPassword, kNameChars),
                                               uint32_t(slot), session_.connection().localAddress()));
    screens_->openWaiting(login_text::kChangingPassword, LoginScreen::Selection);
}

void CLogin::leaveCharacterList() {
    screens_->destroySelectionScreen();
    session_.send(buildLeaveCharacterList());
    screens_->showMainMenu();
}

// Closes the login screens and then releases whatever the session keeps aside.
void CLogin::enteredWorld() {
    screens_->closeWaiting();
    screens_->closeScreens();
    session_.releaseAside();
}

// Without a selection screen the "play" action of the DefaultChar row runs here.
void CLogin::autoPlay() {
    // rows counts named slots; the DefaultChar setting is a row among those, not a slot index.
    int rows = 0;
    for (const CharacterSlot& s : slots_)
        if (!s.name.empty()) ++rows;
    int row = settings_.defaultChar >= 0 && settings_.defaultChar < int(kCharacterSlots) ? settings_.defaultChar : 0;
    if (row >= rows) {
        host_.showMessage(note(login_text::kNoCharacter, LoginScreen::Selection, AfterMessage::Continue));
        return;
    }
    int slot = 0;
    // Maps the row to its slot: with names in slots 1 and 3, row 1 stops at slot 3 as seen reaches
    // 1 there.
    for (int seen = -1; slot < int(kCharacterSlots); ++slot)
        if (!slots_[slot].name.empty() && ++seen == row) break;
    // Both settings are saved before the play request is sent.
    host_.writeSetting("PlayerName", slots_[slot].name);
    host_.writeSetting("DefaultChar", std::to_string(row));
    // A character with a password is played with the saved password (no prompt without screens).
    requestPlay(slots_[slot].name, slots_[slot].password.empty() ? std::string() : playerPassword_, slot);
}

// ---- Handlers -------------------------------------------------------------------

void CLogin::onAccountLoginFailed(ByteReader& r) {
    // Skips the id byte; the reason follows, and a message too short for it is ignored.
    r.skip(1);
    uint8_t reason = r.u8();
    if (!r.ok()) return;
    screens_->closeWaiting();
    // Only reasons above 3 end the program.
    host_.showMessage(note(login_text::accountLoginFailed(reason), LoginScreen::Account,
                       reason <= 3 ? AfterMessage::Continue : AfterMessage::ExitFailure));
}

// The body holds an address, a port and a key, each big-endian.
void CLogin::onRelay(ByteReader& r) {
    r.skip(1);
    uint32_t ip = r.u32be();
    uint16_t port = r.u16be();
    uint32_t key = r.u32be();
    if (!r.ok()) return;
    // Stored before connecting, so attach sends the key as the new connection's seed.
    session_.info().seed = key;
    host_.setTitle(login_text::kConnectingTitle);
    // An address of 0 or our own local address keeps the current connection, and the game-server
    // login goes over it.
    if (ip != 0 && ip != session_.connection().localAddress()) {
        std::unique_ptr<CConnection> next = session_.makeConnection();
        bool connected = false;
        // Stops at the first successful connect.
        for (int i = 0; i < kRelayAttempts && !connected; ++i) connected = next->connect(ip, port);
        if (!connected) {
            screens_->closeWaiting();
            host_.showMessage(note(login_text::kGameServerDown, LoginScreen::Account, AfterMessage::ExitFailure));
            // Both connections go; an unconnected one stands in until the process ends.
            session_.dropConnection();
            return;
        }
        session_.replaceConnection(std::move(next), true);
    }
    session_.send(buildGameServerLogin());
}

void CLogin::onCharacterList(ByteReader& r) {
    // Layout: header, unused count, login key, slots, then a town count with index and name pairs,
    // then a location count with index and two-part entries.
    r.skip(kVariableHeaderSize);
    r.u8();  // character count, unused
    uint8_t key = r.u8();
    CharacterSlots slots;
    readSlots(r, slots);
    std::vector<std::string> towns;
    if (uint8_t count = r.u8()) {
        // Sized count + 1 so indexes 0 to count fit: count 3 accepts indexes 0 to 3, and an index
        // of 7 is dropped.
        towns.assign(size_t(count) + 1, std::string());
        for (int i = 0; i < count && r.ok(); ++i) {
            uint8_t index = r.u8();
            std::string name = readText(r, kTownField);
            if (index < towns.size()) towns[index] = std::move(name);  // others are ignored
        }
    }
    std::vector<std::string> locations;
    if (uint8_t count = r.u8()) {
        locations.assign(size_t(count) + 1, std::string());
        for (int i = 0; i < count && r.ok(); ++i) {
            uint8_t index = r.u8();
            std::string first = readText(r, kLocationField);
            std::string second = readText(r, kLocationField);
            // An entry with an empty first part stays empty; others become "first: second".
            if (!first.empty() && index < locations.size()) locations[index] = first + ": " + second;
        }
    }
    if (!r.ok()) return;  // a short list is ignored whole

    host_.setTitle(accountName_ + " " + settings_.acctLastName);
    // The key is kept and saved for the next account login.
    nextLoginKey_ = key;
    host_.writeSetting("NextLoginKey", std::to_string(key));
    slots_ = std::move(slots);
    towns_ = std::move(towns);
    locations_ = std::move(locations);
    screens_->closeWaiting();
    screens_->showCharacterList(slots_);
    if (settings_.autoLogIn) {
        if (screens_ == &noScreens_)
            autoPlay();
        // With screens attached, the selection screen performs its own play action.
    }
}

void CLogin::onCharacterListUpdate(ByteReader& r) {
    // Updates are ignored while no selection screen is shown.
    if (!screens_->hasSelectionScreen()) return;
    r.skip(kVariableHeaderSize);
    r.u8();  // count, unused
    CharacterSlots slots;
    if (!readSlots(r, slots)) return;
    // A slot without a name is free: a password sent with it is not kept.
    for (CharacterSlot& slot : slots)
        if (slot.name.empty()) slot.password.clear();
    slots_ = std::move(slots);
    screens_->updateCharacterList(slots_);
    screens_->closeWaiting();
}

void CLogin::onCharacterRequestFailed(ByteReader& r) {
    r.skip(1);
    uint8_t reason = r.u8();
    // Ignored after reading when no selection screen is shown.
    if (!r.ok() || !screens_->hasSelectionScreen()) return;
    screens_->closeWaiting();
    host_.showMessage(note(login_text::characterRequestFailed(reason), LoginScreen::Selection, AfterMessage::Continue));
}

// Without a selection screen the message has no screen under it, and a wrong password or a missing
// character ends the program.
void CLogin::onCharacterLoginFailed(ByteReader& r) {
    r.skip(1);
    uint8_t reason = r.u8();
    if (!r.ok()) return;
    screens_->closeWaiting();
    bool selection = screens_->hasSelectionScreen();
    LoginScreen over = selection ? LoginScreen::Selection : LoginScreen::None;
    switch (reason) {
    case 0:
        if (selection)
            host_.showMessage(note("Incorrect password.", over, AfterMessage::Continue));
        else
            host_.showMessage(note("You entered an incorrect password.  Closing...", over, AfterMessage::ExitFailure));
        break;
    case 1:
        if (selection) {
            host_.showMessage(note("This character does not exist anymore.  You will have to recreate it.", over,
                               AfterMessage::Continue));
            // The slot is free again, so a new character may take it.
            slots_[size_t(defaultChar_)] = {};
            screens_->removeRowOfSlot(defaultChar_);
            // defaultChar_ steps back one slot unless it is already 0.
            if (defaultChar_ > 0) --defaultChar_;
        } else {
            host_.showMessage({"Character does not exist.\n Closing...", LoginScreen::None,
                               AfterMessage::ExitSuccess, true, "Access Denied!"});
        }
        break;
    case 2:
        host_.showMessage(note("This character already exists.\nPlaying...", over, AfterMessage::Continue));
        break;
    default:
        // Any other reason shows the game-server text and continues.
        host_.showMessage(note(login_text::kGameServerDown, over, AfterMessage::Continue));
        break;
    }
}

}  // namespace ks
