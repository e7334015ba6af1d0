/*
 * Tests CLogin against a socket pair. A Peer plays the server and scrambles with the seed the
 * client sends, and each deliver() pushes bytes through the peer and then polls the session, so
 * handlers have run when it returns. The recording doubles capture host and screen calls, and net
 * debug lines are collected in debug so failed connects can be counted. The virtual clock's fixed
 * value is what the host's random generator is seeded with. The cases cover character list parsing
 * and updates, failure texts for account, character and request replies, relays, and the choice of
 * login server.
 */
#include <gtest/gtest.h>

#include <thread>

#include "login_fixture.h"
#include "net/message_ids.h"
#include "peer.h"

namespace ks {
namespace {

using test::Peer;

// The client's own address in CNetInfo; a relay that names it keeps the current connection.
constexpr uint32_t kLocal = 0x0A000207;

// A port on 127.0.0.1 where nothing listens.
uint16_t closedPort() {
    // Port 0 lets the system pick a free port. The listener closes when s is destroyed on return,
    // so nothing listens on the returned port afterwards.
    plat::Socket s = plat::Socket::listenTcp(plat::kLoopbackAddress, 0);
    return s.localPort();  // closed again when s goes
}

// Builds a CharacterList message. It holds a count byte, the login key, and five name/password
// pairs of 30-character text, with the password "pw" plus the slot index only for named slots.
// These are followed by a counted list of town entries (index, 16-character name) and a counted
// list of place entries (index, 31-character name, 31-character "Square").
CMessage characterList(uint8_t key, std::vector<std::string> names, std::vector<std::pair<uint8_t, std::string>> towns,
                       std::vector<std::pair<uint8_t, std::string>> places) {
    CMessage m(msg::CharacterList);
    // The count includes empty names, so {"Tam", "", "Ida"} gives 3.
    m.putByte(uint8_t(names.size()));
    m.putByte(key);
    for (size_t i = 0; i < 5; ++i) {
        m.putText(i < names.size() ? names[i] : "", 30);
        m.putText(i < names.size() && !names[i].empty() ? "pw" + std::to_string(i) : "", 30);
    }
    m.putByte(uint8_t(towns.size()));
    for (auto& [index, name] : towns) {
        m.putByte(index);
        m.putText(name, 16);
    }
    m.putByte(uint8_t(places.size()));
    for (auto& [index, name] : places) {
        m.putByte(index);
        m.putText(name, 31);
        m.putText("Square", 31);
    }
    return m;
}

class LoginTest : public ::testing::Test {
protected:
    static ks::Settings makeSettings() {
        ks::Settings s;
        s.acctID = "anna";
        s.acctLastName = "Smith";
        return s;
    }
    // The short timeouts keep failed connects and the silent locator quick. The debug hook
    // captures diagnostics such as "connect failed".
    LoginTest() {
        info.connectTimeoutMs = 500;
        info.ioTimeoutMs = 300;
        setNetDebugOutput([this](std::string_view t) { debug.emplace_back(t); });
    }
    // Clears the hook so no later net output writes into a destroyed fixture's vector.
    ~LoginTest() override { setNetDebugOutput(nullptr); }

    // Must run before deliver() or sent(), since peer is null until then. readSeed consumes the 4
    // seed bytes the client sends on attach and turns on scrambling.
    void connectPair() {
        plat::Socket a, b;
        ASSERT_TRUE(plat::Socket::makePair(a, b));
        ASSERT_TRUE(session.connection().attach(std::move(a)));
        peer = std::make_unique<Peer>(std::move(b));
        peer->readSeed();
    }
    void deliver(const CMessage& m) {
        peer->send(m);
        session.poll();
    }
    void deliver(std::vector<uint8_t> bytes) {
        peer->send(std::move(bytes));
        session.poll();
    }
    // Polls once so the client's queued output is written before the peer reads it.
    std::vector<uint8_t> sent() {
        session.poll();
        return peer->receiveAll();
    }

    // Members are initialised in declaration order, so info and dispatcher exist before session,
    // and session, settings, host and clock exist before login.
    ks::Settings settings = makeSettings();
    CNetInfo info{kLocal};
    CDispatcher dispatcher;
    CNetSession session{info, dispatcher, false};
    test::RecordingHost host;
    test::RecordingScreens screens;
    plat::VirtualClock clock{1234};
    CLogin login{session, settings, host, clock};
    std::unique_ptr<Peer> peer;
    std::vector<std::string> debug;
};

TEST_F(LoginTest, CharacterListStoresSlotsTownsLocationsAndTheKey) {
    connectPair();
    deliver(characterList(7, {"Tam", "", "Ida"}, {{1, "Oakvale"}, {9, "Nowhere"}, {2, "Brightwater"}},
                          {{1, "Oakvale"}, {200, "Far"}}));
    // The title is the account ID and last name joined by a space.
    EXPECT_EQ(host.titles, std::vector<std::string>{"anna Smith"});
    EXPECT_EQ(host.setting("NextLoginKey"), "7");
    EXPECT_EQ(login.nextLoginKey(), 7);
    EXPECT_EQ(login.slots()[0].name, "Tam");
    EXPECT_EQ(login.slots()[0].password, "pw0");
    EXPECT_EQ(login.slots()[2].name, "Ida");
    // Index bytes outside count + 1 entries are ignored.
    EXPECT_EQ(login.towns(), (std::vector<std::string>{"", "Oakvale", "Brightwater", ""}));
    // Two place entries give three items. Index 200 is out of range, and a kept place is stored as
    // "name: Square".
    EXPECT_EQ(login.locations(), (std::vector<std::string>{"", "Oakvale: Square", ""}));
    // The next account login carries the key.
    login.requestAccountLogin("anna", "secret", login.nextLoginKey());
    std::vector<uint8_t> out = sent();
    // The account login is 62 bytes: id 0x80 first and the key from the list in the last byte.
    ASSERT_EQ(out.size(), 62u);
    EXPECT_EQ(out[0], 0x80);
    EXPECT_EQ(out[61], 7);
}

TEST_F(LoginTest, ShortCharacterListIsIgnoredWhole) {
    connectPair();
    CMessage full = characterList(3, {"Tam"}, {{1, "Oakvale"}, {2, "Brightwater"}}, {});
    std::vector<uint8_t> cut(full.bytes().begin(), full.bytes().end() - 20);
    // Rewriting the big-endian length in bytes 1 and 2 keeps the frame consistent. The message is
    // delivered whole, but its body is 20 bytes short.
    cut[1] = uint8_t(cut.size() >> 8);
    cut[2] = uint8_t(cut.size());
    deliver(cut);
    EXPECT_TRUE(host.titles.empty());
    EXPECT_TRUE(host.settingsWritten.empty());
    EXPECT_EQ(login.slots()[0].name, "");
    // A short body leaves the connection open.
    EXPECT_TRUE(session.connection().hasSocket());
}

TEST_F(LoginTest, EmptyListGivesEmptySelectionScreen) {
    login.setScreens(&screens);
    connectPair();
    deliver(characterList(0, {}, {}, {}));
    EXPECT_EQ(screens.lists, 1);
    // Even with a count of 0 the selection screen opens, and every slot it shows is empty.
    for (const CharacterSlot& s : screens.shown) EXPECT_TRUE(s.name.empty());
}

TEST_F(LoginTest, AccountLoginFailureTexts) {
    struct Case {
        uint8_t reason;
        const char* text;
        AfterMessage after;
    };
    const Case cases[] = {
        {0, "This account doesn't exist. If you just created or updated your account on the web site, it may take a "
            "few minutes to be transmitted to Corvane.", AfterMessage::Continue},
        {1, "Someone is already using this account.", AfterMessage::Continue},
        {2, "Your account has been blocked. Please consult the account web site or call customer service for "
            "details.", AfterMessage::Continue},
        {3, "Your account credentials are invalid. Check your user ID and password and try again.",
         AfterMessage::Continue},
        {4, "There is some problem communicating with Corvane. Please restart Elvara Online and try again.",
         AfterMessage::ExitFailure},
    };
    login.setScreens(&screens);
    connectPair();
    for (const Case& c : cases) {
        host.messages.clear();
        // Setting the waiting text before each reply lets the check below prove that the reply
        // closes it.
        screens.waiting = "Verifying Account... ";
        deliver(std::vector<uint8_t>{0x82, c.reason});
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, c.text);
        EXPECT_EQ(host.messages[0].after, c.after);
        EXPECT_EQ(host.messages[0].over, LoginScreen::Account);
        EXPECT_EQ(screens.waiting, "");
    }
}

TEST_F(LoginTest, CharacterLoginFailureWithoutSelectionScreen) {
    struct Case {
        uint8_t reason;
        const char* text;
        AfterMessage after;
        bool systemBox;
    };
    // Reason 9 has no text of its own and shows the game-server-down message. Without screens,
    // only reason 1 uses a system box.
    const Case cases[] = {
        {0, "You entered an incorrect password.  Closing...", AfterMessage::ExitFailure, false},
        {1, "Character does not exist.\n Closing...", AfterMessage::ExitSuccess, true},
        {2, "This character already exists.\nPlaying...", AfterMessage::Continue, false},
        {9, login_text::kGameServerDown, AfterMessage::Continue, false},
    };
    connectPair();
    for (const Case& c : cases) {
        host.messages.clear();
        deliver(std::vector<uint8_t>{0x53, c.reason});
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, c.text);
        EXPECT_EQ(host.messages[0].after, c.after);
        EXPECT_EQ(host.messages[0].systemBox, c.systemBox);
        if (c.systemBox) {
            EXPECT_EQ(host.messages[0].caption, "Access Denied!");
        }
    }
}

TEST_F(LoginTest, CharacterGoneRemovesItsRowAndStepsTheDefaultBack) {
    login.setScreens(&screens);
    connectPair();
    deliver(characterList(1, {"Tam", "Ida", "Rex"}, {}, {}));
    login.requestPlay("Tam", "", 0);
    deliver(std::vector<uint8_t>{0x53, 1});
    EXPECT_EQ(host.messages.back().text, "This character does not exist anymore.  You will have to recreate it.");
    // Reason 1 with the selection screen removes the requested slot's row, and the default steps
    // back one from the played slot.
    EXPECT_EQ(login.defaultCharacter(), 0);  // not below 0
    login.requestPlay("Rex", "", 2);
    deliver(std::vector<uint8_t>{0x53, 1});
    EXPECT_EQ(screens.removedSlots, (std::vector<int>{0, 2}));
    // Playing slot 2 and then reason 1 leaves the default at 1.
    EXPECT_EQ(login.defaultCharacter(), 1);
    deliver(std::vector<uint8_t>{0x53, 0});
    EXPECT_EQ(host.messages.back().text, "Incorrect password.");
    // With the selection screen, reason 0 gives a shorter text and continues instead of exiting.
    EXPECT_EQ(host.messages.back().after, AfterMessage::Continue);
}

TEST_F(LoginTest, ACharacterGoneFreesItsSlotForCreation) {
    login.setScreens(&screens);
    connectPair();
    deliver(characterList(1, {"Tam", "Ida"}, {}, {}));
    login.requestPlay("Tam", "", 0);
    deliver(std::vector<uint8_t>{0x53, 1});
    // The gone character's name is cleared from the stored slots.
    EXPECT_TRUE(login.slots()[0].name.empty());
    CreateCharacterChoices choices;
    choices.name = "Nell";
    login.requestCreate(choices);
    EXPECT_EQ(login.defaultCharacter(), 0);  // the freed slot, not the first never used (2)
}

TEST_F(LoginTest, RequestFailuresAndUpdatesNeedASelectionScreen) {
    // The update body is a byte followed by five name/password pairs of 30-character text; only
    // slot 1 is named.
    CMessage update(msg::CharacterListUpdate);
    update.putByte(1);
    for (int i = 0; i < 5; ++i) {
        update.putText(i == 1 ? "Ida" : "", 30);
        update.putText("", 30);
    }
    connectPair();
    deliver(std::vector<uint8_t>{0x85, 0});
    deliver(update);
    // Without a selection screen, both the 0x85 reply and the update are dropped.
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(login.slots()[1].name, "");

    login.setScreens(&screens);
    deliver(characterList(1, {"Tam", "Ida"}, {}, {}));
    const std::pair<uint8_t, const char*> cases[] = {{0, "That character password is invalid."},
                                                     {1, "That character does not exist."},
                                                     {2, "That character is being played right now."},
                                                     {3, "Couldn't carry out your request."}};
    for (auto [reason, text] : cases) {
        deliver(std::vector<uint8_t>{0x85, reason});
        EXPECT_EQ(host.messages.back().text, text);
        // Reasons 0 to 3 of 0x85 each have their own text, shown over the selection screen.
        EXPECT_EQ(host.messages.back().over, LoginScreen::Selection);
    }
    deliver(update);
    EXPECT_EQ(screens.updates, 1);
    // The update replaces every slot, so Tam in slot 0 is cleared.
    EXPECT_EQ(login.slots()[0].name, "");
    EXPECT_EQ(login.slots()[1].name, "Ida");
}

TEST_F(LoginTest, ListUpdateKeepsAPasswordOnlyWithItsName) {
    login.setScreens(&screens);
    connectPair();
    deliver(characterList(1, {"Tam"}, {}, {}));
    CMessage update(msg::CharacterListUpdate);
    update.putByte(1);
    for (int i = 0; i < 5; ++i) {
        update.putText(i == 0 ? "Tam" : "", 30);
        update.putText(i <= 1 ? "pw" : "", 30);  // slot 1: a password without a name
    }
    deliver(update);
    ASSERT_EQ(screens.updates, 1);
    EXPECT_EQ(login.slots()[0].password, "pw");
    // Slot 1 carried "pw" but no name, so its password is dropped both in the stored slots and on
    // the screen.
    EXPECT_EQ(login.slots()[1].password, "");
    EXPECT_EQ(screens.shown[1].password, "");
}

TEST_F(LoginTest, RelayToZeroOrOwnAddressKeepsTheConnection) {
    // Each pass reattaches a fresh socket pair to the session's connection before sending the
    // relay.
    for (uint32_t address : {0u, kLocal}) {
        connectPair();
        CConnection* before = &session.connection();
        CMessage relay(msg::RelayToGameServer);
        // Relay body: 4-byte address, 2-byte port, then the 4-byte seed that becomes info.seed.
        relay.putLong(address);
        relay.putWord(2593);
        relay.putLong(0x11223344);
        deliver(relay);
        EXPECT_EQ(&session.connection(), before);
        EXPECT_EQ(info.seed, 0x11223344u);
        EXPECT_EQ(host.titles.back(), "Connecting...");
        // The client answers on the kept connection with exactly 0x91 0x00.
        EXPECT_EQ(sent(), (std::vector<uint8_t>{0x91, 0x00}));
    }
}

TEST_F(LoginTest, FailedRelayDropsBothConnectionsSafely) {
    login.setScreens(&screens);
    connectPair();
    CMessage relay(msg::RelayToGameServer);
    relay.putLong(plat::kLoopbackAddress);
    relay.putWord(closedPort());
    relay.putLong(0x55667788);
    // The relay arrives with more messages behind it in the same poll.
    peer->send(relay);
    peer->send(std::vector<uint8_t>{0x29, 0x29});
    session.poll();  // must not delete the connection whose poll is running
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text, login_text::kGameServerDown);
    EXPECT_EQ(host.messages.back().after, AfterMessage::ExitFailure);
    EXPECT_FALSE(session.connection().hasSocket());
    EXPECT_FALSE(session.hasAside());
    session.poll();  // the stand-in connection polls quietly
    EXPECT_EQ(std::count(debug.begin(), debug.end(), "connect failed"), 3);
}

TEST_F(LoginTest, LoginServerListStartsAtARandomEntryAndTriesEachOnce) {
    plat::Socket alive = plat::Socket::listenTcp(plat::kLoopbackAddress, 0);
    settings.loginServerCount = 2;
    settings.loginServers[0] = {plat::kLoopbackAddress, closedPort(), true};
    settings.loginServers[1] = {plat::kLoopbackAddress, alive.localPort(), true};

    host.nextRandom = 1;  // first choice: entry 1, which answers
    EXPECT_TRUE(login.connectToLoginServer());
    // The random generator is seeded with the virtual clock's value, 1234.
    EXPECT_EQ(host.seeded, 1234u);
    EXPECT_EQ(login.target().port, alive.localPort());
    // An empty debug log means no connect attempt failed.
    EXPECT_TRUE(debug.empty());
    EXPECT_GT(host.inWorldCleared, 0);

    session.dropConnection();
    host.nextRandom = 2;  // first choice: entry 0, which fails; then entry 1
    EXPECT_TRUE(login.connectToLoginServer());
    EXPECT_EQ(login.target().port, alive.localPort());
    // One failed attempt on entry 0 comes before entry 1 answers.
    EXPECT_EQ(debug.size(), 1u);

    session.dropConnection();
    debug.clear();
    alive.close();
    // With both ports closed, each entry fails once and the call returns false.
    EXPECT_FALSE(login.connectToLoginServer());
    EXPECT_EQ(debug.size(), 2u);  // exactly two attempts
}

TEST_F(LoginTest, LocatorAnswerIsTheTargetAndSilenceTimesOut) {
    plat::Socket locator = plat::Socket::listenTcp(plat::kLoopbackAddress, 0);
    plat::Socket loginServer = plat::Socket::listenTcp(plat::kLoopbackAddress, 0);
    settings.userCentral = {plat::kLoopbackAddress, locator.localPort(), true};

    std::thread answer([&] {
        // Waits up to 2000 ms for the client's connection before accepting it.
        locator.poll(false, 2000);
        plat::Socket c = locator.accept();
        uint16_t port = loginServer.localPort();
        // Four address bytes, then the port high byte first; port 0x1F2A is sent as 0x1F, 0x2A.
        uint8_t reply[6] = {127, 0, 0, 1, uint8_t(port >> 8), uint8_t(port)};
        c.sendAll(reply, 6, 1000);
    });
    EXPECT_TRUE(login.connectToLoginServer());
    answer.join();
    EXPECT_EQ(login.target().ip, plat::kLoopbackAddress);
    EXPECT_EQ(login.target().port, loginServer.localPort());

    // A locator that accepts and never answers: the query gives up.
    session.dropConnection();
    EXPECT_FALSE(login.connectToLoginServer());
    // After the failed query, the target port is 0.
    EXPECT_EQ(login.target().port, 0);
}

}  // namespace
}  // namespace ks
