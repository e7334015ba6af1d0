// The client's network stack against the local server on loopback.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "local_server.h"
#include "login_fixture.h"
#include "net/message_ids.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using server::LocalServer;
using server::RelayMode;
using server::ServerOptions;

// This is also the starting seed, so a seed that differs after login shows that the relay key was
// applied.
constexpr uint32_t kLocal = 0x0A000207;  // not loopback: a relay to 127.0.0.1 opens a new connection

// The process id in the folder name keeps concurrent runs from sharing state files.
fs::path stateDir() { return fs::temp_directory_path() / ("ks-net-e2e-" + std::to_string(::getpid())); }

// A fresh character file in a folder of this program, removed when it ends.
fs::path tempStateFile() {
    // The folder is created and its removal registered with atexit only on the first call; every
    // call returns a new numbered file.
    static int n = 0;
    if (n == 0) {
        fs::create_directories(stateDir());
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(stateDir(), ec);
        });
    }
    return stateDir() / ("characters-" + std::to_string(++n) + ".txt");
}

struct Entered {
    uint32_t serial = 0;
    uint16_t body = 0, x = 0, y = 0;
    int16_t z = 0;
};

class EndToEnd : public ::testing::Test {
protected:
    void startServer(ServerOptions options = {}) {
        // Port 0 lets the system pick free ports, which are read back through loginPort and
        // gamePort. Without a given path, a new state file holds one character in slot 0.
        options.loginPort = 0;
        options.gamePort = 0;
        if (options.statePath.empty()) {
            options.statePath = tempStateFile().string();
            std::ofstream(options.statePath) << "character anna 0 Tam % 0\n";
        }
        statePath = options.statePath;
        server = std::make_unique<LocalServer>(options);
        ASSERT_TRUE(server->open());
    }

    // A client that logs in by hand, taken to the character list of "anna".
    bool reachCharacterList(test::RecordingScreens& screens) {
        // startClient turns auto login on, so it is switched off again here and the test drives
        // each step itself.
        startClient();
        settings.autoLogIn = false;
        login->setScreens(&screens);
        if (!login->connectToLoginServer()) return false;
        login->requestAccountLogin("anna", "pw", 0);
        return runUntil([&] { return screens.lists == 1; });
    }
    void startClient(bool direct = false) {
        settings.autoLogIn = true;
        settings.acctID = "anna";
        settings.acctPassword = "s3cret-word";
        settings.defaultChar = 0;
        // In direct mode the server is the edit server; otherwise it is the only entry in the
        // login server list.
        if (direct) {
            settings.editServer = {plat::kLoopbackAddress, server->loginPort(), true};
        } else {
            settings.loginServerCount = 1;
            settings.loginServers[0] = {plat::kLoopbackAddress, server->loginPort(), true};
        }
        info.connectTimeoutMs = 1000;
        session = std::make_unique<CNetSession>(info, dispatcher, direct);
        login = std::make_unique<CLogin>(*session, settings, host, clock);
        // The world-entry handler skips the id byte and one four-byte field, then reads serial,
        // body and position. It records the entry and tells the login only if every read stayed
        // within the message.
        dispatcher.setHandler(msg::EnterWorld, [this](ByteReader& r) {
            r.skip(1);
            Entered e;
            e.serial = r.u32be();
            r.skip(4);
            e.body = r.u16be();
            e.x = r.u16be();
            e.y = r.u16be();
            e.z = int16_t(r.u16be());
            if (!r.ok()) return;
            entered.push_back(e);
            login->enteredWorld();
        });
        dispatcher.setHandler(msg::LoginComplete, [this](ByteReader&) { ++loginComplete; });
        // Debug lines are captured for the password check. The destructor unhooks the callback,
        // which captures this.
        setNetDebugOutput([this](std::string_view t) { debug.emplace_back(t); });
    }

    ~EndToEnd() override { setNetDebugOutput(nullptr); }

    template <typename Pred>
    bool runUntil(Pred done, int passes = 400) {
        for (int i = 0; i < passes; ++i) {
            if (done()) return true;
            session->poll();
            server->pump(2);
        }
        return done();
    }

    std::string statePath;
    std::unique_ptr<LocalServer> server;
    ks::Settings settings;
    CNetInfo info{kLocal};
    CDispatcher dispatcher;
    std::unique_ptr<CNetSession> session;
    test::RecordingHost host;
    plat::VirtualClock clock{77};
    std::unique_ptr<CLogin> login;
    std::vector<Entered> entered;
    int loginComplete = 0;
    std::vector<std::string> debug;
};

TEST_F(EndToEnd, AutoLoginGoesThroughTheRelayIntoTheWorld) {
    startServer();
    startClient();
    ASSERT_TRUE(login->startAutoLogin());
    ASSERT_TRUE(runUntil([&] { return loginComplete > 0; }));
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].x, server::StartLocation::kX);
    EXPECT_EQ(entered[0].y, server::StartLocation::kY);
    EXPECT_EQ(entered[0].z, server::StartLocation::kZ);
    EXPECT_EQ(entered[0].body, 0x190);

    EXPECT_EQ(host.titles, (std::vector<std::string>{"Connecting...", "anna "}));
    EXPECT_EQ(host.setting("NextLoginKey"), "1");
    EXPECT_EQ(host.setting("PlayerName"), "Tam");
    EXPECT_EQ(host.setting("DefaultChar"), "0");
    EXPECT_FALSE(session->hasAside());  // the login connection went with world entry
    EXPECT_NE(info.seed, kLocal);       // the relay key seeded the game connection

    std::vector<uint8_t> ids;
    for (const auto& m : server->received()) ids.push_back(m.bytes[0]);
    // The first message reaches the server on the login connection and the next on the game
    // connection.
    EXPECT_EQ(ids, (std::vector<uint8_t>{0x80, 0x91, 0x5D}));
    auto received = server->received();
    EXPECT_FALSE(received[0].game);
    EXPECT_TRUE(received[1].game);

    // The shell's keep-alive goes out on the game connection.
    ASSERT_TRUE(session->send(buildKeepAlive()));
    ASSERT_TRUE(runUntil([&] { return server->receivedCount(msg::KeepAlive) == 1; }));

    // Nothing secret reached the diagnostics.
    for (const std::string& line : debug) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(EndToEnd, EveryAccountRefusalShowsItsText) {
    // Reasons 0 to 3 let the client carry on, while any other reason, here 200, ends it with
    // failure. Every round starts its own server and client.
    for (int reason : {0, 1, 2, 3, 200}) {
        ServerOptions o;
        o.loginRefusal = reason;
        startServer(o);
        startClient();
        host.messages.clear();
        ASSERT_TRUE(login->startAutoLogin());
        ASSERT_TRUE(runUntil([&] { return !host.messages.empty(); })) << reason;
        EXPECT_EQ(host.messages[0].text, login_text::accountLoginFailed(uint8_t(reason)));
        EXPECT_EQ(host.messages[0].after, reason <= 3 ? AfterMessage::Continue : AfterMessage::ExitFailure);
        EXPECT_TRUE(session->connection().hasSocket());  // the login connection stays
        EXPECT_TRUE(entered.empty());
        // The client objects are dropped so the next round builds them against the new server.
        login.reset();
        session.reset();
    }
}

TEST_F(EndToEnd, WrongAccountPasswordIsRefusedOnceTheAccountExists) {
    startServer();
    startClient();
    ASSERT_TRUE(login->startAutoLogin());
    ASSERT_TRUE(runUntil([&] { return loginComplete > 0; }));
    // The first successful login sets the account's password, so a second login with another
    // password is refused with reason 3.
    session->dropConnection();
    ASSERT_TRUE(login->connectToLoginServer());
    login->requestAccountLogin("anna", "other", 0);
    ASSERT_TRUE(runUntil([&] { return !host.messages.empty(); }));
    EXPECT_EQ(host.messages[0].text, login_text::accountLoginFailed(3));
}

TEST_F(EndToEnd, RelayToAddressZeroKeepsTheLoginConnection) {
    ServerOptions o;
    // SameConnection makes the server relay to address zero, so the client keeps its login
    // connection and only one session exists.
    o.relay = RelayMode::SameConnection;
    startServer(o);
    startClient();
    ASSERT_TRUE(login->startAutoLogin());
    ASSERT_TRUE(runUntil([&] { return loginComplete > 0; }));
    EXPECT_EQ(entered.size(), 1u);
    EXPECT_EQ(server->sessionCount(), 1u);
}

TEST_F(EndToEnd, ClientWhoseAddressIsTheRelayAddressKeepsItsConnection) {
    startServer();
    // When the client's own address equals the relay address, it also keeps its connection.
    info = CNetInfo(plat::kLoopbackAddress);  // a host name that resolves to 127.0.0.1
    startClient();
    ASSERT_TRUE(login->startAutoLogin());
    ASSERT_TRUE(runUntil([&] { return loginComplete > 0; }));
    EXPECT_EQ(server->sessionCount(), 1u);
}

TEST_F(EndToEnd, ServerGoingDownMidSessionClosesQuietly) {
    startServer();
    startClient();
    ASSERT_TRUE(login->startAutoLogin());
    ASSERT_TRUE(runUntil([&] { return loginComplete > 0; }));
    // Two bytes are queued just before shutdown, so the close happens with data in flight. The
    // client must notice the lost socket without showing a message, and a new login connection
    // must fail.
    server->sendToAll({0x29, 0x31});  // a little traffic in flight
    server->pump(0);
    server->shutdown();
    ASSERT_TRUE(runUntil([&] { return !session->connection().hasSocket(); }));
    for (int i = 0; i < 5; ++i) session->poll();  // polling on stays harmless
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(login->connectToLoginServer());
}

TEST_F(EndToEnd, CharacterRequestsAndTheirRefusals) {
    startServer();
    test::RecordingScreens screens;
    ASSERT_TRUE(reachCharacterList(screens));
    EXPECT_EQ(login->slots()[0].name, "Tam");
    EXPECT_EQ(login->towns().size(), 5u);
    EXPECT_EQ(login->locations()[1], "Brightwater: The Old Bridge");
    EXPECT_EQ(login->towns()[4], "Arena (test)");

    // lastText is empty when nothing was shown; the waits below count messages to tell one reply
    // from the next.
    auto lastText = [&] { return host.messages.empty() ? std::string() : host.messages.back().text; };
    login->requestDelete("wrong", 0);
    ASSERT_TRUE(runUntil([&] { return !host.messages.empty(); }));
    EXPECT_EQ(lastText(), "That character password is invalid.");
    // Slot 3 holds no character, so deletion is refused as nonexistent.
    login->requestDelete("", 3);
    ASSERT_TRUE(runUntil([&] { return host.messages.size() == 2; }));
    EXPECT_EQ(lastText(), "That character does not exist.");

    // An empty old password is accepted for the seeded character, and the refreshed list shows the
    // new password.
    login->requestChangePassword("", "newpw", 0);
    ASSERT_TRUE(runUntil([&] { return screens.updates == 1; }));
    EXPECT_EQ(screens.shown[0].password, "newpw");

    login->requestPlay("Tam", "", 0);
    ASSERT_TRUE(runUntil([&] { return host.messages.size() == 3; }));
    EXPECT_EQ(lastText(), "Incorrect password.");

    CreateCharacterChoices same;
    same.name = "Tam";  // not with Tam's password: refused like a play with a wrong one
    login->requestCreate(same);
    ASSERT_TRUE(runUntil([&] { return host.messages.size() == 4; }));
    EXPECT_EQ(lastText(), "Incorrect password.");

    CreateCharacterChoices fresh;
    fresh.name = "Ida";
    fresh.password = "ipw";
    fresh.sex = 1;
    // The comma operators assign each element in turn.
    fresh.stats[0] = 10, fresh.stats[1] = 70, fresh.stats[2] = 20;
    fresh.skills[0] = 28, fresh.skills[1] = 24, fresh.skills[2] = 33;
    fresh.skillValues[0] = 33, fresh.skillValues[1] = 33, fresh.skillValues[2] = 34;
    fresh.skinHue = 1010;
    fresh.hairStyle = 2;
    fresh.hairHue = 1120;
    fresh.beardStyle = 3;  // a woman's beard is dropped
    fresh.townIndex = 2;
    fresh.locationIndex = 2;
    login->requestCreate(fresh);
    ASSERT_TRUE(runUntil([&] { return loginComplete > 0; }));
    EXPECT_EQ(login->defaultCharacter(), 1);  // the lowest free slot
    // Body 0x191 for sex 1, where the male character entered the world as 0x190.
    EXPECT_EQ(entered.at(0).body, 0x191);

    // The characters survive a restart of the server.
    server->shutdown();
    // A second server opened on the same state file reads back the characters the first one kept.
    ServerOptions again;
    again.statePath = statePath;
    LocalServer restarted(again);
    ASSERT_TRUE(restarted.open());
    server::AccountCharacters chars = restarted.characters("anna");
    EXPECT_EQ(chars[0].name, "Tam");
    EXPECT_EQ(chars[0].password, "newpw");
    EXPECT_EQ(chars[1].name, "Ida");
    EXPECT_EQ(chars[1].sex, 1);
    // The whole request is kept, hues as sent (the chosen hue + 1).
    const server::CharacterChoices& kept = chars[1].choices;
    EXPECT_EQ(kept.stats, (std::array<uint8_t, 3>{10, 70, 20}));
    EXPECT_EQ(kept.skills, (std::array<uint8_t, 3>{28, 24, 33}));
    EXPECT_EQ(kept.skillValues, (std::array<uint8_t, 3>{33, 33, 34}));
    // Worked numbers: 1010 + 1 = 1011 and 1120 + 1 = 1121, while the beard is 0 because the
    // character is female.
    EXPECT_EQ(kept.skinHue, 1011);
    EXPECT_EQ(kept.hairStyle, 2);
    EXPECT_EQ(kept.hairHue, 1121);
    EXPECT_EQ(kept.beardStyle, 0);
    EXPECT_EQ(kept.town, 2);
    EXPECT_EQ(kept.location, 2);
}

// Creating a character under a name the account already has never leaves the
// client waiting: with that character's password it is played, else refused.
TEST_F(EndToEnd, CreatingAnExistingNamePlaysItOrRefuses) {
    const struct {
        const char* password;
        const char* text;
        bool plays;
    } cases[] = {{"", "This character already exists.\nPlaying...", true}, {"guess", "Incorrect password.", false}};
    for (const auto& c : cases) {
        startServer();
        startClient();
        settings.autoLogIn = false;
        test::RecordingScreens screens;
        login->setScreens(&screens);
        host.messages.clear();
        entered.clear();
        ASSERT_TRUE(login->connectToLoginServer());
        login->requestAccountLogin("anna", "pw", 0);
        ASSERT_TRUE(runUntil([&] { return screens.lists == 1; }));

        CreateCharacterChoices again;
        again.name = "Tam";
        again.password = c.password;
        login->requestCreate(again);
        ASSERT_TRUE(runUntil([&] { return !host.messages.empty(); })) << c.password;
        EXPECT_EQ(host.messages[0].text, c.text);
        // In neither case is any screen left waiting.
        EXPECT_TRUE(screens.waiting.empty());
        if (c.plays) {
            ASSERT_TRUE(runUntil([&] { return loginComplete > 0; }));
            ASSERT_EQ(entered.size(), 1u);
            EXPECT_EQ(entered[0].serial, 0x100u);  // Tam's own slot 0
        } else {
            // A refused case still runs 20 passes, with a predicate that never holds, so a stray
            // world entry would have time to show up.
            runUntil([] { return false; }, 20);
            EXPECT_TRUE(entered.empty());
            EXPECT_EQ(server->inWorldCount(), 0u);
        }
        server::AccountCharacters chars = server->characters("anna");
        // Slot 1 stays empty in both cases.
        EXPECT_EQ(chars[1].name, "");  // nothing was created
        login.reset();
        session.reset();
        loginComplete = 0;
    }
}

// Back from the character list and Connect again: the account login goes out
// on the game connection, and the server answers it there.
TEST_F(EndToEnd, AccountLoginOnTheGameConnectionIsAnswered) {
    // The same flow is run under both relay modes.
    for (RelayMode mode : {RelayMode::NewConnection, RelayMode::SameConnection}) {
        ServerOptions o;
        o.relay = mode;
        startServer(o);
        test::RecordingScreens screens;
        ASSERT_TRUE(reachCharacterList(screens));

        login->leaveCharacterList();
        ASSERT_TRUE(login->connectToLoginServer());  // the game connection is still open
        // The key handed out by the first login goes back with the second account login.
        login->requestAccountLogin("anna", "pw", login->nextLoginKey());
        ASSERT_TRUE(runUntil([&] { return screens.lists == 2; })) << int(mode);
        EXPECT_EQ(server->receivedCount(msg::AccountLogin), 2u);
        EXPECT_TRUE(server->received().back().game);  // 0x91 on the game session

        login->requestPlay("Tam", "", 0);
        ASSERT_TRUE(runUntil([&] { return loginComplete > 0; }));
        EXPECT_EQ(server->inWorldCount(), 1u);
        login.reset();
        session.reset();
        loginComplete = 0;
    }
}

// A client that stops reading is closed once 64 KB wait for it.
TEST_F(EndToEnd, SessionThatStopsReadingIsClosed) {
    startServer();
    // makePair gives two connected sockets. The server adopts one as a game session, and the test
    // never reads the other, so data piles up.
    plat::Socket ours, theirs;
    ASSERT_TRUE(plat::Socket::makePair(ours, theirs));
    server->adopt(std::move(theirs), true);
    ASSERT_EQ(server->sessionCount(), 1u);
    std::vector<uint8_t> filler(1000, 0);
    // Byte 0 is the id and bytes 1 and 2 hold the total length, 1000, high byte first.
    filler[0] = 0x0C;  // a variable-length message the client ignores
    filler[1] = uint8_t(filler.size() >> 8);
    filler[2] = uint8_t(filler.size());
    // The socket's own buffer takes some; after that at most 64 KB more may wait.
    for (int i = 0; i < 4000 && server->sessionCount() > 0; ++i) {
        server->sendToAll(filler);
        server->pump(0);
    }
    EXPECT_EQ(server->sessionCount(), 0u);
}

TEST_F(EndToEnd, DirectServerModeReconnectsAndPlaysAgain) {
    ServerOptions o;
    o.plain = true;
    // With a plain server and a direct client, the player name lets the client play again by
    // itself. After the server drops it, the only message received is the play request.
    startServer(o);
    settings.playerName = "Tam";
    startClient(true);
    ASSERT_TRUE(login->startAutoLogin());
    ASSERT_TRUE(runUntil([&] { return loginComplete == 1; }));
    server->closeSessions();  // the game server drops the client
    server->clearReceived();
    ASSERT_TRUE(runUntil([&] { return loginComplete == 2; }));
    ASSERT_EQ(server->received().size(), 1u);
    EXPECT_EQ(server->received()[0].bytes[0], msg::PlayCharacter);
    EXPECT_EQ(entered.size(), 2u);
}

TEST_F(EndToEnd, ServerOnItsOwnThread) {
    startServer();
    startClient();
    // start moves the server to its own thread, so the test only polls the client, about 1 ms
    // apart, for at most 2000 passes.
    server->start();
    ASSERT_TRUE(login->startAutoLogin());
    bool done = false;
    for (int i = 0; i < 2000 && !done; ++i) {
        session->poll();
        done = loginComplete > 0;
        if (!done) ::usleep(1000);
    }
    server->stop();
    EXPECT_TRUE(done);
    EXPECT_EQ(server->inWorldCount(), 1u);
}

TEST_F(EndToEnd, RelayKeyIsAcceptedOnce) {
    startServer();
    startClient();
    ASSERT_TRUE(login->startAutoLogin());
    ASSERT_TRUE(runUntil([&] { return loginComplete > 0; }));
    // A second connection presenting the same key is turned away.
    CNetInfo other(kLocal);
    // A second connection reuses the first one's seed and so presents the same relay key. The
    // server closes it, and only the first game login is counted.
    other.seed = info.seed;
    CDispatcher d;
    CConnection copy(other, d, false);
    ASSERT_TRUE(copy.connect(plat::kLoopbackAddress, server->gamePort()));
    copy.sendMessage(buildGameServerLogin());
    for (int i = 0; i < 50 && copy.hasSocket(); ++i) {
        copy.poll();
        server->pump(2);
    }
    EXPECT_FALSE(copy.hasSocket());
    EXPECT_EQ(server->receivedCount(msg::GameServerLogin), 1u);
}

}  // namespace
}  // namespace ks
