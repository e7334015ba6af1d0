/*
 * Feeds byte messages built with Msg into the world message handlers, which registerWorldHandlers
 * installs in a table keyed by the message's first byte. Each test then checks what the handlers
 * leave in the world store, the handler state, the host and the outgoing sink. RoutingHost records
 * calls meant for other parts of the client as structs or strings, so the routing can be compared
 * as lists. Every test starts with the player entered at (1000, 1000) and empty records. Mobiles
 * and items are created by replaying update messages, so they take the same parsing path as the
 * objects under test.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include <map>

#include "world/handlers.h"
#include "world_fixture.h"

namespace ks::world::test {
namespace {

// The player serial entered in SetUp; entering again with another serial makes this one disappear.
constexpr Serial kPlayer = 0x00000005;
constexpr uint16_t kBagG = 0x0E75, kShirtG = 0x1517, kMapG = 0x14EB;

// Records what the handlers route to other parts of the client.
class RoutingHost : public RecordingHost {
public:
    std::vector<DragEffect> drags;
    std::vector<GraphicEffect> effects;
    // Routed calls with no struct of their own, one string each, so a test can compare them in
    // order.
    std::vector<std::string> routed;
    void dragEffect(const DragEffect& e) override { drags.push_back(e); }
    void graphicEffect(const GraphicEffect& e) override { effects.push_back(e); }
    void weather(uint8_t type, uint8_t amount) override {
        routed.push_back("weather " + std::to_string(type) + " " + std::to_string(amount));
    }
    void targetRequest(uint8_t kind, uint32_t cursor) override {
        routed.push_back("target " + std::to_string(kind) + " " + std::to_string(cursor));
    }
    void multiPlacement(const MultiPlacement& m) override {
        // Only the multi id and its fourth word are recorded; RoutedMessages checks both.
        routed.push_back("multi " + std::to_string(m.multiId) + " " + std::to_string(m.words[3]));
    }
    void playMusic(uint16_t piece) override { routed.push_back("music " + std::to_string(piece)); }
    void disconnect() override { routed.push_back("disconnect"); }
    void loginComplete() override { routed.push_back("login complete"); }
    // The fixed ids 300 and 400 let a test see the returned id stored back on the item.
    WindowId createSpellbook(CItem*) override {
        routed.push_back("spellbook");
        return 300;
    }
    void rebuildSpellbook(WindowId w, CItem&) override { routed.push_back("rebuild " + std::to_string(w)); }
    WindowId openMapWindow(CItem&, uint16_t art, const uint16_t[4], uint16_t, uint16_t) override {
        routed.push_back("map " + std::to_string(art));
        return 400;
    }
};

class HandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Container and MapItem flags decide which item class an update creates for these
        // graphics.
        tiles.set(kBagG, TileFlag::Container);
        tiles.set(kMapG, TileFlag::MapItem);
        // Each handler is stored in table under its message id; run() dispatches on the first
        // byte.
        registerWorldHandlers([this](uint8_t id, std::function<void(ByteReader&)> fn) { table[id] = fn; },
                              handlers);
        // The player has to be in the world before other messages can act on it. The records from
        // entering are cleared afterwards, so each test sees only its own.
        enter(kPlayer, 1000, 1000);
        sink.sent.clear();
        host.texts.clear();
        host.events.clear();
    }
    void run(std::vector<uint8_t> bytes) {
        ASSERT_FALSE(bytes.empty());
        // Fails when the message id has no registered handler.
        ASSERT_TRUE(table.count(bytes[0])) << int(bytes[0]);
        // The reader covers the whole message, id byte included.
        ByteReader r(bytes.data(), bytes.size());
        table[bytes[0]](r);
    }
    void enter(Serial s, uint16_t x, uint16_t y) {
        // Facing 2 and the words 5120 and 4096 near the end are read back by the entry test, which
        // finds bounds[2] at 5120.
        run(Msg(0x1B).u32(s).u32(0).u16(400).u16(x).u16(y).u16(0).u8(2).u8(0).u32(0).u16(0).u16(0).u16(5120)
                .u16(4096).zeros(6).bytes());
    }
    void objectUpdate(Serial s, uint16_t g, uint16_t x = 1001, uint16_t y = 1001, uint16_t amount = 1) {
        run(Msg(0x1A).u32(s).u16(g).u8(0).u16(amount).u16(x).u16(y).u8(0).u8(0).u16(0).u8(0).bytes());
    }
    // Moves a mobile, or introduces it, two cells from the player by default, within range.
    void mobileMoved(Serial s, uint16_t x = 1002, uint16_t y = 1002) {
        run(Msg(0x77).u32(s).u16(400).u16(x).u16(y).u8(0).u8(2).u16(0).u8(0).bytes());
    }
    void addToContainer(Serial s, Serial container, uint16_t g = kShirtG, uint16_t x = 10) {
        run(Msg(0x25).u32(s).u16(g).u8(0).u16(1).u16(x).u16(20).u32(container).u16(0).bytes());
    }
    void equip(Serial item, uint8_t layer, Serial mobile, uint16_t g = kShirtG) {
        // Every equip carries hue 0x21, which EquipItemRules reads back.
        run(Msg(0x2E).u32(item).u16(g).u8(0).u8(layer).u32(mobile).u16(0x21).bytes());
    }

    FakeTiles tiles;
    RoutingHost host;
    RecordingSink sink;
    CWorld world{tiles, host, sink};
    CWorldHandlers handlers{world, host, sink};
    // Message handlers by id, filled in SetUp.
    std::map<uint8_t, std::function<void(ByteReader&)>> table;
};

TEST_F(HandlersTest, EnterWorldPlacesThePlayerAndClearsTheStore) {
    objectUpdate(0x40000001, kShirtG);
    host.titleSet.clear();
    // Entering with a new serial empties the store, the old player serial included, and resets the
    // walker exactly once.
    enter(0x00000009, 2000, 2100);
    EXPECT_EQ(world.find(0x40000001), nullptr);
    EXPECT_EQ(world.player().serial, 0x00000009u);
    EXPECT_EQ(world.find(0x00000009), &world.player());
    EXPECT_EQ(world.find(kPlayer), nullptr);
    EXPECT_EQ(world.player().x, 2000);
    EXPECT_EQ(world.player().facing, 2);
    EXPECT_EQ(handlers.state.bounds[2], 5120);
    EXPECT_TRUE(handlers.state.inWorld);
    EXPECT_TRUE(host.inWorld);
    ASSERT_EQ(host.texts.size(), 1u);
    EXPECT_EQ(host.texts[0], "Welcome to Elvara Online!");
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "resetWalker"), 1);
}

TEST_F(HandlersTest, ObjectUpdateForThePlayerChangesNothing) {
    // An update aimed at the player is ignored: position and graphic stay as entered.
    objectUpdate(kPlayer, kShirtG, 1500, 1500);
    EXPECT_EQ(world.player().x, 1000);
    EXPECT_EQ(world.player().graphic, 400);
    objectUpdate(0x40000002, kShirtG);
    ASSERT_NE(world.find(0x40000002), nullptr);
    EXPECT_EQ(world.find(0x40000002)->graphic, kShirtG);
}

TEST_F(HandlersTest, MobileMovedAsksForResyncOnlyForUnknownSerials) {
    // An unknown mobile is created and also triggers one resync request (0x22, 0x00). Repeats and
    // player moves send nothing more.
    mobileMoved(0x00000020);
    ASSERT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(sink.sent[0], (std::vector<uint8_t>{0x22, 0x00}));
    EXPECT_TRUE(handlers.state.resyncRequested);
    ASSERT_NE(world.find(0x00000020), nullptr);
    mobileMoved(0x00000020, 1003, 1002);
    EXPECT_EQ(sink.sent.size(), 1u);
    mobileMoved(kPlayer, 1500, 1500);
    EXPECT_EQ(world.player().x, 1000);
    EXPECT_EQ(sink.sent.size(), 1u);
}

TEST_F(HandlersTest, MobileWithEquipmentCreatesAndEquipsEverything) {
    // Facing byte 0x83 gives facing 3 and running. The 0x8123 entry is followed by a hue word and
    // comes back as graphic 0x0123; the other entries have no hue word.
    run(Msg(0x78, true).u32(0x00000030).u16(400).u16(1002).u16(1002).u8(0).u8(0x83).u16(0x83EA).u8(0)
            .u32(0x40000031).u16(kShirtG).u8(5)
            .u32(0x40000032).u16(0x8123).u8(6).u16(0x0455)
            .u32(0x40000033).u16(kShirtG).u8(40)   // no such layer
            .u32(0x00000034).u16(kShirtG).u8(7)    // a mobile is never worn
            .u32(0).bytes());
    EXPECT_TRUE(sink.sent.empty());
    auto* m = static_cast<CMobile*>(world.find(0x00000030));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->facing, 3);
    EXPECT_TRUE(m->running);
    ASSERT_NE(m->layers[5], nullptr);
    EXPECT_EQ(m->layers[5]->serial, 0x40000031u);
    ASSERT_NE(m->layers[6], nullptr);
    EXPECT_EQ(m->layers[6]->graphic, 0x0123);
    EXPECT_EQ(m->layers[6]->hue, 0x0455);
    EXPECT_EQ(world.find(0x40000033), nullptr);
    EXPECT_EQ(world.find(0x00000034), nullptr);
}

TEST_F(HandlersTest, MobileWithEquipmentFarAwayStillReadsTheListAndEquipsNothing) {
    // At (3000, 3000) the mobile is out of range and not created, yet its list, hue word included,
    // is still read through.
    run(Msg(0x78, true).u32(0x00000040).u16(400).u16(3000).u16(3000).u8(0).u8(0).u16(0).u8(0)
            .u32(0x40000041).u16(0x8001).u8(5).u16(7).u32(0).bytes());
    EXPECT_EQ(world.find(0x00000040), nullptr);
    EXPECT_EQ(world.find(0x40000041), nullptr);
    // A list cut short by the end of the message is not a problem either.
    run(Msg(0x78, true).u32(0x00000042).u16(400).u16(1001).u16(1001).u8(0).u8(0).u16(0).u8(0)
            .u32(0x40000043).u16(kShirtG).bytes());
    ASSERT_NE(world.find(0x00000042), nullptr);
    EXPECT_EQ(world.find(0x40000043), nullptr);
}

TEST_F(HandlersTest, DeleteIgnoresThePlayerAndKeepsTextsForARecreatedItem) {
    // Deleting the player serial is ignored.
    run(Msg(0x1D).u32(kPlayer).bytes());
    EXPECT_EQ(world.find(kPlayer), &world.player());
    objectUpdate(0x40000050, kShirtG);
    world.find(0x40000050)->texts.push_back(OverheadText{"hi"});
    run(Msg(0x1D).u32(0x40000050).bytes());
    EXPECT_EQ(world.find(0x40000050), nullptr);
    // The deleted item's text is parked in pendingTexts and handed back when the same serial is
    // created again.
    EXPECT_EQ(world.pendingTexts().size(), 1u);
    run(Msg(0x1D).u32(0x40000051).bytes());  // unknown: nothing
    objectUpdate(0x40000050, kShirtG);
    EXPECT_EQ(world.find(0x40000050)->texts.size(), 1u);
}

TEST_F(HandlersTest, DeletingTheCursorItemClearsHolding) {
    equip(0x40000060, 0, kPlayer);
    // Held by hand here, not through pickUp. Deleting the worn item must clear both the hold and
    // layer 0.
    world.held.holding = true;
    run(Msg(0x1D).u32(0x40000060).bytes());
    EXPECT_FALSE(world.held.holding);
    EXPECT_EQ(world.player().layers[0], nullptr);
}

TEST_F(HandlersTest, PlayerUpdateMovesThePlayerAndComplainsOnceForOthers) {
    // Set beforehand to show that a player update clears it.
    handlers.state.resyncRequested = true;
    run(Msg(0x20).u32(kPlayer).u16(401).u8(0).u16(0x22).u8(0x40).u16(1010).u16(1011).u16(0).u8(0x84).u8(5)
            .bytes());
    CPlayer& p = world.player();
    EXPECT_EQ(p.x, 1010);
    EXPECT_EQ(p.y, 1011);
    EXPECT_EQ(p.z, 5);
    EXPECT_EQ(p.graphic, 401);
    EXPECT_EQ(p.facing, 4);
    EXPECT_TRUE(p.warMode);
    EXPECT_FALSE(handlers.state.resyncRequested);
    ASSERT_NE(world.objectsAt(1010, 1011), nullptr);
    // Three updates for a non-player serial give one error box, not three, and leave the player in
    // place.
    for (int i = 0; i < 3; ++i)
        run(Msg(0x20).u32(0x00000077).u16(401).u8(0).u16(0).u8(0).u16(1).u16(1).u16(0).u8(0).u8(0).bytes());
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].first, "Error");
    EXPECT_EQ(host.boxes[0].second, "Z change received for non-player object");
    EXPECT_EQ(p.x, 1010);
}

TEST_F(HandlersTest, VitalsStatusAndWarMode) {
    // Six words fill three bars as maximum and current pairs: 100/90, 50/40, 30/20.
    run(Msg(0x2D).u32(kPlayer).u16(100).u16(90).u16(50).u16(40).u16(30).u16(20).bytes());
    EXPECT_EQ(world.player().bars[0].maximum, 100);
    EXPECT_EQ(world.player().bars[2].current, 20);

    // The short status form: a 30-byte name field, then bar1 current and maximum.
    run(Msg(0x11, true).u32(kPlayer).text("Aldo", 30).u16(7).u16(9).u8(1).u8(0).bytes());
    EXPECT_EQ(handlers.state.status.name, "Aldo");
    EXPECT_EQ(handlers.state.status.bar1Current, 7);
    EXPECT_EQ(handlers.state.status.bar1Maximum, 9);
    // The detailed form adds sex, seven words and a 32-bit value. values[0] takes the first word
    // and bar2Maximum the seventh.
    run(Msg(0x11, true).u32(kPlayer).text("Aldo", 30).u16(7).u16(9).u8(0).u8(1).u8(1).u16(1).u16(2).u16(3)
            .u16(4).u16(5).u16(6).u16(8).u32(1234).u16(11).u16(12).bytes());
    EXPECT_EQ(handlers.state.status.sex, 1);
    EXPECT_EQ(handlers.state.status.bar2Maximum, 8);
    EXPECT_EQ(handlers.state.status.bigValue, 1234u);
    // A detailed record cut short is not taken at all.
    run(Msg(0x11, true).u32(kPlayer).text("Bram", 30).u16(7).u16(9).u8(0).u8(1).u8(1).bytes());
    EXPECT_EQ(handlers.state.status.name, "Aldo");
    // A name filling its whole field keeps 29 characters; the sex byte after
    // it stays a field of its own.
    run(Msg(0x11, true).u32(kPlayer).raw(std::string(30, 'x')).u16(7).u16(9).u8(0).u8(1).u8(1).u16(1).u16(2)
            .u16(3).u16(4).u16(5).u16(6).u16(8).u32(1234).u16(11).u16(12).bytes());
    EXPECT_EQ(handlers.state.status.name, std::string(29, 'x'));
    EXPECT_EQ(handlers.state.status.sex, 1);
    EXPECT_EQ(handlers.state.status.values[0], 1);

    // The war mode byte comes first, then three fighting-style bytes, the third being 6.
    run(Msg(0x72).u8(1).u8(4).u8(5).u8(6).bytes());
    EXPECT_TRUE(world.player().warMode);
    EXPECT_EQ(handlers.state.fightingStyle[2], 6);
}

TEST_F(HandlersTest, AttackTargetIsKeptBySerialAndNeverDangles) {
    mobileMoved(0x00000070);
    // The target is held by serial, so deleting the mobile makes the lookup return null.
    run(Msg(0x30).u32(0x00000070).bytes());
    ASSERT_NE(world.attackTarget(), nullptr);
    run(Msg(0x1D).u32(0x00000070).bytes());
    EXPECT_EQ(world.attackTarget(), nullptr);
    // An unknown serial is not kept at all; 0x31 then clears a known one.
    run(Msg(0x30).u32(0x00000071).bytes());  // unknown
    EXPECT_EQ(world.player().attackTarget, kNoSerial);
    mobileMoved(0x00000072);
    run(Msg(0x30).u32(0x00000072).bytes());
    run(Msg(0x31).bytes());
    EXPECT_EQ(world.attackTarget(), nullptr);
}

TEST_F(HandlersTest, OpenWindowRoutes) {
    objectUpdate(0x40000080, kBagG);
    // Each case lists the host events one open-window message produces. A known container gets its
    // container window, id 10 gives both a gump and a container window, and an unknown owner gives
    // nothing.
    struct Case {
        Serial serial;
        uint16_t id;
        std::vector<std::string> events;
    } cases[] = {
        {0xFFFFFFFF, 7, {"gump 7"}},
        {0x40000080, 60, {"gump 60 container"}},
        {0x40000080, 10, {"gump 10", "gump 10 container"}},
        {0x40000080, 500, {"gump 500"}},
        {0x40000081, 60, {}},  // unknown owner
        {1, 5010, {"gump 5010"}},
    };
    for (const Case& c : cases) {
        host.events.clear();
        run(Msg(0x24).u32(c.serial).u16(c.id).bytes());
        EXPECT_EQ(host.events, c.events) << c.id;
    }
    // The opened container window is recorded on the item.
    EXPECT_NE(world.find(0x40000080)->openWindow, kNoWindow);
}

TEST_F(HandlersTest, ContainerAddsAndTheirSafeForms) {
    // Builds bag 0x90 holding 0x91, which holds 0x92.
    objectUpdate(0x40000090, kBagG);
    addToContainer(0x40000091, 0x40000090, kBagG);
    addToContainer(0x40000092, 0x40000091);
    auto* bag = static_cast<CContainer*>(world.find(0x40000090));
    auto* inner = static_cast<CContainer*>(world.find(0x40000091));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->parent, bag);
    EXPECT_EQ(world.find(0x40000092)->parent, inner);

    // Putting the outer bag into its own content releases the bag and with it
    // the content: no cycle is built and nothing dangles.
    addToContainer(0x40000090, 0x40000091, kBagG);
    EXPECT_EQ(world.find(0x40000090), nullptr);
    EXPECT_EQ(world.find(0x40000091), nullptr);
    // Into itself, the player as an item, an unknown container, a non-container.
    objectUpdate(0x400000A0, kBagG);
    objectUpdate(0x400000A1, kShirtG);
    // None of these four moves is applied. The bag stays in the world and the player stays the
    // player. Items aimed at an unknown container or at a shirt are not created.
    addToContainer(0x400000A0, 0x400000A0, kBagG);
    addToContainer(kPlayer, 0x400000A0);
    addToContainer(0x400000A2, 0x400000FF);
    addToContainer(0x400000A3, 0x400000A1);
    EXPECT_EQ(world.find(0x400000A0)->location, Location::World);
    EXPECT_EQ(world.find(kPlayer), &world.player());
    EXPECT_EQ(world.player().location, Location::World);
    EXPECT_EQ(world.find(0x400000A2), nullptr);
    EXPECT_EQ(world.find(0x400000A3), nullptr);
    // A known serial is replaced, never duplicated.
    addToContainer(0x400000A4, 0x400000A0);
    CItem* first = world.find(0x400000A4);
    // The same serial again with x 50: still one entry, now at x 50.
    addToContainer(0x400000A4, 0x400000A0, kShirtG, 50);
    EXPECT_EQ(static_cast<CContainer*>(world.find(0x400000A0))->contents.size(), 1u);
    EXPECT_EQ(world.find(0x400000A4)->x, 50);
    (void)first;
}

TEST_F(HandlersTest, ContainerContentsStopsAtTheEndOfTheMessage) {
    objectUpdate(0x400000B0, kBagG);
    world.find(0x400000B0)->openWindow = 77;
    Msg msg(0x3C, true);
    msg.u16(60000);  // far more than the message holds
    for (Serial s = 0x400000B1; s < 0x400000B4; ++s)
        msg.u32(s).u16(kShirtG).u8(0).u16(1).u16(uint16_t(s)).u16(0).u32(0x400000B0).u16(0);
    run(msg.bytes());
    EXPECT_EQ(static_cast<CContainer*>(world.find(0x400000B0))->contents.size(), 3u);
    // Once the batch ends, the arriving flag is reset and the bag's open window 77 is redrawn.
    EXPECT_FALSE(handlers.state.contentsArriving);
    ASSERT_FALSE(host.redrawn.empty());
    EXPECT_EQ(host.redrawn.back(), 77u);
}

TEST_F(HandlersTest, EquipItemRules) {
    mobileMoved(0x000000C0);
    // Layer 25 mounts the mobile.
    equip(0x400000C1, 25, 0x000000C0);
    auto* m = static_cast<CMobile*>(world.find(0x000000C0));
    ASSERT_NE(m->layers[25], nullptr);
    EXPECT_TRUE(m->mounted);
    EXPECT_EQ(m->layers[25]->hue, 0x21);
    equip(0x400000C2, 30, 0x000000C0);   // no such layer
    equip(0x400000C3, 4, 0x000000C9);    // unknown mobile
    equip(0x000000C0, 4, kPlayer);       // a mobile on a mobile
    equip(kPlayer, 4, 0x000000C0);       // the player on a mobile
    EXPECT_EQ(world.find(0x400000C2), nullptr);
    EXPECT_EQ(world.find(0x400000C3), nullptr);
    EXPECT_EQ(world.player().layers[4], nullptr);
    EXPECT_EQ(m->layers[4], nullptr);
    EXPECT_EQ(world.player().location, Location::World);
    // Moving a known item to the player updates its graphic.
    equip(0x400000C1, 5, kPlayer, 0x0999);
    EXPECT_EQ(world.player().layers[5]->graphic, 0x0999);
    // Moving the item off layer 25 unmounts the mobile.
    EXPECT_EQ(m->layers[25], nullptr);
    EXPECT_FALSE(m->mounted);
}

TEST_F(HandlersTest, CorpseEquipmentFillsEighteenLayersOfCorpsesOnly) {
    // kCorpseGraphic makes a corpse; the shirt is the plain item checked at the end.
    objectUpdate(0x400000D0, kCorpseGraphic);
    objectUpdate(0x400000D1, kShirtG);
    Msg msg(0x89);
    msg.u32(0x400000D0);
    // 26 serials are sent, but only the first 18 fill layers 0 to 17; layer 18 stays 0.
    for (uint32_t i = 1; i <= 26; ++i) msg.u32(0x40001000 + i);
    run(msg.bytes());
    auto* corpse = static_cast<CCorpse*>(world.find(0x400000D0));
    EXPECT_EQ(corpse->layers[0], 0x40001001u);
    EXPECT_EQ(corpse->layers[17], 0x40001012u);
    EXPECT_EQ(corpse->layers[18], 0u);
    Msg plain(0x89);
    // 104 zero bytes make 26 empty serials.
    plain.u32(0x400000D1).zeros(104);
    run(plain.bytes());  // a plain item: nothing to do, nothing breaks
    EXPECT_FALSE(world.find(0x400000D1)->isCorpse());
}

TEST_F(HandlersTest, PickUpRefusedPutsTheItemBack) {
    // Nothing held: nothing is rebuilt, but the refusal is shown.
    size_t items = world.serialList().size();
    // Reason 1 gives the steal text even when nothing is held.
    run(Msg(0x27).u8(1).bytes());
    EXPECT_EQ(host.texts, std::vector<std::string>{"Get object failed.  (steal unsuccessful)"});
    EXPECT_EQ(world.serialList().size(), items);

    struct Case {
        const char* where;
        uint8_t reason;
        const char* text;
    } cases[] = {
        {"worn", 0, "Get object failed."},
        {"container", 1, "Get object failed.  (steal unsuccessful)"},
        {"world", 0, "Get object failed."},
    };
    mobileMoved(0x000000E0, 1001, 1000);
    objectUpdate(0x400000E1, kBagG, 1000, 1001);
    // Each round picks the item up from one place and refuses it. It then checks that the item is
    // rebuilt where it came from, with the text for the reason byte.
    for (const Case& c : cases) {
        host.texts.clear();
        std::string where = c.where;
        if (where == "worn") equip(0x400000E2, 7, 0x000000E0);
        if (where == "container") addToContainer(0x400000E2, 0x400000E1);
        if (where == "world") objectUpdate(0x400000E2, kShirtG, 1001, 1001);
        world.pickUp(*world.find(0x400000E2), 1);
        ASSERT_TRUE(world.held.holding) << c.where;
        ASSERT_EQ(world.find(0x400000E2), nullptr);
        run(Msg(0x27).u8(c.reason).bytes());
        CItem* back = world.find(0x400000E2);
        ASSERT_NE(back, nullptr) << c.where;
        EXPECT_FALSE(world.held.holding);
        ASSERT_EQ(host.texts.size(), 1u);
        EXPECT_EQ(host.texts[0], c.text);
        if (where == "worn") {
            EXPECT_EQ(static_cast<CMobile*>(world.find(0x000000E0))->layers[7], back);
        }
        if (where == "container") {
            EXPECT_EQ(back->parent, world.find(0x400000E1));
        }
        if (where == "world") {
            EXPECT_EQ(back->location, Location::World);
        }
        // Destroyed so the next round can create the same serial in a new place.
        world.destroy(back);
    }
    // The holder went away meanwhile: the item is not rebuilt anywhere.
    equip(0x400000E3, 7, 0x000000E0);
    world.pickUp(*world.find(0x400000E3), 1);
    // The wearer is deleted while the item is held.
    run(Msg(0x1D).u32(0x000000E0).bytes());
    run(Msg(0x27).u8(0).bytes());
    EXPECT_EQ(world.find(0x400000E3), nullptr);
    EXPECT_FALSE(world.held.holding);
}

TEST_F(HandlersTest, EnteringAgainDestroysTheDragWindowOfTheHeldItem) {
    objectUpdate(0x400000E5, kShirtG, 1001, 1001);
    world.pickUp(*world.find(0x400000E5), 1);
    ASSERT_TRUE(world.held.holding);
    WindowId drag = world.held.dragWindow;
    ASSERT_NE(drag, kNoWindow);
    // Entering again destroys the drag window of the held item and releases the hold.
    enter(kPlayer, 1000, 1000);
    EXPECT_EQ(host.destroyed, std::vector<WindowId>{drag});
    EXPECT_FALSE(world.held.holding);
    EXPECT_EQ(world.held.dragWindow, kNoWindow);
}

TEST_F(HandlersTest, PinsAndSequenceRecordsAreBounded) {
    objectUpdate(0x400000F1, kMapG);
    auto* map = static_cast<CMapItem*>(world.find(0x400000F1));
    map->openWindow = 56;
    // 300 pin commands alternating 1 and 2 stop growing the list at kMaxMapPins.
    for (int i = 0; i < 300; ++i) run(Msg(0x56).u32(0x400000F1).u8(i % 2 ? 1 : 2).u8(0).u16(1).u16(1).bytes());
    EXPECT_EQ(map->pins.size(), kMaxMapPins);

    // 0x7B with 0 opens a sequence, and 300 positional sounds are capped at kMaxSequenceRecords.
    run(Msg(0x7B).u8(0).bytes());
    for (int i = 0; i < 300; ++i) run(Msg(0x54).u8(1).u16(42).u16(0).u16(1).u16(2).u16(3).bytes());
    EXPECT_EQ(handlers.state.sequence.size(), kMaxSequenceRecords);
    host.events.clear();
    // Closing with 1 replays each recorded sound as one host event.
    run(Msg(0x7B).u8(1).bytes());
    EXPECT_EQ(host.events.size(), kMaxSequenceRecords);
}

TEST_F(HandlersTest, MapPinsEditTheListWithinItsBounds) {
    objectUpdate(0x400000F0, kMapG);
    auto* map = static_cast<CMapItem*>(world.find(0x400000F0));
    run(Msg(0x56).u32(0x400000F0).u8(1).u8(0).u16(1).u16(1).bytes());
    EXPECT_TRUE(map->pins.empty());  // no window open: ignored
    map->openWindow = 55;
    auto pin = [&](uint8_t cmd, uint8_t n, uint16_t x) { run(Msg(0x56).u32(0x400000F0).u8(cmd).u8(n).u16(x).u16(0).bytes()); };
    // The adds give 10, 30, and inserting at 1 gives 10, 20, 30. Index 9 is past the end. Setting
    // pin 0 gives 11. Index 200 and removing index 7 are ignored, which leaves 11, 20, 30.
    pin(1, 0, 10);
    pin(1, 0, 30);
    pin(2, 1, 20);
    pin(2, 9, 99);  // past the end
    pin(3, 0, 11);
    pin(3, 200, 99);
    pin(4, 7, 0);
    ASSERT_EQ(map->pins.size(), 3u);
    EXPECT_EQ(map->pins[0].x, 11);
    EXPECT_EQ(map->pins[1].x, 20);
    EXPECT_EQ(map->pins[2].x, 30);
    // Removing index 1 leaves two pins.
    pin(4, 1, 0);
    EXPECT_EQ(map->pins.size(), 2u);
    // Command 7 makes the map editable, 5 clears every pin, and 8 is answered with a denial text.
    pin(7, 1, 0);
    EXPECT_TRUE(map->editable);
    pin(5, 0, 0);
    EXPECT_TRUE(map->pins.empty());
    pin(8, 0, 0);
    EXPECT_EQ(host.texts.back(), "Request to edit denied.");
}

TEST_F(HandlersTest, GroupAndFollowNotices) {
    // Leader 0 with member 0, 1 or 2 gives an illegal-group text, a removal text or nothing. The
    // player as leader gives the grouped text; another leader gives nothing.
    struct Case {
        Serial leader, member;
        const char* text;
    } cases[] = {
        {0, 0, "Illegal group."}, {0, 1, "Removed from group."}, {0, 2, nullptr}, {kPlayer, 9, "Now grouped."},
        {0x00000044, 9, nullptr},
    };
    for (const Case& c : cases) {
        host.texts.clear();
        run(Msg(0x39).u32(c.leader).u32(c.member).bytes());
        if (c.text) {
            ASSERT_EQ(host.texts.size(), 1u);
            EXPECT_EQ(host.texts[0], c.text);
        } else {
            EXPECT_TRUE(host.texts.empty());
        }
    }
    mobileMoved(0x00000045);
    host.texts.clear();
    // Following starts when the first serial is the player and the second a known mobile; two zero
    // serials stop it.
    run(Msg(0x15).u32(kPlayer).u32(0x00000045).bytes());
    EXPECT_TRUE(world.player().following);
    EXPECT_EQ(host.texts, std::vector<std::string>{"Now following."});
    run(Msg(0x15).u32(0).u32(0).bytes());
    EXPECT_FALSE(world.player().following);
    EXPECT_EQ(host.texts.back(), "No longer following.");
}

TEST_F(HandlersTest, SequenceRecordsSoundsAndAnimationsUntilClosed) {
    mobileMoved(0x00000046);
    auto sound = Msg(0x54).u8(1).u16(42).u16(0).u16(1).u16(2).u16(3).bytes();
    auto anim = Msg(0x6E).u32(0x00000046).u16(12).u16(5).u16(1).u8(0).u8(0).u8(1).bytes();
    // While a sequence is open the sound and the animation are only recorded. The second open
    // therefore reports nothing but the already-sequencing message.
    run(Msg(0x7B).u8(0).bytes());
    run(sound);
    run(anim);
    run(Msg(0x7B).u8(0).bytes());
    EXPECT_EQ(host.events, (std::vector<std::string>{"debug already sequencing!"}));
    host.events.clear();
    // Closing with 3 replays both in order and keeps 3 as sequenceMode.
    run(Msg(0x7B).u8(3).bytes());
    EXPECT_EQ(host.events, (std::vector<std::string>{"sound 42", "anim 12"}));
    EXPECT_EQ(handlers.state.sequenceMode, 3);
    host.events.clear();
    run(Msg(0x7B).u8(1).bytes());
    EXPECT_EQ(host.events, (std::vector<std::string>{"debug not sequencing!"}));
    host.events.clear();
    // With no sequence open, the animation plays at once and starts the mobile's animation.
    run(anim);
    EXPECT_EQ(host.events, (std::vector<std::string>{"anim 12"}));
    EXPECT_TRUE(static_cast<CMobile*>(world.find(0x00000046))->animation.active);
}

TEST_F(HandlersTest, AnOpenSequenceRecordsOnlySoundsAtAPlace) {
    run(Msg(0x7B).u8(0).bytes());
    run(Msg(0x54).u8(0).u16(40).u16(0).u16(0).u16(0).u16(0).bytes());  // the ambient sound
    EXPECT_EQ(host.events, (std::vector<std::string>{"sound 40"}));
    EXPECT_TRUE(handlers.state.sequence.empty());
    // A sound with a position is recorded.
    run(Msg(0x54).u8(1).u16(42).u16(0).u16(1).u16(2).u16(3).bytes());
    EXPECT_EQ(handlers.state.sequence.size(), 1u);
}

TEST_F(HandlersTest, MusicRequestNeedsItsWholeIndex) {
    run(Msg(0x6D).u16(38).bytes());
    run(Msg(0x6D).u16(44).bytes());  // out of range: the music player refuses it
    run(Msg(0x6D).u8(0).bytes());    // truncated
    run(Msg(0x6D).bytes());
    EXPECT_EQ(host.routed, (std::vector<std::string>{"music 38", "music 44"}));
}

TEST_F(HandlersTest, DeathSendsTheWarModeRequest) {
    // Sets war mode and fighting-style bytes 4, 5, 6, which death sends back as a 0x72 request.
    run(Msg(0x72).u8(1).u8(4).u8(5).u8(6).bytes());
    world.player().texts.push_back(OverheadText{"ouch"});
    // Death also clears the player's overhead texts.
    run(Msg(0x2C).u8(0).bytes());
    EXPECT_TRUE(handlers.state.dead);
    EXPECT_TRUE(world.player().texts.empty());
    ASSERT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(sink.sent[0], (std::vector<uint8_t>{0x72, 0, 4, 5, 6}));
    run(Msg(0x2C).u8(1).bytes());  // resurrected
    EXPECT_FALSE(handlers.state.dead);
}

TEST_F(HandlersTest, LightTimeAndNames) {
    objectUpdate(0x40000100, kShirtG);
    // 0xFE is read as signed, giving -2.
    run(Msg(0x4E).u32(0x40000100).u8(0xFE).bytes());
    EXPECT_EQ(world.find(0x40000100)->lightLevel, -2);
    EXPECT_EQ(world.lightSum, -2);  // a placed object's own light counts, light source or not
    EXPECT_EQ(host.relights, 1);
    run(Msg(0x4F).u8(9).bytes());
    // The same global light twice relights only once, so relights goes from 1 to 2.
    run(Msg(0x4F).u8(9).bytes());
    EXPECT_EQ(handlers.state.globalLight, 9);
    EXPECT_EQ(host.relights, 2);
    // Hour, minute and second bytes: the minute is 14.
    run(Msg(0x5B).u8(13).u8(14).u8(15).bytes());
    EXPECT_EQ(handlers.state.minute, 14);
    handlers.requestName(0x00000047);
    // Seven bytes: the id, a big-endian length of 7, then the serial big-endian.
    EXPECT_EQ(sink.sent.back(), (std::vector<uint8_t>{0x98, 0, 7, 0, 0, 0, 0x47}));
    run(Msg(0x98, true).u32(0x00000047).text("Wren", 30).bytes());
    // The reply for the pending serial clears the pending request.
    EXPECT_EQ(handlers.state.pendingNameRequest, kNoSerial);
}

TEST_F(HandlersTest, EffectEndsAreObjectsOnlyForKnownMobiles) {
    mobileMoved(0x00000050);
    objectUpdate(0x40000051, kShirtG);
    // The source is a known mobile and becomes an object end. The target is an item, so its
    // coordinates are used instead, x 4.
    run(Msg(0x23).u16(0x0EED).u8(2).u16(0).u16(5).u32(0x00000050).u16(1).u16(2).u8(3).u32(0x40000051).u16(4)
            .u16(5).u8(6).bytes());
    ASSERT_EQ(host.drags.size(), 1u);
    EXPECT_EQ(host.drags[0].graphic, 0x0EEF);
    EXPECT_TRUE(host.drags[0].source.isObject);
    EXPECT_FALSE(host.drags[0].target.isObject);  // an item is not an object end
    EXPECT_EQ(host.drags[0].target.x, 4);
    // The unknown serial 0x99 as source is not an object end, while the player as target is. The
    // last six bytes become params.
    run(Msg(0x70).u8(1).u32(0x00000099).u32(kPlayer).u16(0x36B0).u16(1).u16(2).u8(3).u16(4).u16(5).u8(6)
            .u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).bytes());
    ASSERT_EQ(host.effects.size(), 1u);
    EXPECT_FALSE(host.effects[0].source.isObject);
    EXPECT_TRUE(host.effects[0].target.isObject);
    EXPECT_EQ(host.effects[0].params[5], 6);
}

TEST_F(HandlersTest, RoutedMessages) {
    objectUpdate(0x40000060, kBagG);
    objectUpdate(0x40000061, kMapG);
    // Weather records the first and third bytes, 2 and 70.
    run(Msg(0x65).u8(2).u8(9).u8(70).bytes());
    run(Msg(0x6C).u8(1).u32(77).zeros(12).bytes());
    // Multi id 0x4001 is 16385, and its fourth word is 4.
    run(Msg(0x99).u8(1).u32(78).u32(0x4001).u16(0).u16(0).u16(0).u16(0).u16(1).u16(2).u16(3).u16(4).bytes());
    // Open-window 0xFFFF creates a spellbook while the item has no window, and rebuilds window 12
    // once it has one.
    run(Msg(0x24).u32(0x40000060).u16(0xFFFF).bytes());
    world.find(0x40000060)->openWindow = 12;
    run(Msg(0x24).u32(0x40000060).u16(0xFFFF).bytes());
    // Of the three 0x90 messages, only 5021 on a map item reaches the host, and its returned id
    // 400 is stored on the item.
    run(Msg(0x90).u32(0x40000061).u16(5020).zeros(12).bytes());
    run(Msg(0x90).u32(0x40000061).u16(5021).zeros(12).bytes());
    run(Msg(0x90).u32(0x40000060).u16(5021).zeros(12).bytes());  // not a map item
    run(Msg(0x26).u32(0).bytes());
    run(Msg(0x55).bytes());
    EXPECT_EQ(host.routed, (std::vector<std::string>{"weather 2 70", "target 1 77", "multi 16385 4", "spellbook",
                                                     "rebuild 12", "map 5021", "disconnect", "login complete"}));
    EXPECT_EQ(world.find(0x40000061)->openWindow, 400u);
    // The region change keeps the centre and stores the new bounds.
    run(Msg(0x76).u16(0).u16(0).u16(0).u8(1).u16(5120).u16(0).u16(1024).u16(4096).bytes());
    EXPECT_EQ(handlers.state.bounds[0], 5120);
    EXPECT_EQ(world.player().x, 1000);
}

TEST_F(HandlersTest, EveryHandlerShrugsOffTruncatedMessages) {
    // At least 40 handlers are registered. Each is fed messages of 1 to 7 bytes, 0xFF after its
    // id.
    EXPECT_GE(table.size(), 40u);
    objectUpdate(0x40000110, kBagG);
    size_t objects = world.serialList().size();
    for (auto& [id, fn] : table) {
        for (size_t len = 1; len < 8; ++len) {
            std::vector<uint8_t> bytes(len, 0xFF);
            bytes[0] = id;
            ByteReader r(bytes.data(), bytes.size());
            fn(r);
        }
    }
    // None of them adds or drops an object, and the player stays registered under kPlayer.
    EXPECT_EQ(world.serialList().size(), objects);
    EXPECT_EQ(world.find(kPlayer), &world.player());
}

}  // namespace
}  // namespace ks::world::test
