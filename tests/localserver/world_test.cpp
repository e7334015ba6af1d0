// A client (connection, login, world handlers and world store) playing in the
// local server's world over loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "../net/login_fixture.h"
#include "local_server.h"
#include "net/builders.h"
#include "net/message_ids.h"
#include "world/data_sources.h"
#include "world/handlers.h"
#include "world_sources.h"
#include "worldbuilder/builder.h"
#include "worldbuilder/sound_ids.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
namespace L = wb::layout;
namespace T = wb::tiles;
using server::LocalServer;
using server::ServerOptions;

// Passed as the only argument to the fixture's CNetInfo.
constexpr uint32_t kLocal = 0x0A000207;

// What the world model asks of windows, recorded.
class ClientHost : public world::WorldHost {
public:
    // One record per openGump call, kept in call order, so tests read the newest window from
    // gumps.back().
    struct Gump {
        world::CItem* owner;
        uint16_t id;
        bool asContainer;
    };
    // The window id is the list length after the push, so the first window is 1, the second 2, and
    // none is 0.
    world::WindowId openGump(world::CItem* owner, uint16_t id, bool asContainer) override {
        gumps.push_back({owner, id, asContainer});
        return world::WindowId(gumps.size());
    }
    void statusChanged(const world::StatusRecord& r) override { status.push_back(r); }
    void loginComplete() override { ++completed; }
    void systemText(const std::string& text, Hue, uint16_t) override { texts.push_back(text); }
    void playSound(const world::SoundRequest& s) override { sounds.push_back(s); }
    // Scans every sound played so far; nothing clears the list, so once a sound has been heard
    // this stays true for the rest of the test.
    bool heard(uint8_t mode, uint16_t sound) const {
        for (const world::SoundRequest& s : sounds)
            if (s.mode == mode && s.sound == sound) return true;
        return false;
    }
    std::vector<Gump> gumps;
    std::vector<world::SoundRequest> sounds;
    std::vector<std::string> texts;
    std::vector<world::StatusRecord> status;
    // Counts loginComplete calls; play() pumps until this is above zero before any test body runs.
    int completed = 0;
};

// Only copies each outgoing message's bytes and sends nothing, so a message the world model queues
// reaches the server only when a test resends it (see sendQueuedPickUp). An empty list shows the
// model asked for nothing, such as a resynchronisation.
class ClientSink : public world::MessageSink {
public:
    void send(const CMessage& m) override { sent.emplace_back(m.bytes().begin(), m.bytes().end()); }
    std::vector<std::vector<uint8_t>> sent;
};

// Decoded from both walk replies; x, y, facing and z are read only for a refusal and stay zero on
// an acknowledgement.
struct WalkAnswer {
    uint8_t id = 0;
    uint8_t sequence = 0;
    uint16_t x = 0, y = 0;
    uint8_t facing = 0;
    int8_t z = 0;
};

// The speech fields the tests check; the other bytes of the message are skipped by width in
// play().
struct Speech {
    uint32_t serial = 0;
    uint8_t mode = 0;
    std::string name, text;
};

class WorldPlay : public ::testing::Test {
protected:
    // Builds one small installation for the whole suite in a temporary directory named after the
    // process id. Every test's server data and tile tables come from it, and TearDownTestSuite
    // deletes it.
    static void SetUpTestSuite() {
        dir_ = new fs::path(fs::temp_directory_path() / ("ks-localserver-" + std::to_string(::getpid())));
        wb::BuildOptions o;
        o.installDir = (*dir_ / "install").string();
        o.small = true;
        wb::BuildReport report;
        std::string error;
        ASSERT_TRUE(wb::buildInstallation(o, report, error)) << error;
    }
    // The error_code overload keeps a failed removal from throwing during teardown.
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(*dir_, ec);
        delete dir_;
    }
    static std::string installDir() { return (*dir_ / "install").string(); }

    // Each test reloads the tile tables, which back tiles and through it the world store.
    void SetUp() override { ASSERT_TRUE(tables.load(installDir() + "/tiledata.kdt")); }

    // Starts a fresh server and logs the client into its world, returning once loginComplete has
    // fired. With withData the server takes its terrain from the installation; without it
    // terrainFromData() must report false.
    void play(bool withData) {
        ServerOptions options;
        // The login port the client dials is read back from the server after open().
        options.loginPort = options.gamePort = 0;
        // The counter gives every play() its own character file, so no test sees state saved by
        // another.
        options.statePath = (*dir_ / ("characters-" + std::to_string(++runs_) + ".txt")).string();
        // Account "anna" matches settings.acctID below, and "Tam" is the name the status and
        // speech tests expect.
        std::ofstream(options.statePath) << "character anna 0 Tam % 0\n";
        options.wanderMs = 0;  // the mobiles move when a test asks
        options.showMs = 0;    // and the show goes on when a test asks
        if (withData) options.dataDir = installDir();
        server = std::make_unique<LocalServer>(options);
        ASSERT_TRUE(server->open()) << server->lastError();
        ASSERT_EQ(server->terrainFromData(), withData);

        settings.autoLogIn = true;
        settings.acctID = "anna";
        settings.acctPassword = "pw";
        settings.loginServerCount = 1;
        settings.loginServers[0] = {plat::kLoopbackAddress, server->loginPort(), true};
        session = std::make_unique<CNetSession>(info, dispatcher, false);
        login = std::make_unique<CLogin>(*session, settings, loginHost, clock);
        // Each world handler is installed in the dispatcher under its message id through this
        // callback.
        world::registerWorldHandlers(
            [this](uint8_t id, std::function<void(ByteReader&)> fn) { dispatcher.setHandler(id, std::move(fn)); },
            handlers);
        // Wraps the world's entry handler so the login also learns that the world was entered.
        dispatcher.setHandler(msg::EnterWorld, [this](ByteReader& r) {
            handlers.enterWorld(r);
            login->enteredWorld();
        });
        // One parser for both replies: id and sequence, then for a refusal big-endian x and y, the
        // facing and a signed z. An answer is stored only if the reader stayed valid, so a short
        // reply records nothing and step() waits until runUntil gives up.
        auto walk = [this](ByteReader& r) {
            WalkAnswer a;
            a.id = r.u8();
            a.sequence = r.u8();
            if (a.id == msg::WalkRefused) {
                a.x = r.u16be();
                a.y = r.u16be();
                a.facing = r.u8();
                a.z = r.i8();
            }
            if (r.ok()) answers.push_back(a);
        };
        dispatcher.setHandler(msg::WalkAcknowledged, walk);
        dispatcher.setHandler(msg::WalkRefused, walk);
        // Keeps the serial, mode, 30-byte name and text (read up to 1000 bytes); the remaining
        // fields are skipped by their widths.
        dispatcher.setHandler(msg::SpeechMessage, [this](ByteReader& r) {
            r.skip(3);
            Speech s;
            s.serial = r.u32be();
            r.u16be();
            s.mode = r.u8();
            r.skip(4);
            s.name = r.fixedString(30);
            s.text = r.cString(1000);
            if (r.ok()) speech.push_back(s);
        });
        ASSERT_TRUE(login->startAutoLogin());
        ASSERT_TRUE(runUntil([&] { return host.completed > 0; }));
    }

    // Single-threaded loop: each pass polls the client session, then pumps the server. The
    // predicate is checked before every pass and once after the last, so passes = 1 runs one poll
    // and one pump. It returns false on timeout instead of failing, so callers decide whether to
    // assert.
    template <typename Pred>
    bool runUntil(Pred done, int passes = 400) {
        for (int i = 0; i < passes; ++i) {
            if (done()) return true;
            session->poll();
            server->pump(2);
        }
        return done();
    }

    // Sends a step and waits for its answer.
    WalkAnswer step(uint8_t direction, uint8_t sequence) {
        // The count is taken before sending so the wait is for a new answer, not an earlier one.
        // If none arrives, the result is a default WalkAnswer with id 0.
        size_t before = answers.size();
        EXPECT_TRUE(session->send(buildWalkRequest(direction, sequence)));
        EXPECT_TRUE(runUntil([&] { return answers.size() > before; }));
        return answers.empty() ? WalkAnswer{} : answers.back();
    }

    // Steps toward d once (a turn first when not facing it); false when refused.
    bool walk(uint8_t d) {
        for (int i = 0; i < 2; ++i) {
            server::PlayerView p = server->players().at(0);
            bool move = p.facing == d;
            if (step(d, p.expectedSequence).id != msg::WalkAcknowledged) return false;
            if (move) return true;
        }
        return false;
    }

    // Sends the pick-up the client's world model queued (its sink only records).
    void sendQueuedPickUp() {
        ASSERT_FALSE(sink.sent.empty());
        const std::vector<uint8_t>& m = sink.sent.back();
        ASSERT_EQ(m.size(), 7u);
        ASSERT_EQ(m[0], msg::PickUpItem);
        ByteReader r(m.data() + 1, 6);
        Serial serial = r.u32be();
        uint16_t amount = r.u16be();
        ASSERT_TRUE(session->send(buildPickUpItem(serial, amount)));
    }

    // Returns the first non-mobile item with graphic g in world-list order, or nullptr when there
    // is none.
    world::CItem* groundItem(Graphic g) {
        for (world::CWorldObject* o = world.worldList().head(); o; o = world.worldList().next(o))
            if (o->isItem() && o->graphic == g && !o->isMobile()) return static_cast<world::CItem*>(o);
        return nullptr;
    }

    static fs::path* dir_;
    static int runs_;
    // Members are built in declaration order, and each later one takes references to earlier ones
    // (tables → tiles → world → handlers). Reordering them would hand over references to objects
    // not yet constructed.
    TileDataTables tables;
    world::CTileDataSource tiles{tables};
    ClientHost host;
    ClientSink sink;
    world::CWorld world{tiles, host, sink};
    world::CWorldHandlers handlers{world, host, sink};
    // Created by play(), after the fixture's members already exist.
    std::unique_ptr<LocalServer> server;
    ks::Settings settings;
    CNetInfo info{kLocal};
    CDispatcher dispatcher;
    std::unique_ptr<CNetSession> session;
    test::RecordingHost loginHost;
    plat::VirtualClock clock{77};
    std::unique_ptr<CLogin> login;
    // Answers and speech accumulate over a whole test, and nothing clears them between steps.
    std::vector<WalkAnswer> answers;
    std::vector<Speech> speech;
};

fs::path* WorldPlay::dir_ = nullptr;
int WorldPlay::runs_ = 0;

TEST_F(WorldPlay, TheWorldAroundTheStartFillsTheClientsStore) {
    // Without terrain data, as in every test up to the map section.
    play(false);
    const world::CPlayer& me = world.player();
    EXPECT_EQ(me.x, L::kStartX);
    EXPECT_EQ(me.y, L::kStartY);
    EXPECT_EQ(me.graphic, T::kBodyMale);
    EXPECT_EQ(me.hue, server::CharacterChoices{}.skinHue);  // its skin, from the 0x20 after entry

    // Items: a container, piles with their amounts, a light source.
    world::CItem* box = groundItem(T::kWoodenBox);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isContainer());
    EXPECT_EQ(box->x, L::kItemSpotX);
    world::CItem* gold = groundItem(T::kGold);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->amount, 250);
    ASSERT_NE(groundItem(T::kApple), nullptr);
    EXPECT_EQ(groundItem(T::kApple)->amount, 3);
    world::CItem* lantern = groundItem(T::kLantern);
    ASSERT_NE(lantern, nullptr);
    EXPECT_TRUE(lantern->inLightList);

    // Mobiles with their equipment, where the server has them.
    EXPECT_EQ(lantern->facing, T::kLightLarge);  // the light image rides in the facing byte

    auto mobiles = server->mobiles();
    // The server's mobile order is fixed; the tests below use index 0 as the man, 1 the woman, 2 a
    // dog, 4 the rider, 5 the horse, 6 the bird and 7 the hidden one.
    ASSERT_EQ(mobiles.size(), 9u);
    for (const server::MobileView& m : mobiles) {
        world::CItem* o = world.find(m.serial);
        ASSERT_NE(o, nullptr) << m.serial;
        ASSERT_TRUE(o->isMobile());
        EXPECT_EQ(o->graphic, m.body);
        EXPECT_EQ(o->x, m.x);
        EXPECT_EQ(o->y, m.y);
    }
    auto* man = static_cast<world::CMobile*>(world.find(mobiles[0].serial));
    ASSERT_NE(man->layers[T::kLayerShirt], nullptr);
    EXPECT_EQ(man->layers[T::kLayerShirt]->graphic, T::kShirt);
    EXPECT_EQ(man->layers[T::kLayerShirt]->hue, 0x0158);
    EXPECT_TRUE(man->armed);
    auto* woman = static_cast<world::CMobile*>(world.find(mobiles[1].serial));
    ASSERT_NE(woman->layers[T::kLayerTwoHanded], nullptr);
    EXPECT_EQ(woman->layers[T::kLayerTwoHanded]->graphic, T::kTorch);

    // A rider on a horse, a horse, a bird, someone hidden.
    auto* rider = static_cast<world::CMobile*>(world.find(mobiles[4].serial));
    ASSERT_NE(rider->layers[T::kLayerMount], nullptr);
    EXPECT_EQ(rider->layers[T::kLayerMount]->graphic, T::kHorseMount);
    // Checks the tile table's animation value for the mount graphic.
    EXPECT_EQ(tables.statics(T::kHorseMount).animation, 905);
    EXPECT_EQ(world.find(mobiles[5].serial)->graphic, T::kBodyHorse);
    EXPECT_EQ(world.find(mobiles[6].serial)->graphic, T::kBodyBird);
    auto* hidden = static_cast<world::CMobile*>(world.find(mobiles[7].serial));
    EXPECT_TRUE(hidden->hidden());
    EXPECT_FALSE(man->hidden());

    // An old corpse, dressed: amount = body, its clothes inside and on its layers.
    world::CItem* corpse = groundItem(T::kCorpse);
    ASSERT_NE(corpse, nullptr);
    ASSERT_TRUE(corpse->isCorpse());
    // A corpse's amount carries the body graphic, here the male body.
    EXPECT_EQ(corpse->amount, T::kBodyMale);
    auto* c = static_cast<world::CCorpse*>(corpse);
    EXPECT_EQ(c->contents.size(), 4u);
    // Corpse layers hold serials, not pointers, so the check is against 0 and the item is looked
    // up with find().
    ASSERT_NE(c->layers[T::kLayerShirt], 0u);
    world::CItem* shirt = world.find(c->layers[T::kLayerShirt]);
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(shirt->graphic, T::kShirt);
    EXPECT_EQ(shirt->parent, corpse);

    // The player is dressed and carries a backpack; its status and vitals arrived.
    ASSERT_NE(me.layers[T::kLayerBackpack], nullptr);
    EXPECT_TRUE(me.layers[T::kLayerBackpack]->isContainer());
    // bars[0] is the first vital bar, full at 60 of 60.
    EXPECT_EQ(me.bars[0].maximum, 60);
    EXPECT_EQ(me.bars[0].current, 60);
    ASSERT_EQ(host.status.size(), 1u);
    EXPECT_EQ(host.status[0].name, "Tam");
    EXPECT_EQ(host.status[0].bigValue, 100u);  // the gold in the backpack
    EXPECT_TRUE(sink.sent.empty());  // nothing unknown: no resynchronisation asked
}

TEST_F(WorldPlay, StepsAreAcknowledgedTurnsFirstThenMoves) {
    play(false);
    // The player faces south: east is a turn, then a move.
    WalkAnswer a = step(East, 0);
    EXPECT_EQ(a.id, msg::WalkAcknowledged);
    EXPECT_EQ(a.sequence, 0);
    EXPECT_EQ(server->players()[0].x, L::kStartX);
    EXPECT_EQ(server->players()[0].facing, East);
    a = step(East | 0x80, 1);  // running changes nothing on the server
    EXPECT_EQ(a.id, msg::WalkAcknowledged);
    EXPECT_EQ(a.sequence, 1);
    EXPECT_EQ(server->players()[0].x, L::kStartX + 1);
    // Both acknowledged steps advanced the server's expected sequence, 0 then 1, so it is now 2.
    EXPECT_EQ(server->players()[0].expectedSequence, 2);
}

TEST_F(WorldPlay, RefusalsCarryThePositionAndRestartTheNumbering) {
    play(false);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        uint8_t direction, sequence;
    };
    // Four ways to be refused: a step scripted to fail, a cell scripted as blocked, sequence 7
    // while 0 is expected, and direction 9. Each case can send sequence 0 because every refusal
    // resets the numbering.
    const Case cases[] = {
        {"scripted step", [&] { server->refuseStepRequest(1); }, South, 0},
        {"scripted cell", [&] { server->refuseStepsInto(L::kStartX, L::kStartY + 1); }, South, 0},
        {"sequence out of order", [] {}, South, 7},
        {"not a direction", [] {}, 9, 0},
    };
    for (const Case& c : cases) {
        c.arrange();
        WalkAnswer a = step(c.direction, c.sequence);
        EXPECT_EQ(a.id, msg::WalkRefused) << c.what;
        EXPECT_EQ(a.sequence, c.sequence) << c.what;
        EXPECT_EQ(a.x, L::kStartX) << c.what;
        EXPECT_EQ(a.y, L::kStartY) << c.what;
        EXPECT_EQ(a.facing, South) << c.what;
        EXPECT_EQ(a.z, 0) << c.what;
        // After every refusal the server expects sequence 0 again, and the player stays at the
        // start facing South.
        EXPECT_EQ(server->players()[0].expectedSequence, 0) << c.what;
    }
    // The cell stays refused; other steps go.
    EXPECT_EQ(step(East, 0).id, msg::WalkAcknowledged);
    // East from the start needs a turn (sequence 0) and then a move (sequence 1), and both are
    // acknowledged.
    EXPECT_EQ(step(East, 1).id, msg::WalkAcknowledged);
}

TEST_F(WorldPlay, AStepIntoAMobileIsRefused) {
    play(false);
    // Index 2 is the dog. The player is put in the cell west of it, so a step East would land on
    // it.
    server::MobileView dog = server->mobiles()[2];
    server->teleport(uint16_t(dog.x - 1), dog.y, 0);
    // Waits until the teleport has reached the client before walking.
    ASSERT_TRUE(runUntil([&] { return world.player().x == dog.x - 1; }));
    // walk() turns East (acknowledged), then the move into the dog's cell is refused.
    EXPECT_FALSE(walk(East));
    EXPECT_EQ(server->players()[0].x, dog.x - 1);
}

TEST_F(WorldPlay, ResyncRequestGetsAPlayerUpdate) {
    play(false);
    // One step East leaves the server's player at kStartX + 1, facing East.
    ASSERT_TRUE(walk(East));
    // The client lost track: its player is moved back to where the server has it.
    world.moveObject(world.player(), 100, 100, 0);
    // Marks the client as waiting for a resynchronisation before the request goes out.
    handlers.state.resyncRequested = true;
    ASSERT_TRUE(session->send(buildResyncRequest()));
    ASSERT_TRUE(runUntil([&] { return world.player().x == L::kStartX + 1; }));
    EXPECT_EQ(world.player().y, L::kStartY);
    EXPECT_EQ(world.player().facing, East);
    // The resynchronisation also resets the step numbering, so the next step is sent as 0.
    EXPECT_EQ(server->players()[0].expectedSequence, 0);
    EXPECT_EQ(step(East, 0).id, msg::WalkAcknowledged);
}

TEST_F(WorldPlay, UsingAContainerOpensItWithItsContents) {
    play(false);
    struct Case {
        world::CItem* container;
        uint16_t gump;
        size_t count;
    };
    world::CItem* box = groundItem(T::kWoodenBox);
    world::CItem* chest = groundItem(T::kMetalChest);
    world::CItem* pack = world.player().layers[T::kLayerBackpack];
    ASSERT_TRUE(box && chest && pack);
    // Each case: the container, the gump id the server opens it with, and how many items it holds
    // (the box 4, the chest 1, the backpack 3).
    for (const Case& c : {Case{box, 67, 4}, Case{chest, 66, 1}, Case{pack, 60, 3}}) {
        size_t before = host.gumps.size();
        ASSERT_TRUE(session->send(buildUseObject(c.container->serial)));
        ASSERT_TRUE(runUntil([&] { return host.gumps.size() > before; }));
        EXPECT_EQ(host.gumps.back().owner, c.container);
        EXPECT_EQ(host.gumps.back().id, c.gump);
        EXPECT_TRUE(host.gumps.back().asContainer);
        auto* held = static_cast<world::CContainer*>(c.container);
        // Contents can arrive after the gump, so they are waited for on their own.
        ASSERT_TRUE(runUntil([&] { return held->contents.size() == c.count; })) << c.gump;
    }
    // The bag inside the chest opens too, with its gold.
    world::CContainer* chestC = static_cast<world::CContainer*>(chest);
    // The chest's only item is expected to be a bag.
    auto* bag = static_cast<world::CItem*>(chestC->contents.head());
    ASSERT_TRUE(bag && bag->isContainer());
    ASSERT_TRUE(session->send(buildUseObject(bag->serial)));
    ASSERT_TRUE(runUntil([&] { return static_cast<world::CContainer*>(bag)->contents.size() == 1; }));

    // Not a container, unknown, or out of sight: nothing opens.
    size_t opened = host.gumps.size();
    server->teleport(L::kStartX + 40, L::kStartY, 0);
    for (Serial s : {groundItem(T::kGold)->serial, Serial(0x4FFFFFFF), box->serial})
        ASSERT_TRUE(session->send(buildUseObject(s)));
    // The keep-alive is sent after the three uses. Once the server counts it, those uses have been
    // read, and the twenty single passes then give any reply time to reach the client.
    ASSERT_TRUE(session->send(buildKeepAlive()));
    ASSERT_TRUE(runUntil([&] { return server->receivedCount(msg::KeepAlive) > 0; }));
    for (int i = 0; i < 20; ++i) runUntil([] { return false; }, 1);
    EXPECT_EQ(host.gumps.size(), opened);
}

TEST_F(WorldPlay, SpeechIsEchoedToTheSpeaker) {
    play(false);
    ASSERT_TRUE(session->send(buildSpeak(0, 0x03B2, 3, "hello there")));
    ASSERT_TRUE(runUntil([&] { return !speech.empty(); }));
    // The echo names the player as speaker, in mode 0 with the character's name.
    EXPECT_EQ(speech[0].serial, world.player().serial);
    EXPECT_EQ(speech[0].mode, 0);
    EXPECT_EQ(speech[0].name, "Tam");
    EXPECT_EQ(speech[0].text, "hello there");
}

TEST_F(WorldPlay, ALookBringsALabelAndCoinsGoFromTheGroundIntoTheBackpack) {
    play(false);
    world::CItem* coins = nullptr;
    // Finds the 12-coin pile rather than the 250 one. Without a break, the last match in list
    // order wins.
    for (world::CWorldObject* o = world.worldList().head(); o; o = world.worldList().next(o))
        if (o->isItem() && o->graphic == T::kGold && o->amount == 12) coins = static_cast<world::CItem*>(o);
    ASSERT_NE(coins, nullptr);
    Serial serial = coins->serial;

    // A look: the name comes back as a label over the coins.
    ASSERT_TRUE(session->send(buildLookAtObject(serial)));
    ASSERT_TRUE(runUntil([&] { return !speech.empty(); }));
    EXPECT_EQ(speech[0].serial, serial);
    // A look comes back as speech in mode 6, attached to the coins' serial, with the name as its
    // text.
    EXPECT_EQ(speech[0].mode, 6);
    EXPECT_EQ(speech[0].text, "12 gold coins");

    // Picked up (the client lets go of them), then dropped onto the player: into the backpack.
    world.pickUp(*coins, 12);
    ASSERT_TRUE(world.held.holding);
    sendQueuedPickUp();
    // The server records the coins as held by the player before the drop is sent.
    ASSERT_TRUE(runUntil([&] { return server->players()[0].held == serial; }));
    // Coordinates 0xFFFF with the player's serial as the target make a drop onto the player, which
    // the server puts into the backpack.
    ASSERT_TRUE(session->send(buildDropItem(serial, 0xFFFF, 0xFFFF, 0, world.player().serial)));
    ASSERT_TRUE(runUntil([&] { return !world.held.holding; }));
    world::CItem* inPack = world.find(serial);
    ASSERT_NE(inPack, nullptr);
    EXPECT_EQ(inPack->parent, world.player().layers[T::kLayerBackpack]);
    EXPECT_EQ(inPack->amount, 12);
    EXPECT_EQ(server->requests().back().outcome, server::Outcome::IntoContainer);
    // No failure text was shown during the pick-up or the drop.
    EXPECT_EQ(std::count(host.texts.begin(), host.texts.end(), "Get object failed."), 0);
}

TEST_F(WorldPlay, APickUpTheServerRefusesPutsTheItemBack) {
    play(false);
    world::CItem* apple = nullptr;
    // Finds the single apple rather than the pile of three; the last match wins.
    for (world::CWorldObject* o = world.worldList().head(); o; o = world.worldList().next(o))
        if (o->isItem() && o->graphic == T::kApple && o->amount == 1) apple = static_cast<world::CItem*>(o);
    ASSERT_NE(apple, nullptr);
    Serial serial = apple->serial;
    uint16_t x = apple->x, y = apple->y;
    // Three cells away: within the client's reach, beyond the server's.
    server->teleport(uint16_t(x - 3), y, 0);
    ASSERT_TRUE(runUntil([&] { return world.player().x == x - 3; }));
    world.pickUp(*apple, 0);
    ASSERT_TRUE(world.held.holding);
    sendQueuedPickUp();
    // The client already removed the apple from its store when it picked it up, before the server
    // answered.
    ASSERT_EQ(world.find(serial), nullptr);
    ASSERT_TRUE(runUntil([&] { return !world.held.holding; }));
    world::CItem* back = world.find(serial);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, x);
    EXPECT_EQ(back->y, y);
    // On refusal the apple is restored at its old cell on the ground, with no parent.
    EXPECT_EQ(back->parent, nullptr);
    ASSERT_FALSE(host.texts.empty());
    EXPECT_EQ(host.texts.back(), "Get object failed.");
    EXPECT_EQ(server->requests().back().reason, server::Refusal::TooFar);
}

TEST_F(WorldPlay, WanderingMobilesMoveInTheClientsStore) {
    play(false);
    auto before = server->mobiles();
    // Six wander rounds; no mobile may end more than 4 cells from its start on either axis, and at
    // least one must have moved.
    for (int i = 0; i < 6; ++i) server->wanderNow();
    auto after = server->mobiles();
    bool moved = false;
    for (size_t i = 0; i < after.size(); ++i) {
        moved |= after[i].x != before[i].x || after[i].y != before[i].y;
        EXPECT_LE(std::max(std::abs(after[i].x - before[i].x), std::abs(after[i].y - before[i].y)), 4);
    }
    EXPECT_TRUE(moved);
    ASSERT_TRUE(runUntil([&] {
        for (const server::MobileView& m : after) {
            world::CItem* o = world.find(m.serial);
            if (!o) return false;
            auto* mob = static_cast<world::CMobile*>(o);
            // The newest queued step, or the position when nothing is queued.
            uint16_t x = mob->steps.count ? mob->steps.entries[mob->steps.count - 1].x : mob->x;
            uint16_t y = mob->steps.count ? mob->steps.entries[mob->steps.count - 1].y : mob->y;
            if (x != m.x || y != m.y) return false;
        }
        return true;
    }));
    // Following the wandering needed no resynchronisation.
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(WorldPlay, ComingBackAfterTheClientLetGoShowsTheSquareAgain) {
    play(false);
    server->teleport(L::kStartX + 40, L::kStartY, 0);
    ASSERT_TRUE(runUntil([&] { return world.player().x == L::kStartX + 40; }));
    // Once the client has dropped out-of-sight objects, coming back must make the server send the
    // box and every mobile again.
    world.sweepByDistance();  // the client lets go of what is out of sight
    EXPECT_EQ(groundItem(T::kWoodenBox), nullptr);
    server->teleport(L::kStartX, L::kStartY, 0);
    ASSERT_TRUE(runUntil([&] { return groundItem(T::kWoodenBox) != nullptr; }));
    for (const server::MobileView& m : server->mobiles())
        ASSERT_TRUE(runUntil([&] { return world.find(m.serial) != nullptr; })) << m.serial;
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(WorldPlay, WarModeTogglesOnTheServersAnswer) {
    play(false);
    // Three style bytes sent with each war-mode request, unchanged between the two.
    const uint8_t style[3] = {0, 50, 50};
    ASSERT_TRUE(session->send(buildWarModeRequest(1, style)));
    ASSERT_TRUE(runUntil([&] { return world.player().warMode; }));
    // The mode flips only on the server's answer, and the switch is heard as a mode-1 sound.
    ASSERT_TRUE(runUntil([&] { return host.heard(1, wb::sounds::kWarOn); }));
    ASSERT_TRUE(session->send(buildWarModeRequest(0, style)));
    ASSERT_TRUE(runUntil([&] { return !world.player().warMode; }));
    ASSERT_TRUE(runUntil([&] { return host.heard(1, wb::sounds::kWarOff); }));
}

TEST_F(WorldPlay, EntrySetsTheAmbientSoundAndTheShowIsHeard) {
    play(false);
    ASSERT_FALSE(host.sounds.empty());
    // The first sound after entry is the meadow ambience, in mode 0.
    EXPECT_EQ(host.sounds[0].mode, 0);
    EXPECT_EQ(host.sounds[0].sound, wb::sounds::kAmbientMeadow);
    server->showNow();  // a bow
    ASSERT_TRUE(runUntil([&] { return host.heard(1, wb::sounds::kBow); }));
    server->showNow();  // a fall
    ASSERT_TRUE(runUntil([&] { return host.heard(1, wb::sounds::kDeath); }));
}

TEST_F(WorldPlay, TheShowLeavesACorpseAndAGhostAndRaisesThemAgain) {
    play(false);
    Serial warrior = server->showWarrior();
    auto* w = static_cast<world::CMobile*>(world.find(warrior));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->layers[T::kLayerCloak], nullptr);
    // A changed body comes through the mobile's step queue, as a move does.
    auto body = [&] {
        auto* m = static_cast<world::CMobile*>(world.find(warrior));
        return m->steps.count ? m->steps.entries[m->steps.count - 1].graphic : m->graphic;
    };
    // Three show steps: the bow, the fall and the corpse. The warrior then becomes a male ghost.
    for (int i = 0; i < 3; ++i) server->showNow();  // a bow, a fall, the corpse
    Serial corpseSerial = server->showCorpse();
    ASSERT_TRUE(runUntil([&] { return body() == T::kBodyGhostMale; }));
    world::CItem* corpse = world.find(corpseSerial);
    ASSERT_TRUE(corpse && corpse->isCorpse());
    EXPECT_EQ(corpse->amount, T::kBodyMale);
    auto* c = static_cast<world::CCorpse*>(corpse);
    ASSERT_NE(c->layers[T::kLayerHair], 0u);
    world::CItem* hair = world.find(c->layers[T::kLayerHair]);
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->graphic, T::kPonytail);
    EXPECT_EQ(hair->parent, corpse);
    // The cloak moved onto the corpse, so the warrior's cloak layer is empty.
    EXPECT_EQ(w->layers[T::kLayerCloak], nullptr);  // the clothes went to the corpse

    server->showNow();
    // The second of these two steps raises the warrior: the corpse is removed and the male body
    // returns.
    server->showNow();  // it rises
    ASSERT_TRUE(runUntil([&] { return world.find(corpseSerial) == nullptr; }));
    ASSERT_TRUE(runUntil([&] { return body() == T::kBodyMale; }));
    // Looked up again, so the check reads whatever object the store now holds under the warrior's
    // serial.
    w = static_cast<world::CMobile*>(world.find(warrior));
    ASSERT_TRUE(runUntil([&] { return w->layers[T::kLayerCloak] != nullptr; }));
    EXPECT_EQ(w->layers[T::kLayerCloak]->graphic, T::kCloak);
    EXPECT_TRUE(sink.sent.empty());
}

// ---- with the installation's map ------------------------------------------------

TEST_F(WorldPlay, OnTheTownsMapStepsOverCobblesGo) {
    // Here the server walks on the installation's terrain.
    play(true);
    EXPECT_TRUE(walk(East));
    EXPECT_TRUE(walk(North));
    server::PlayerView p = server->players()[0];
    EXPECT_EQ(p.x, L::kStartX + 1);
    // Each walk() is a turn then a move, so the player ends one cell east and one north of the
    // start.
    EXPECT_EQ(p.y, L::kStartY - 1);
    EXPECT_EQ(p.z, 0);
}

TEST_F(WorldPlay, OnTheTownsMapAWallAndWaterAreRefused) {
    play(true);
    // North of the house, facing its north wall.
    uint16_t x = L::kHouseX0 + 3, y = L::kHouseY0 - 1;
    server->teleport(x, y, 0);
    ASSERT_TRUE(runUntil([&] { return world.player().x == x && world.player().y == y; }));
    EXPECT_FALSE(walk(South));
    EXPECT_EQ(answers.back().id, msg::WalkRefused);
    EXPECT_EQ(answers.back().x, x);
    EXPECT_EQ(answers.back().y, y);
    // A step West, along the wall, is accepted.
    EXPECT_TRUE(walk(West));  // along the wall is fine

    // On the shore north of the pond, facing the water.
    server::WorldTerrain terrain;
    std::string error;
    ASSERT_TRUE(server::loadTerrain(installDir(), terrain, error)) << error;
    // A land cell is water when its graphic is within [kLandWater, kLandWater + kLandVariants).
    auto water = [&](int cx, int cy) {
        uint16_t g = terrain.map->land(cx, cy).graphic;
        return g >= T::kLandWater && g < T::kLandWater + T::kLandVariants;
    };
    ASSERT_TRUE(water(L::kPondX, L::kPondY));
    int shore = L::kPondY;
    while (water(L::kPondX, shore)) --shore;
    // Teleported to the shore at that land cell's height, so the step South goes straight into
    // water.
    server->teleport(L::kPondX, uint16_t(shore), terrain.map->land(L::kPondX, shore).z);
    ASSERT_TRUE(runUntil([&] { return world.player().y == shore; }));
    EXPECT_FALSE(walk(South));
    EXPECT_EQ(answers.back().id, msg::WalkRefused);
    EXPECT_EQ(server->players()[0].y, shore);
}

}  // namespace
}  // namespace ks
