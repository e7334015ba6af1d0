/*
 * Checks CWalkability's step answers and height helpers against small hand-built maps. Statics and
 * land heights are written into FakeMap, tile heights and flags into FakeTiles, and mobiles, items
 * and multi parts into the world; then stepHeight, checkStep or a height helper is asked about one
 * cell. Most cases step from the player's cell (100, 100) east into (101, 100), with direction 0
 * north, 2 east, 4 south and 6 west. The second namespace block reuses the same fixture to check
 * drawingHeight for a pose partway across a cell.
 */
#include <gtest/gtest.h>

#include "map_fixture.h"
#include "move/walkability.h"
#include "world_fixture.h"

namespace ks::move::test {
namespace {

namespace TileFlag = world::TileFlag;

// SetUp gives table 4, step 2, wall 20, floor 0, stair 10 and crate 10. Land set with kSlopeLand
// can be stretched between its corners; land set without it answers its own height.
constexpr uint16_t kTable = 0x100, kStep = 0x101, kWall = 0x102, kFloor = 0x103, kStair = 0x104, kCrate = 0x105,
                   kSlopeLand = 0x10;

class WalkTest : public ::testing::Test {
protected:
    // The player's own mobile stands at (100, 100, 0), the start cell of step().
    void SetUp() override {
        tiles.set(kTable, TileFlag::Surface, 4);
        tiles.set(kStep, TileFlag::Surface, 2);
        tiles.set(kWall, TileFlag::Impassable | TileFlag::Wall, 20);
        tiles.set(kFloor, TileFlag::Surface, 0);
        tiles.set(kStair, TileFlag::Stair | TileFlag::Surface, 10);
        tiles.set(kCrate, TileFlag::Impassable | TileFlag::Surface, 10);
        tiles.lands[kSlopeLand] = world::LandTileInfo{0, 1};
        w.setPlayerSerial(1);
        w.place(w.player(), 100, 100, 0);
    }
    // Always steps from (100, 100) at fromZ, and z receives the height landed on.
    bool step(int nx, int ny, int d, int& z, WalkKind kind = WalkKind::Living, int fromZ = 0) {
        return walk.stepHeight(100, 100, fromZ, nx, ny, d, kind, z);
    }

    FakeMap map;
    world::test::FakeTiles tiles;
    world::test::RecordingHost host;
    world::test::RecordingSink sink;
    world::CWorld w{tiles, host, sink};
    CWalkability walk{map, tiles, w, host};
};

// Each case puts at most one static on (101, 100) and steps east onto it from height 0. The 2-high
// step is taken but the 4-high table is not. A floor at 20 leaves room to walk under, while a
// floor at 10 does not.
TEST_F(WalkTest, StepHeightOnSmallFixtures) {
    struct Case {
        const char* name;
        uint16_t graphic;  // a static on the target cell (0: none)
        int8_t staticZ;
        bool possible;
        int z;
    } cases[] = {
        {"flat land", 0, 0, true, 0},
        {"a 2-high step", kStep, 0, true, 2},
        {"a 4-high table", kTable, 0, false, 0},
        {"a stair is climbed by its bottom", kStair, 0, true, 5},
        {"a floor 20 above: walk under it", kFloor, 20, true, 0},
        {"a floor 10 above: no headroom", kFloor, 10, false, 0},
    };
    for (const Case& c : cases) {
        // Cleared per case, so statics from earlier cases do not stack.
        map.statics_.clear();
        if (c.graphic) map.addStatic(101, 100, c.graphic, c.staticZ);
        int z = -99;
        EXPECT_EQ(step(101, 100, 2, z), c.possible) << c.name;
        if (c.possible) {
            EXPECT_EQ(z, c.z) << c.name;
        }
    }
    // A wall from 0 to 20 with a floor on top of it: neither under nor onto.
    map.statics_.clear();
    // The wall reaches from 0 to 20 and the floor sits on its top, too high to climb onto from 0.
    map.addStatic(101, 100, kWall, 0);
    map.addStatic(101, 100, kFloor, 20);
    int z;
    EXPECT_FALSE(step(101, 100, 2, z));
}

TEST_F(WalkTest, DropsAnyDistanceAndClimbsOnlyTwo) {
    // A fall of 40 is taken, while a rise of 3 is refused.
    map.setZ(101, 100, -40);
    map.setZ(102, 100, -40);
    map.setZ(101, 101, -40);
    map.setZ(100, 101, -40);
    int z;
    EXPECT_TRUE(step(101, 100, 2, z, WalkKind::Living, 0));
    map.land_.clear();
    // All four corners of (101, 100) at 3 make that cell flat at 3.
    map.setZ(101, 100, 3);
    map.setZ(102, 100, 3);
    map.setZ(101, 101, 3);
    map.setZ(102, 101, 3);
    // Flat tiles (no texture) answer their own height: 3 is above the reach of 2.
    EXPECT_FALSE(step(101, 100, 2, z, WalkKind::Living, 0));
}

// A mobile blocks Living walkers, a ghost passes both it and the crate item, and only the static
// wall stops the ghost.
TEST_F(WalkTest, MobilesBlockTheLivingAndGhostsPassItemsButNotWalls) {
    auto* m = w.updateObject(world::ObjectUpdate{0x20, 400, 0, 0, 101, 100, 0, 0, 0, 0});
    ASSERT_NE(m, nullptr);
    int z;
    EXPECT_FALSE(step(101, 100, 2, z));
    EXPECT_TRUE(step(101, 100, 2, z, WalkKind::Ghost));
    w.destroy(m);

    tiles.set(kCrate, TileFlag::Impassable | TileFlag::Surface, 10);
    auto* crate = w.updateObject(world::ObjectUpdate{0x40000001, kCrate, 0, 1, 101, 100, 0, 0, 0, 0});
    ASSERT_NE(crate, nullptr);
    EXPECT_FALSE(step(101, 100, 2, z));
    EXPECT_TRUE(step(101, 100, 2, z, WalkKind::Ghost));
    w.destroy(crate);

    map.addStatic(101, 100, kWall, 0);
    EXPECT_FALSE(step(101, 100, 2, z, WalkKind::Ghost));
}

// stepperFor(w.player()) leaves the player's own mobile out of the obstacles; plain Living counts
// it, so the same step fails.
TEST_F(WalkTest, TheSteppingMobileIsNoObstacleToItself) {
    struct Case {
        const char* name;
        bool slope;      // the player's cell falls 20 to the east, a table stands 20 above the next cell
        int playerZ;     // where the player's own mobile stands: (100, 100)
        int fromX, fromZ, intoX, direction, z;
    } cases[] = {
        {"down a slope under a table", true, 10, 100, 10, 101, 2, 0},
        {"back into the cell it still stands on", false, 0, 101, 0, 100, 6, 0},
    };
    for (const Case& c : cases) {
        map.land_.clear();
        map.statics_.clear();
        if (c.slope) {
            // With corners (100, 100) and (100, 101) at 20 and (101, 100) at 0, the player's cell
            // falls toward the east, and the table at 20 is overhead on the next cell.
            map.setZ(100, 100, 20, kSlopeLand);
            map.setZ(100, 101, 20, kSlopeLand);
            map.setZ(101, 100, 0, kSlopeLand);
            map.addStatic(101, 100, kTable, 20);
        }
        // Puts the player's mobile on (100, 100) at the case's height.
        w.moveObject(w.player(), 100, 100, int16_t(c.playerZ));
        int z = -99;
        ASSERT_TRUE(walk.stepHeight(c.fromX, 100, c.fromZ, c.intoX, 100, c.direction, stepperFor(w.player()), z))
            << c.name;
        EXPECT_EQ(z, c.z) << c.name;
        // Anyone else standing there is in the way.
        EXPECT_FALSE(walk.stepHeight(c.fromX, 100, c.fromZ, c.intoX, 100, c.direction, WalkKind::Living, z))
            << c.name;
    }
}

// A wall made a multi part on (101, 100) blocks both the living and ghosts, and a step part is
// stood on at 2.
TEST_F(WalkTest, ThePartsOfABuiltMultiStandInTheWay) {
    world::CWorldObject* part = w.createStatic(kWall, 0);
    ASSERT_NE(part, nullptr);
    w.place(*part, 101, 100, 0);
    w.addMultiPart(*part);
    int z;
    EXPECT_FALSE(step(101, 100, 2, z));
    EXPECT_FALSE(step(101, 100, 2, z, WalkKind::Ghost));  // scenery, not an item: a ghost cannot pass
    // A floor part is stood on like a map static.
    w.destroy(part);
    world::CWorldObject* floor = w.createStatic(kStep, 0);
    w.place(*floor, 101, 100, 0);
    w.addMultiPart(*floor);
    ASSERT_TRUE(step(101, 100, 2, z));
    EXPECT_EQ(z, 2);
}

// Runs checkStep from (100, 100, 0) toward direction 3 (south-east) or 2 (east). A diagonal with
// one neighbour blocked slides to the open orthogonal, and one whose own cell is blocked takes 4.
// With no way forward, a walker already facing that way is refused and one facing elsewhere may
// only turn.
TEST_F(WalkTest, FullCheckSlidesDiagonalsAndTurns) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> walls;
        int direction, facing;
        bool allowed, turnOnly;
        int resultDirection;
    } cases[] = {
        {"open diagonal", {}, 3, 3, true, false, 3},
        {"east blocked: slide south", {{101, 100}}, 3, 3, true, false, 4},
        {"south blocked: slide east", {{100, 101}}, 3, 3, true, false, 2},
        {"diagonal cell blocked: slide to the later neighbour", {{101, 101}}, 3, 3, true, false, 4},
        {"both neighbours blocked, already facing", {{101, 100}, {100, 101}}, 3, 3, false, false, 3},
        {"both neighbours blocked, turn", {{101, 100}, {100, 101}}, 3, 0, true, true, 3},
        {"orthogonal open", {}, 2, 2, true, false, 2},
        {"orthogonal blocked, facing it", {{101, 100}}, 2, 2, false, false, 2},
        {"orthogonal blocked, turn", {{101, 100}}, 2, 4, true, true, 2},
    };
    for (const Case& c : cases) {
        map.statics_.clear();
        for (auto [x, y] : c.walls) map.addStatic(x, y, kWall, 0);
        StepResult r = walk.checkStep(100, 100, 0, c.direction, c.facing, WalkKind::Living, true);
        EXPECT_EQ(r.allowed, c.allowed) << c.name;
        EXPECT_EQ(r.turnOnly, c.turnOnly) << c.name;
        EXPECT_EQ(r.direction, c.resultDirection) << c.name;
    }
}

TEST_F(WalkTest, NeighboursWrapAtTheMapEdgeInTheMainWorldOnly) {
    // (5119, 50) is the west neighbour of (0, 50) only when the last argument is true. Likewise
    // (20, 0) is the south neighbour of (20, 4095).
    map.addStatic(5119, 50, kWall, 0);
    StepResult r = walk.checkStep(0, 50, 0, 6, 6, WalkKind::Living, true);
    EXPECT_FALSE(r.allowed);
    r = walk.checkStep(0, 50, 0, 6, 6, WalkKind::Living, false);
    EXPECT_TRUE(r.allowed);
    map.addStatic(20, 0, kWall, 0);
    r = walk.checkStep(20, 4095, 0, 4, 4, WalkKind::Living, true);
    EXPECT_FALSE(r.allowed);

    // An item across the edge is stored unwrapped and still found.
    w.moveObject(w.player(), 5, 50, 0);
    // With the player at x 5, an item at 5110 is stored as 5110 - 5120, which is 65526 as uint16,
    // and a step into 5110 still finds it.
    auto* crate = w.updateObject(world::ObjectUpdate{0x40000002, kCrate, 0, 1, 5110, 50, 0, 0, 0, 0});
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->x, uint16_t(5110 - 5120));
    int z;
    EXPECT_FALSE(walk.stepHeight(5111, 50, 0, 5110, 50, 6, WalkKind::Living, z));
}

TEST_F(WalkTest, StretchedLandUsesItsCorners) {
    // A slope rising to the east: corners 0, 4, 4, 0 on the target cell.
    map.setZ(101, 100, 0, kSlopeLand);
    map.setZ(102, 100, 4, kSlopeLand);
    map.setZ(102, 101, 4, kSlopeLand);
    map.setZ(101, 101, 0, kSlopeLand);
    LandShape s = walk.landShape(101, 100);
    EXPECT_TRUE(s.stretched);
    EXPECT_EQ(s.bottom(), 0);
    EXPECT_EQ(s.top(), 2);
    // edgeHeight takes a direction: 2 is the east edge at 4, 6 the west edge at 0, and 1 the
    // north-east at 4.
    EXPECT_EQ(s.edgeHeight(2), 4);
    EXPECT_EQ(s.edgeHeight(6), 0);
    EXPECT_EQ(s.edgeHeight(1), 4);
    int z;
    ASSERT_TRUE(step(101, 100, 2, z));
    EXPECT_EQ(z, 2);
    // Equal corners with flat surroundings make a flat cell even with a texture.
    map.land_.clear();
    // Only this corner is set, and the surrounding land stays flat.
    map.setZ(50, 50, 0, kSlopeLand);
    EXPECT_FALSE(walk.landShape(50, 50).stretched);
}

TEST_F(WalkTest, HeightAtAndGhostFloor) {
    // c1 is (101, 100) and c3 is (100, 101), so the land height is (6 + 10) / 2 = 8.
    map.setZ(101, 100, 6);
    map.setZ(100, 101, 10);
    EXPECT_EQ(walk.heightAt(100, 100), 8);  // (c1 + c3) / 2
    map.addStatic(100, 100, kTable, 8);
    // The table sits at 8 and is 4 high, so the height becomes 12.
    EXPECT_EQ(walk.heightAt(100, 100), 12);
    map.land_.clear();
    map.setZ(101, 100, -127);
    map.setZ(100, 101, -127);
    map.statics_.clear();
    EXPECT_EQ(walk.heightAt(100, 100), 0);

    map.land_.clear();
    // The floor at 30 sits above the wall's top at 20. From 35 the ghost lands on the floor; from
    // 20 it falls past to the land.
    map.addStatic(102, 102, kFloor, 30);
    map.addStatic(102, 102, kWall, 0);
    EXPECT_EQ(walk.ghostFloor(102, 102, 35), 30);
    EXPECT_EQ(walk.ghostFloor(102, 102, 20), 0);  // the land
    map.setZ(103, 103, 0, 2);                     // an ignored land tile
    EXPECT_EQ(walk.ghostFloor(103, 103, 20), -128);
}

// With 400 statics on one cell, collectSurfaces stops at kMaxSurfaces and the step still finds the
// 2-high top.
TEST_F(WalkTest, TooManyThingsOnACellNeverOverflowTheList) {
    for (int i = 0; i < 400; ++i) map.addStatic(101, 100, kStep, 0);
    SurfaceList list;
    EXPECT_EQ(walk.collectSurfaces(101, 100, WalkKind::Living, list), kMaxSurfaces);
    int z;
    EXPECT_TRUE(step(101, 100, 2, z));
    EXPECT_EQ(z, 2);
}

// Tests GetZVal over corners 0, 10, 20, 10. An out-of-range direction (8, -1) or offset (3)
// answers 10 and raises a box, but each message is shown once, so four bad calls give two boxes.
TEST_F(WalkTest, GetZValCasesAndFaultBoxesOnce) {
    const int8_t c[4] = {0, 10, 20, 10};
    struct Case {
        int which, offset, direction, expected;
    } cases[] = {
        {0, 2, 1, 10}, {0, 1, 1, 10}, {0, 2, 2, 15}, {0, 0, 5, 10}, {1, 0, 0, 10},
        {1, 2, 7, 0},  {0, 1, 0, 7},  {0, 2, 6, 5},  {0, 1, 4, 12},
    };
    for (const Case& k : cases)
        EXPECT_EQ(walk.GetZVal(c, k.which, k.offset, k.direction), k.expected)
            << k.which << " " << k.offset << " " << k.direction;
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(walk.GetZVal(c, 0, 1, 8), 10);
    EXPECT_EQ(walk.GetZVal(c, 0, 1, -1), 10);
    EXPECT_EQ(walk.GetZVal(c, 0, 3, 1), 10);
    EXPECT_EQ(walk.GetZVal(c, 0, 3, 1), 10);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].first, "Bugger");
    EXPECT_EQ(host.boxes[0].second, "Someone tried to call GetZVal with theDir not between 0 and 7");
    EXPECT_EQ(host.boxes[1].second, "Someone tried to call GetZVal with theOffset not between 0 and 2");
}

}  // namespace
}  // namespace ks::move::test

namespace ks::move::test {
namespace {

// Reuses WalkTest's tiles, map and player.
class DrawingHeightTest : public WalkTest {};

// The pose moves east from (100, 100, 0) to (101, 100, 4) at four frames per tile, over a slope
// with corners 0, 8, 8, 0. remaining counts the frames left: at 4 and 3 it still draws on the flat
// cell, and from 2 to 0 it climbs from the slope's west edge at 0 to its centre at 4.
TEST_F(DrawingHeightTest, PicksTheCellOffsetAndDirectionByTheFramesLeft) {
    // A slope rising east across cell (101, 100); flat land at 0 elsewhere.
    map.setZ(101, 100, 0, kSlopeLand);
    map.setZ(102, 100, 8, kSlopeLand);
    map.setZ(102, 101, 8, kSlopeLand);
    map.setZ(101, 101, 0, kSlopeLand);
    MovingPose pose;
    pose.x = 101, pose.y = 100, pose.z = 4;
    pose.prevX = 100, pose.prevY = 100, pose.prevZ = 0;
    pose.facing = 2;
    pose.movesPerTile = 4;
    struct Case {
        int remaining, expected;
    } cases[] = {
        {4, 0},  // just left the flat previous cell
        {3, 0},
        {2, 0},  // on the slope's low west edge: offset 2 toward the west (facing + 4)
        {1, 2},  // halfway between the west edge and the centre
        {0, 4},  // centre of the slope
    };
    for (const Case& c : cases) {
        pose.remaining = c.remaining;
        EXPECT_EQ(walk.drawingHeight(pose), c.expected) << c.remaining;
    }
    EXPECT_TRUE(host.boxes.empty());
}

// A table from 0 puts its top at 4. The stair's centre is 5, and one frame back facing north draws
// at 2. Falling at z -20 with one frame left draws at -15. A pose with 200 moves per tile must
// raise no box.
TEST_F(DrawingHeightTest, ObjectsStairsAndFalling) {
    MovingPose pose;
    pose.x = 101, pose.y = 100, pose.z = 4;
    pose.prevX = 100, pose.prevY = 100, pose.prevZ = 0;
    pose.facing = 2;
    pose.remaining = 0;
    map.addStatic(101, 100, kTable, 0);
    EXPECT_EQ(walk.drawingHeight(pose), 4);  // standing on the table top
    map.statics_.clear();
    map.addStatic(101, 100, kStair, 0);      // rises toward the north edge to 10
    pose.z = 5;
    EXPECT_EQ(walk.drawingHeight(pose), 5);  // the centre of the stair
    pose.facing = 0;
    pose.remaining = 1;                      // offset 1 toward the south: lower
    EXPECT_EQ(walk.drawingHeight(pose), 2);
    pose.falling = true;
    pose.z = -20;
    pose.remaining = 1;
    EXPECT_EQ(walk.drawingHeight(pose), -15);
    // A data file with huge moves per tile never reaches GetZVal out of range.
    pose.falling = false;
    pose.movesPerTile = 200;
    pose.remaining = 50;
    walk.drawingHeight(pose);
    EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
}  // namespace ks::move::test
