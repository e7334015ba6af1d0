/*
 * Exercises CWorld, the object store, through a fake tile table, a recording host and a recording
 * packet sink, and checks the state and messages it leaves behind. Most tests feed objects in
 * through updateObject, as the server would, then move them with putIntoContainer, equip, place,
 * unplace or destroy. Each fixture builds a fresh world whose player is already placed, so
 * distances, releases and light sums are measured from that player. One fixture puts the player
 * near the west edge of the map to test wrapping and shifting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "world_fixture.h"

namespace ks::world::test {
namespace {

constexpr Serial kPlayer = 0x00000001;
constexpr uint16_t kContainerG = 0x0E75, kMapG = 0x14EB, kPlainG = 0x0EED, kLightG = 0x0A0F, kWallG = 0x0080;

class WorldTest : public ::testing::Test {
protected:
    // Tile flags must be set before any object with these graphics is created, because creation
    // reads them to pick the object's class; placing the player gives every later distance check
    // its origin.
    void SetUp() override {
        tiles.set(kContainerG, TileFlag::Container);
        tiles.set(kMapG, TileFlag::MapItem);
        tiles.set(kPlainG, TileFlag::Stackable, 0, 1);
        tiles.set(kLightG, TileFlag::LightSource);
        tiles.set(kWallG, TileFlag::Impassable | TileFlag::Wall, 20, 255);
        world.setPlayerSerial(kPlayer);
        world.place(world.player(), 1000, 1000, 0);
    }
    // Defaults put the object one tile south of the player, well within keep range; the result is
    // nullptr when the world releases the update as too far away.
    CItem* update(Serial s, Graphic g, uint16_t x = 1000, uint16_t y = 1001, int8_t z = 0, uint16_t amount = 1) {
        ObjectUpdate u;
        u.serial = s;
        u.graphic = g;
        u.x = x;
        u.y = y;
        u.z = z;
        u.amount = amount;
        return world.updateObject(u);
    }
    // The flag is set first even for custom graphics, so updateObject builds a CContainer and the
    // static_cast is valid.
    CContainer* containerAt(Serial s, Graphic g = kContainerG) {
        tiles.set(g, TileFlag::Container);
        return static_cast<CContainer*>(update(s, g));
    }

    // Declared before world so they are constructed first; CWorld takes them at construction and
    // they must outlive it.
    FakeTiles tiles;
    RecordingHost host;
    RecordingSink sink;
    CWorld world{tiles, host, sink};
};

// Class is chosen from the serial and the graphic's tile flags: the low serial gives a mobile,
// which also reports isContainer, and kCorpseGraphic gives a container that is also a corpse.
TEST_F(WorldTest, CreationPicksTheClassFromSerialAndTileFlags) {
    struct Case {
        Serial serial;
        Graphic graphic;
        bool mobile, container, corpse, mapItem;
    } cases[] = {
        {0x40000010, kPlainG, false, false, false, false},
        {0x40000011, kContainerG, false, true, false, false},
        {0x40000012, kCorpseGraphic, false, true, true, false},
        {0x40000013, kMapG, false, false, false, true},
        {0x00000020, 400, true, true, false, false},
    };
    for (const Case& c : cases) {
        CItem* o = update(c.serial, c.graphic);
        ASSERT_NE(o, nullptr) << c.serial;
        EXPECT_EQ(o->isMobile(), c.mobile) << c.serial;
        EXPECT_EQ(o->isContainer(), c.container) << c.serial;
        EXPECT_EQ(o->isCorpse(), c.corpse) << c.serial;
        EXPECT_EQ(o->isMapItem(), c.mapItem) << c.serial;
        EXPECT_TRUE(o->isItem());
        EXPECT_EQ(world.find(c.serial), o);
        EXPECT_EQ(o->location, Location::World);
    }
    // Only the plain item is expected to count in itemsLive, so containers, corpses, map items and
    // mobiles are not counted there.
    EXPECT_EQ(world.itemsLive(), 1u);
    EXPECT_EQ(world.itemsCapacity(), 64u);
}

// Graphic 0x4005 is expected to become multi number 5, and tile lookups are reset so later checks
// start from zero.
TEST_F(WorldTest, MultiGraphicNeverReachesTileData) {
    tiles.lookups = 0;
    CItem* o = update(0x40000030, 0x4005);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isMulti());
    EXPECT_EQ(o->multiNumber, 5);
    EXPECT_EQ(o->graphic, 1);
    EXPECT_EQ(o->windowArt(tiles), 0x4001);
    // Even an increment that would push a graphic past the table is answered with zeros.
    CItem* edge = update(0x40000031, 0x3FFF);
    edge->increment = 5;
    EXPECT_EQ(edge->tileFlags(tiles), 0u);
    EXPECT_EQ(edge->height(tiles), 0);
    EXPECT_EQ(world.name(*edge), "");
    EXPECT_FALSE(tiles.outOfRange);
}

// A repeated serial must return the same pointer and unlink it from its old container, so bag
// contents drop from 1 to 0 and parent is cleared.
TEST_F(WorldTest, UpdateOfAKnownSerialReusesTheObjectWhereverItWas) {
    CContainer* bag = containerAt(0x40000001);
    CItem* coin = update(0x40000002, kPlainG);
    ASSERT_TRUE(world.putIntoContainer(*coin, *bag, 10, 20));
    EXPECT_EQ(bag->contents.size(), 1u);
    CItem* again = update(0x40000002, kPlainG, 1002, 1002);
    EXPECT_EQ(again, coin);
    EXPECT_EQ(bag->contents.size(), 0u);
    EXPECT_EQ(coin->location, Location::World);
    EXPECT_EQ(coin->parent, nullptr);
    EXPECT_EQ(coin->x, 1002);
}

// The first update places the mobile; an identical second update is a no-op, and later ones go
// into steps rather than moving it.
TEST_F(WorldTest, MobileUpdatesQueueStepsAndTheTwentyFirstJumps) {
    CItem* o = update(0x00000050, 400, 1000, 1002);
    auto* m = static_cast<CMobile*>(o);
    // The same state again is not queued.
    update(0x00000050, 400, 1000, 1002);
    EXPECT_EQ(m->steps.count, 0);
    // Twenty updates alternate x between 1001 and 1000 and climb z, filling the queue to its limit
    // while m->x stays at the first position.
    for (int i = 1; i <= 20; ++i) update(0x00000050, 400, uint16_t(1000 + (i % 2)), 1002, int8_t(i));
    EXPECT_EQ(m->steps.count, 20);
    EXPECT_EQ(m->x, 1000);
    // The twenty-first update does not fit, so the mobile jumps straight to 1005,1006,7 and the
    // queue is emptied.
    update(0x00000050, 400, 1005, 1006, 7);
    EXPECT_EQ(m->steps.count, 0);
    EXPECT_EQ(m->x, 1005);
    EXPECT_EQ(m->y, 1006);
    EXPECT_EQ(m->z, 7);
    // The cell index followed the jump.
    ASSERT_NE(world.objectsAt(1005, 1006), nullptr);
    EXPECT_EQ(world.objectsAt(1000, 1002), nullptr);
}

// With xs {1,2,3} in kContainerG the expected order is {3,2,1}, so the last item put in comes
// first; the other two graphics sort by their keys.
TEST_F(WorldTest, ContainerOrderDependsOnTheContainerGraphic) {
    struct Case {
        Graphic graphic;
        uint16_t xs[3], amounts[3];
        uint16_t expectedFirstToLast[3];  // by x for 11000, by amount for 3834, else x
    } cases[] = {
        {11000, {3, 1, 2}, {1, 1, 1}, {1, 2, 3}},
        {3834, {1, 2, 3}, {30, 10, 20}, {10, 20, 30}},
        {kContainerG, {1, 2, 3}, {1, 1, 1}, {3, 2, 1}},
    };
    Serial next = 0x40000100;
    for (const Case& c : cases) {
        CContainer* box = containerAt(next++, c.graphic);
        for (int i = 0; i < 3; ++i) {
            CItem* it = world.createItem(next++, kPlainG, 0);
            it->amount = c.amounts[i];
            ASSERT_TRUE(world.putIntoContainer(*it, *box, c.xs[i], 0));
        }
        int i = 0;
        box->contents.forEach([&](CWorldObject* o) {
            // Graphic 3834 compares amounts, so the key read back must match the sort key of that
            // case.
            uint16_t key = c.graphic == 3834 ? o->amount : o->x;
            EXPECT_EQ(key, c.expectedFirstToLast[i++]) << c.graphic;
        });
    }
}

// Flags accumulate across cases: layer 1 sets armed and layer 25 sets mounted; later cases expect
// both still true. Layer 0 is accepted with no host event, and 30, -1 and 255 are refused.
TEST_F(WorldTest, EquipSetsLayerFlagsAndRefusesBadLayers) {
    auto* m = static_cast<CMobile*>(update(0x00000060, 400));
    struct Case {
        int layer;
        bool ok, armed, mounted, paperdoll;
    } cases[] = {
        {1, true, true, false, true}, {25, true, true, true, true}, {0, true, true, true, false},
        {30, false, true, true, false}, {-1, false, true, true, false}, {255, false, true, true, false},
    };
    Serial s = 0x40000200;
    for (const Case& c : cases) {
        // Events are cleared per case so a non-empty list means this equip alone told the host.
        host.events.clear();
        CItem* it = world.createItem(s++, kPlainG, 0);
        EXPECT_EQ(world.equip(*it, *m, c.layer), c.ok) << c.layer;
        EXPECT_EQ(m->armed, c.armed) << c.layer;
        EXPECT_EQ(m->mounted, c.mounted) << c.layer;
        EXPECT_EQ(!host.events.empty(), c.paperdoll) << c.layer;
        if (c.ok) {
            EXPECT_TRUE(it->isWorn());
        }
    }
    // Taking the mount off clears the flag; the item stays in the store unplaced.
    CItem* mount = m->layers[25];
    world.unplace(*mount);
    EXPECT_FALSE(m->mounted);
    EXPECT_EQ(world.find(mount->serial), mount);
}

// A container cannot go inside its own descendant or itself, a mobile cannot go into a container,
// and the player cannot be equipped onto another mobile; refusals leave the earlier nesting
// intact.
TEST_F(WorldTest, ContainmentCyclesAreRefused) {
    CContainer* outer = containerAt(0x40000301);
    CContainer* inner = containerAt(0x40000302);
    ASSERT_TRUE(world.putIntoContainer(*inner, *outer, 0, 0));
    EXPECT_FALSE(world.putIntoContainer(*outer, *inner, 0, 0));
    EXPECT_FALSE(world.putIntoContainer(*outer, *outer, 0, 0));
    auto* m = static_cast<CMobile*>(update(0x00000070, 400));
    EXPECT_FALSE(world.putIntoContainer(*m, *outer, 0, 0));
    EXPECT_FALSE(world.equip(world.player(), *m, 5));
    EXPECT_EQ(inner->parent, outer);
    EXPECT_EQ(outer->location, Location::World);
}

// outermostHolder must detect the loop and return nullptr rather than spin, and within then
// answers false.
TEST_F(WorldTest, HolderWalkStopsOnABrokenChain) {
    CItem* a = world.createItem(0x40000401, kPlainG, 0);
    CItem* b = world.createItem(0x40000402, kPlainG, 0);
    a->parent = b;  // a loop that no message can build, made by hand
    b->parent = a;
    EXPECT_EQ(world.outermostHolder(*a), nullptr);
    EXPECT_FALSE(world.within(*a, 18));
    // Parents are cleared again so teardown does not walk the loop.
    a->parent = b->parent = nullptr;
}

// Destroying the bag removes the nested inner bag and its item; destroying the mobile removes its
// worn hat.
TEST_F(WorldTest, DestroyTakesContentsAndEquipmentButNeverThePlayer) {
    CContainer* bag = containerAt(0x40000501);
    CContainer* inner = containerAt(0x40000502);
    world.putIntoContainer(*inner, *bag, 0, 0);
    CItem* deep = world.createItem(0x40000503, kPlainG, 0);
    world.putIntoContainer(*deep, *inner, 0, 0);
    auto* m = static_cast<CMobile*>(update(0x00000080, 400));
    CItem* hat = world.createItem(0x40000504, kPlainG, 0);
    world.equip(*hat, *m, 6);

    world.destroy(bag);
    world.destroy(m);
    for (Serial s : {0x40000501u, 0x40000502u, 0x40000503u, 0x40000504u, 0x00000080u})
        EXPECT_EQ(world.find(s), nullptr) << s;
    // The player survives destroy and stays findable under its serial.
    world.destroy(&world.player());
    EXPECT_EQ(world.find(kPlayer), &world.player());
    EXPECT_EQ(world.itemsLive(), 0u);
}

// Listeners are told of mobiles only while their handle lives, and a handle
// may outlive the store or end another listener while it is being told.
TEST_F(WorldTest, MobileGoneListenersHoldTheirSubscription) {
    // Two mobiles and one item, so the test can show that only mobiles are announced.
    update(0x00000080, 400);
    update(0x00000081, 400);
    update(0x40000501, kPlainG);
    std::vector<Serial> told, toldLater;
    CWorld::Subscription later;
    auto first = world.onMobileGone([&](Serial s) {
        told.push_back(s);
        // Ending later here means it never hears 0x80, although it subscribed before the destroy.
        later.end();  // a listener may end another while being told
    });
    later = world.onMobileGone([&](Serial s) { toldLater.push_back(s); });
    world.destroy(world.find(0x40000501));  // an item: nobody is told
    world.destroy(world.find(0x00000080));
    EXPECT_EQ(told, std::vector<Serial>{0x00000080});
    EXPECT_TRUE(toldLater.empty());
    // After first ends, destroying 0x81 reaches no listener, so told stays at one entry.
    first.end();
    world.destroy(world.find(0x00000081));
    EXPECT_EQ(told.size(), 1u);

    // A store going tells of its player; a handle that outlives it ends quietly.
    auto other = std::make_unique<CWorld>(tiles, host, sink);
    other->setPlayerSerial(0x00000077);
    CWorld::Subscription outlives = other->onMobileGone([&](Serial s) { told.push_back(s); });
    // Resetting the world announces its player 0x77, and ending the handle afterwards must not
    // touch the freed store.
    other.reset();
    outlives.end();
    EXPECT_EQ(told, (std::vector<Serial>{0x00000080, 0x00000077}));
}

// Ten thousand levels of nesting would exhaust the stack if destroy recursed; afterwards only the
// player remains.
TEST_F(WorldTest, DeepNestingIsDestroyedWithoutRecursion) {
    CContainer* top = containerAt(0x40010000);
    CContainer* cur = top;
    for (Serial s = 0x40010001; s < 0x40010001 + 10000; ++s) {
        auto* c = static_cast<CContainer*>(world.createItem(s, kContainerG, 0));
        ASSERT_TRUE(world.putIntoContainer(*c, *cur, 0, 0));
        cur = c;
    }
    world.destroy(top);
    EXPECT_EQ(world.serialList().size(), 1u);  // only the player
}

// Keep range is 18 tiles: 1018 and 982 are kept, 1019 is not. Within the main region x wraps by
// 5120, so 5115 beside x 10 is stored as -5 and 5 beside 5110 as 5125; 5100 beside 10 becomes -20,
// 30 tiles off, and is released.
TEST_F(WorldTest, FarObjectsAreReleasedUnlessKeptAndTheEdgeWraps) {
    struct Case {
        uint16_t playerX, objX;
        bool kept;
        uint16_t storedX;
    } cases[] = {
        {1000, 1018, true, 1018},
        {1000, 1019, false, 0},
        {1000, 982, true, 982},
        {10, 5115, true, uint16_t(5115 - 5120)},  // west of the edge
        {5110, 5, true, 5125},                    // east of the edge
        {10, 5100, false, 0},
        {5200, 5, false, 0},  // second region: nothing wraps
    };
    Serial s = 0x40000600;
    for (const Case& c : cases) {
        world.moveObject(world.player(), c.playerX, 1000, 0);
        CItem* o = update(s, kPlainG, c.objX, 1000);
        // The helper's return and find must agree, so a released object is not left in the store.
        EXPECT_EQ(o != nullptr, c.kept) << c.playerX << " " << c.objX;
        EXPECT_EQ(world.find(s) != nullptr, c.kept);
        if (o) {
            EXPECT_EQ(o->x, c.storedX);
        }
        ++s;
    }
    // Y wraps the same way.
    world.moveObject(world.player(), 1000, 4090, 0);
    CItem* o = update(0x40000700, kPlainG, 1000, 3);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->y, 4099);
}

// The gem inside the worn pack takes the wearer's position: 10 tiles from the player, so within 10
// holds and within 9 fails.
TEST_F(WorldTest, ItemsInsideHeldContainersUseTheHolderForDistance) {
    auto* m = static_cast<CMobile*>(update(0x00000090, 400, 1010, 1000));
    CContainer* pack = static_cast<CContainer*>(world.createEquipItem(0x40000801, kContainerG, 0));
    world.equip(*pack, *m, 21);
    CItem* gem = world.createItem(0x40000802, kPlainG, 0);
    world.putIntoContainer(*gem, *pack, 3000, 3000);
    EXPECT_TRUE(world.within(*gem, 10));
    EXPECT_FALSE(world.within(*gem, 9));
    // A queued step counts as where the mobile will be.
    update(0x00000090, 400, 1012, 1000);
    EXPECT_FALSE(world.within(*gem, 11));
    EXPECT_TRUE(world.releaseIfFar(gem) == false);
}

// Texts remembered at destroy return with a re-created object of the same serial if it comes back
// within four agePendingTexts calls; after five they are dropped.
TEST_F(WorldTest, PendingTextsComeBackWithinFourSeconds) {
    CItem* o = update(0x40000901, kPlainG);
    o->texts.push_back(OverheadText{"hello"});
    world.rememberTexts(*o);
    world.destroy(o);
    for (int i = 0; i < 4; ++i) world.agePendingTexts();
    CItem* back = update(0x40000901, kPlainG);
    ASSERT_EQ(back->texts.size(), 1u);
    EXPECT_EQ(back->texts[0].text, "hello");

    world.rememberTexts(*back);
    world.destroy(back);
    for (int i = 0; i < 5; ++i) world.agePendingTexts();
    EXPECT_TRUE(world.pendingTexts().empty());
    EXPECT_TRUE(update(0x40000901, kPlainG)->texts.empty());
}

// A light source graphic joins the light list on creation; setting a level replaces its share of
// lightSum rather than adding to it.
TEST_F(WorldTest, LightSourcesJoinTheLightListAndTheSum) {
    CItem* lamp = update(0x40000A01, kLightG);
    EXPECT_TRUE(lamp->inLightList);
    EXPECT_EQ(world.lightList().size(), 1u);
    world.setLightLevel(*lamp, 5);
    EXPECT_EQ(world.lightSum, 5);
    world.setLightLevel(*lamp, 2);
    EXPECT_EQ(world.lightSum, 2);
    world.destroy(lamp);
    EXPECT_EQ(world.lightSum, 0);
    EXPECT_TRUE(world.lightList().empty());
}

// Objects that are not light sources still add their own level while placed or worn: player 20
// plus gem 3 gives 23.
TEST_F(WorldTest, EveryPlacedOrWornObjectsOwnLightCountsInTheSum) {
    // The player's night sight: it is no light source, but its level counts.
    int relights = host.relights;
    world.setLightLevel(world.player(), 20);
    EXPECT_EQ(world.lightSum, 20);
    EXPECT_GT(host.relights, relights);
    CItem* gem = update(0x40000A02, kPlainG);
    world.setLightLevel(*gem, 3);
    EXPECT_EQ(world.lightSum, 23);
    // Worn it still counts; in a bag or on the cursor it does not.
    auto* wearer = static_cast<CMobile*>(update(0x00000A03, 400));
    world.equip(*gem, *wearer, 2);
    EXPECT_EQ(world.lightSum, 23);
    // On the cursor layer the gem's 3 leaves the sum, 23 to 20, and a container keeps it out too.
    world.equip(*gem, *wearer, kCursorLayer);
    EXPECT_EQ(world.lightSum, 20);
    world.putIntoContainer(*gem, *containerAt(0x40000A04), 10, 10);
    EXPECT_EQ(world.lightSum, 20);
    // The level is stored while inside the bag and only counts once the gem is placed again: 20
    // plus 7 is 27.
    world.setLightLevel(*gem, 7);  // kept for when it comes out
    EXPECT_EQ(world.lightSum, 20);
    world.place(*gem, 1000, 1002, 0);
    EXPECT_EQ(world.lightSum, 27);
    world.destroy(gem);
    // Unplacing the player removes its 20, so the sum returns to 0.
    world.unplace(world.player());
    EXPECT_EQ(world.lightSum, 0);
}

// The wall tile is set with 20 as its third argument; sight at z 5 through x 1002 is blocked, z 25
// passes over, and the line at y 1001 or a zero-length line is clear.
TEST_F(WorldTest, LineOfSightIsBlockedByAnImpassableObjectOnTheWay) {
    CWorldObject* wall = world.createStatic(kWallG, 0);
    world.place(*wall, 1002, 1000, 0);
    EXPECT_FALSE(world.lineOfSight(1000, 1000, 5, 1004, 1000, 5, TileFlag::Impassable));
    EXPECT_TRUE(world.lineOfSight(1000, 1000, 25, 1004, 1000, 25, TileFlag::Impassable));  // over it
    EXPECT_TRUE(world.lineOfSight(1000, 1001, 5, 1004, 1001, 5, TileFlag::Impassable));
    EXPECT_TRUE(world.lineOfSight(1000, 1000, 5, 1000, 1000, 5, TileFlag::Impassable));
    EXPECT_EQ(world.staticsLive(), 1u);
    EXPECT_EQ(world.staticsCapacity(), 512u);
}

// Statics of the map only, on flat land.
class StaticsMap : public MapSource {
public:
    // Statics per cell; cells not listed have none.
    std::map<std::pair<int, int>, std::vector<StaticInfo>> cells;
    // Every cell has the same flat land, so only statics can block.
    LandCellInfo land(int, int) const override { return {3, 0}; }
    // Copies at most max entries from index start; with three statics, start 1 and max 5 it copies
    // two, and a start past the end returns 0.
    size_t statics(int x, int y, size_t start, StaticInfo* out, size_t max) const override {
        auto it = cells.find({x, y});
        if (it == cells.end() || start >= it->second.size()) return 0;
        size_t n = std::min(max, it->second.size() - start);
        std::copy_n(it->second.begin() + long(start), n, out);
        return n;
    }
};

// Same checks as the created wall, but the blocker now comes from the attached map source.
TEST_F(WorldTest, LineOfSightReadsTheMapsStatics) {
    StaticsMap map;
    map.cells[{1002, 1000}].push_back({kWallG, 0, 0});
    map.cells[{5119, 1000}].push_back({kWallG, 0, 0});
    world.attachMap(&map);
    struct Case {
        const char* what;
        int fx, fz, tx, tz;
        bool clear;
    } cases[] = {
        {"a wall on the map between", 1000, 5, 1004, 5, false},
        {"over the wall", 1000, 25, 1004, 25, true},
        {"beside it", 1000, 5, 1001, 5, true},
        {"across the map edge", 2, 5, -2, 5, false},
    };
    for (const Case& c : cases) {
        // Only the edge case moves the player, so the wrap applies to coordinates near its
        // position.
        if (c.fx < 100) world.moveObject(world.player(), uint16_t(c.fx), 1000, 0);
        EXPECT_EQ(world.lineOfSight(c.fx, 1000, c.fz, c.tx, 1000, c.tz, TileFlag::Impassable), c.clear) << c.what;
    }
}

// Picking up the worn ring removes it from the store, records the wearer and layer it came from,
// and sends one message.
TEST_F(WorldTest, PickUpRecordsWhereTheItemWasAndSendsTheRequest) {
    auto* m = static_cast<CMobile*>(update(0x000000A0, 400, 1001, 1000));
    CItem* ring = world.createItem(0x40000B01, kPlainG, 0);
    ring->amount = 1;
    world.equip(*ring, *m, 8);
    world.pickUp(*ring, 0);
    EXPECT_EQ(world.find(0x40000B01), nullptr);
    EXPECT_TRUE(world.held.holding);
    EXPECT_EQ(world.held.mobile, 0x000000A0u);
    EXPECT_EQ(world.held.layer, 8);
    ASSERT_EQ(sink.sent.size(), 1u);
    // After the leading byte come the serial's four bytes, high first, then the amount as two
    // bytes.
    EXPECT_EQ(sink.sent[0], (std::vector<uint8_t>{0x07, 0x40, 0, 0x0B, 0x01, 0, 1}));

    // A pile with amount 0 asks for the amount instead.
    CItem* pile = update(0x40000B02, kPlainG, 1000, 1001, 0, 30);
    world.pickUp(*pile, 0);
    EXPECT_EQ(world.find(0x40000B02), pile);
    EXPECT_EQ(host.events.back(), "stack");

    // Out of reach: nothing happens.
    CItem* far = update(0x40000B03, kPlainG, 1005, 1000);
    world.pickUp(*far, 1);
    EXPECT_EQ(world.find(0x40000B03), far);
    EXPECT_EQ(sink.sent.size(), 1u);
    world.pickUp(world.player(), 1);
    EXPECT_EQ(world.find(kPlayer), &world.player());
}

// Use and look send the leading byte followed by the four serial bytes; graphic 3829 instead sends
// a text command.
TEST_F(WorldTest, UseAndLookSendTheirMessages) {
    CItem* door = update(0x40000C01, kPlainG);
    world.use(*door);
    world.look(*door);
    CItem* scroll = update(0x40000C02, 3829);
    world.use(*scroll);
    ASSERT_EQ(sink.sent.size(), 3u);
    EXPECT_EQ(sink.sent[0], (std::vector<uint8_t>{0x06, 0x40, 0, 0x0C, 0x01}));
    EXPECT_EQ(sink.sent[1], (std::vector<uint8_t>{0x09, 0x40, 0, 0x0C, 0x01}));
    std::string text = std::to_string(0x40000C02);
    // The length byte counts the four header bytes, the text and its terminator: 0x40000C02 is
    // 1073744898 in decimal, ten digits, so 15.
    std::vector<uint8_t> cmd{0x12, 0, uint8_t(4 + text.size() + 1), 0x2F};
    cmd.insert(cmd.end(), text.begin(), text.end());
    cmd.push_back(0);
    EXPECT_EQ(sink.sent[2], cmd);

    // A static shows its name once as a label.
    tiles.names[kWallG] = "stone wall";
    // With 0x4000 set, the name expected from look gains the article "a".
    tiles.statics[kWallG].flags |= 0x4000;
    CWorldObject* wall = world.createStatic(kWallG, 0);
    world.place(*wall, 1000, 1002, 0);
    world.look(*wall);
    // A second look while the label is still shown adds no text and shows no new label.
    world.look(*wall);
    ASSERT_EQ(wall->texts.size(), 1u);
    EXPECT_EQ(wall->texts[0].text, "a stone wall");
    EXPECT_EQ(host.labelsShown, 1);
    // Once its text has gone, looking again shows the name again.
    host.labelStillShown = false;
    world.look(*wall);
    EXPECT_EQ(host.labelsShown, 2);
    EXPECT_EQ(wall->texts.size(), 1u);
}

// A %s% suffix is added only when the amount is above 1; %ves/f% picks the part before the slash
// for plurals and the part after for one; a lone trailing % is dropped. The expected article
// follows the flag bits: 0x4000 with amount 1 gives "a", 0x8000 "an", and 0xC000 "the" even for
// amount 3.
TEST_F(WorldTest, NamesFollowThePluralRuleAndArticle) {
    struct Case {
        const char* raw;
        uint32_t flags;
        uint16_t amount;
        const char* expected;
    } cases[] = {
        {"gold coin%s%", TileFlag::Stackable, 5, "gold coins"},
        {"gold coin%s%", TileFlag::Stackable | 0x4000, 1, "a gold coin"},
        {"loa%ves/f%", TileFlag::Stackable, 2, "loaves"},
        {"loa%ves/f%", TileFlag::Stackable | 0x4000, 1, "a loaf"},
        {"apple", 0x8000, 1, "an apple"},
        {"sword", 0xC000, 3, "the sword"},
        {"broken%", 0, 1, "broken"},
    };
    Serial s = 0x40000D00;
    for (const Case& c : cases) {
        tiles.set(0x500, c.flags);
        tiles.names[0x500] = c.raw;
        CItem* o = update(s++, 0x500, 1000, 1001, 0, c.amount);
        EXPECT_EQ(world.name(*o), c.expected) << c.raw;
    }
}

// Coin graphic 654 keeps art 0x4000+654 at amount 50. Other stackables step by amount: 1 gives +0,
// 2 to 5 give +1, and 6 or more give +2.
TEST_F(WorldTest, WindowArtForItemsPilesAndBodies) {
    CItem* coin = update(0x40000E01, 654, 1000, 1001, 0, 50);
    tiles.set(654, TileFlag::Stackable);
    EXPECT_EQ(coin->windowArt(tiles), 0x4000 + 654);  // coins are never drawn as piles
    tiles.set(0x600, TileFlag::Stackable);
    CItem* pile = update(0x40000E02, 0x600, 1000, 1001, 0, 1);
    for (auto [amount, art] : {std::pair{1, 0x4600}, {2, 0x4601}, {5, 0x4601}, {6, 0x4602}}) {
        pile->amount = uint16_t(amount);
        EXPECT_EQ(pile->windowArt(tiles), art) << amount;
    }
    // Body 201 maps to fixed art and body 400 has none.
    auto* m = static_cast<CMobile*>(update(0x000000B0, 201));
    EXPECT_EQ(m->windowArt(tiles), 24859);
    m->graphic = 400;
    EXPECT_EQ(m->windowArt(tiles), kNoArt);
}

// Entry clears other objects, the player's equipment, the world list and statics, leaving one
// serial, the player's.
TEST_F(WorldTest, ClearForEntryKeepsOnlyThePlayer) {
    containerAt(0x40000F01);
    update(0x000000C0, 400);
    CItem* worn = world.createItem(0x40000F02, kPlainG, 0);
    world.equip(*worn, world.player(), 5);
    world.place(*world.createStatic(kWallG, 0), 1001, 1001, 0);
    world.clearForEntry();
    EXPECT_EQ(world.serialList().size(), 1u);
    EXPECT_TRUE(world.worldList().empty());
    EXPECT_EQ(world.player().layers[5], nullptr);
    EXPECT_EQ(world.staticsLive(), 0u);
}

}  // namespace
}  // namespace ks::world::test

namespace ks::world::test {
namespace {

// The player stands at x 3, near the west edge, so nearby objects east of the edge are stored with
// negative x.
class WorldMaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        tiles.set(0x0E75, TileFlag::Container);
        // The lamp graphic starts with no flags, so it is neither light source nor animated until
        // a test changes it.
        tiles.set(0x0A0F, 0);
        world.setPlayerSerial(1);
        world.place(world.player(), 3, 1000, 0);
    }
    CItem* update(Serial s, Graphic g, uint16_t x, uint16_t y) {
        ObjectUpdate u;
        u.serial = s;
        u.graphic = g;
        u.x = x;
        u.y = y;
        return world.updateObject(u);
    }
    FakeTiles tiles;
    RecordingHost host;
    RecordingSink sink;
    CWorld world{tiles, host, sink};
};

TEST_F(WorldMaintenanceTest, ShiftAllMovesEverythingAcrossTheEdge) {
    CItem* west = update(0x40000001, 0x0A0F, 5115, 1000);  // stored as -5
    ASSERT_NE(west, nullptr);
    auto* m = static_cast<CMobile*>(update(0x00000002, 400, 5, 1000));
    update(0x00000002, 400, 6, 1000);  // one queued step
    // Shifting by the world width adds 5120 to every x: the player at 3 becomes 5123, the stored
    // -5 becomes 5115, and the queued step at 6 becomes 5126.
    world.shiftAll(kMainWorldWidth, 0);
    EXPECT_EQ(west->x, 5115);
    EXPECT_EQ(world.player().x, 5123);
    EXPECT_EQ(m->steps.entries[0].x, 5126);
    // The cell index is rebuilt too, so the item is found at its new cell.
    ASSERT_NE(world.objectsAt(5115, 1000), nullptr);
    EXPECT_EQ(world.objectsAt(5115, 1000)->front(), west);
}

TEST_F(WorldMaintenanceTest, ClosingAContainerWindowLetsItsContentsGoExceptACorpses) {
    auto* bag = static_cast<CContainer*>(update(0x40000010, 0x0E75, 4, 1000));
    auto* corpse = static_cast<CContainer*>(update(0x40000011, kCorpseGraphic, 4, 1000));
    for (Serial s : {0x40000012u, 0x40000013u}) world.putIntoContainer(*world.createItem(s, 0x0A0F, 0), *bag, 0, 0);
    world.putIntoContainer(*world.createItem(0x40000014, 0x0A0F, 0), *corpse, 0, 0);
    // Any window id other than kNoWindow marks both as open.
    bag->openWindow = corpse->openWindow = 9;
    // Closing releases the bag's contents and resets its window, but the corpse keeps its item.
    world.containerWindowClosed(*bag);
    world.containerWindowClosed(*corpse);
    EXPECT_TRUE(bag->contents.empty());
    EXPECT_EQ(world.find(0x40000012), nullptr);
    EXPECT_EQ(corpse->contents.size(), 1u);
    EXPECT_EQ(bag->openWindow, kNoWindow);
}

// With no LightSource flag the lamp's level is stored but it stays off the light list.
TEST_F(WorldMaintenanceTest, TileChangesRebuildTheAnimatedAndLightLists) {
    CItem* lamp = update(0x40000020, 0x0A0F, 4, 1000);
    world.setLightLevel(*lamp, 3);
    EXPECT_TRUE(world.lightList().empty());
    tiles.set(0x0A0F, TileFlag::LightSource | TileFlag::Animated);
    // Lists are built from current tile flags, so changing the table needs this call to take
    // effect.
    world.rebuildAnimatedAndLights();
    EXPECT_EQ(world.lightList().size(), 1u);
    EXPECT_EQ(world.animatedList().size(), 1u);
    EXPECT_EQ(world.lightSum, 3);
    tiles.set(0x0A0F, 0);
    world.rebuildAnimatedAndLights();
    EXPECT_TRUE(world.lightList().empty());
    EXPECT_TRUE(world.animatedList().empty());
    EXPECT_EQ(world.lightSum, 3);  // its own light counts while it is placed, listed or not
}

}  // namespace
}  // namespace ks::world::test

namespace ks::world::test {
namespace {

// After the player moves to 996, the item at 1010 is 14 tiles away and kept, while those at 1015
// are 19 away and released, the bag taking its contents; the never-placed item is released as
// well.
TEST_F(WorldMaintenanceTest, DistanceSweepReleasesLooseFarObjectsAndParksMultiParts) {
    world.moveObject(world.player(), 1000, 1000, 0);
    CItem* nearItem = update(0x40000030, 0x0A0F, 1010, 1000);
    CItem* farItem = update(0x40000031, 0x0A0F, 1015, 1000);
    auto* bag = static_cast<CContainer*>(update(0x40000032, 0x0E75, 1015, 1000));
    CItem* inside = world.createItem(0x40000033, 0x0A0F, 0);
    world.putIntoContainer(*inside, *bag, 0, 0);
    CItem* loose = world.createItem(0x40000034, 0x0A0F, 0);  // never placed anywhere
    CWorldObject* part = world.createStatic(0x0A0F, 0);
    world.place(*part, 1015, 1000, 0);
    // Multi parts are parked, not released: far away they lose their location but keep x, and they
    // come back when the player returns to within 15 tiles.
    world.addMultiPart(*part);
    ASSERT_TRUE(nearItem && farItem && loose);

    world.moveObject(world.player(), 996, 1000, 0);
    world.sweepByDistance();
    EXPECT_NE(world.find(0x40000030), nullptr);
    EXPECT_EQ(world.find(0x40000031), nullptr);
    EXPECT_EQ(world.find(0x40000032), nullptr);
    EXPECT_EQ(world.find(0x40000033), nullptr);  // went with its bag
    EXPECT_EQ(world.find(0x40000034), nullptr);
    EXPECT_EQ(part->location, Location::None);
    EXPECT_EQ(part->x, 1015);
    world.moveObject(world.player(), 1000, 1000, 0);
    world.sweepByDistance();
    EXPECT_EQ(part->location, Location::World);
    EXPECT_EQ(world.multiPartList().size(), 1u);
}

}  // namespace
}  // namespace ks::world::test
