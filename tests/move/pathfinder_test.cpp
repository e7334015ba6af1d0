/*
 * Runs the path finder on a FakeMap through the walker fixture, then the walker's automatic
 * walking along a found path. Direct searches always start at 100, 100, height 0, and walls are
 * rows of statics laid down before a search. The auto-walk tests alternate autoWalk and tick,
 * acknowledge the step requests sent, and check that teleports, world entry, refused steps,
 * resyncs and animations end or hold the path.
 */
#include <gtest/gtest.h>

#include <functional>

#include "walk_fixture.h"

namespace ks::move::test {
namespace {

class PathTest : public ::testing::Test, public WalkerFixture {
protected:
    // Each step is judged by walk.stepHeight for a living walker, so blocking and climbing follow
    // the walk's own step rule, and the new height comes back through nz.
    CPathFinder finder{[this](int x, int y, int z, int nx, int ny, int d, int& nz) {
        return walk.stepHeight(x, y, z, nx, ny, d, WalkKind::Living, nz);
    }};
    std::vector<PathCell> path;

    // limit caps the nodes searched, and tolerance is how far from the goal the path may end; the
    // result, start cell included, goes into path.
    bool find(int gx, int gy, int gz, int limit, int tolerance) {
        return finder.search(100, 100, 0, gx, gy, gz, limit, tolerance, path);
    }
    void wall(int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) map.addStatic(x, y, kWall, 0);
    }
    // Any cell holding a static counts as blocked here, walls and crates alike.
    bool blocked(int x, int y) const { return map.statics_.count({x, y}) > 0; }
    // Every step of the path goes to a free neighbour, and a diagonal never
    // cuts the corner of a blocked cell.
    void expectWalkable() {
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.front().x, 100);
        EXPECT_EQ(path.front().y, 100);
        for (size_t i = 1; i < path.size(); ++i) {
            int dx = path[i].x - path[i - 1].x, dy = path[i].y - path[i - 1].y;
            // Each step moves at most one cell on each axis and never stays put.
            ASSERT_LE(std::max(std::abs(dx), std::abs(dy)), 1);
            ASSERT_FALSE(dx == 0 && dy == 0);
            EXPECT_FALSE(blocked(path[i].x, path[i].y));
            if (dx && dy) {
                // A diagonal from (x, y) by (dx, dy) needs both (x + dx, y) and (x, y + dy) free.
                EXPECT_FALSE(blocked(path[i - 1].x + dx, path[i - 1].y)) << i;
                EXPECT_FALSE(blocked(path[i - 1].x, path[i - 1].y + dy)) << i;
            }
        }
    }
};

TEST_F(PathTest, FindsAWayAroundAWall) {
    wall(103, 95, 103, 104);  // a wall with a gap at y 105
    ASSERT_TRUE(find(106, 100, 0, 500, 0));
    expectWalkable();
    EXPECT_EQ(path.back().x, 106);
    EXPECT_EQ(path.back().y, 100);
    bool throughGap = false;
    // The wall covers x 103 from y 95 to 104, so the path must cross x 103 at y 105 or below.
    for (const PathCell& c : path) throughGap |= c.x == 103 && c.y >= 105;
    EXPECT_TRUE(throughGap);
    // The straight way costs one step a cell.
    map.statics_.clear();
    ASSERT_TRUE(find(105, 103, 0, 500, 0));
    // Reaching 105, 103 takes max(5, 3) = 5 steps, so the path holds 6 cells with the start.
    EXPECT_EQ(path.size(), 6u);
}

TEST_F(PathTest, AnEnclosedGoalFailsWithinTheNodeLimit) {
    wall(104, 96, 112, 96);
    wall(104, 104, 112, 104);
    wall(104, 97, 104, 103);
    wall(112, 97, 112, 103);
    EXPECT_FALSE(find(108, 100, 0, 500, 0));
    // With a limit of 500, the search expands at most 501 nodes before it fails inside the closed
    // box.
    EXPECT_LE(finder.expanded(), 501);
    EXPECT_TRUE(path.empty());
}

TEST_F(PathTest, AnOccupiedGoalIsReachedOnlyWithToleranceOne) {
    map.addStatic(105, 100, kCrate, 0);
    EXPECT_FALSE(find(105, 100, 0, 500, 0));
    ASSERT_TRUE(find(105, 100, 0, 500, 1));
    expectWalkable();
    // With tolerance 1, the path ends beside the crate at 104, 100.
    EXPECT_EQ(path.back().x, 104);
    // The walker retries with tolerance 1 by itself.
    EXPECT_TRUE(walker.walkTo(105, 100, 0));
    // walkTo reports "Pathfinding!" to the host once its retry finds a way.
    EXPECT_EQ(host.texts.back(), "Pathfinding!");
}

TEST_F(PathTest, AutoWalkHoldsThePathWhileAResyncIsOutstanding) {
    ASSERT_TRUE(walker.walkTo(104, 100, 0));
    ack(99);  // unknown: resync
    sink.sent.clear();
    // While the resync is outstanding, twenty rounds send no request but keep the path.
    for (int i = 0; i < 20; ++i) walker.autoWalk(), walker.tick();
    EXPECT_TRUE(walker.pathActive());
    EXPECT_TRUE(takeRequests().empty());
    // The server puts the player somewhere: the old path is over.
    playerUpdate(100, 100, 0, 2);
    EXPECT_FALSE(walker.pathActive());
    ASSERT_TRUE(walker.walkTo(104, 100, 0));
    for (int i = 0; i < 40 && walker.pathActive(); ++i) {
        walker.autoWalk();
        // Each request is acknowledged with the value it carries, so the walk moves on.
        for (auto& r : takeRequests()) ack(uint8_t(r.second));
        walker.tick();
    }
    // tickUntilAnimated lets the last step finish before the position is read.
    tickUntilAnimated();
    EXPECT_FALSE(walker.pathActive());
    EXPECT_EQ(w.player().x, 104);
    EXPECT_EQ(w.player().y, 100);
}

TEST_F(PathTest, ATeleportEntryOrRefusalEndsThePath) {
    struct Case {
        const char* what;
        std::function<void(PathTest&)> event;
    } cases[] = {
        {"teleport", [](PathTest& t) { t.playerUpdate(100, 100, 0, 2); }},
        {"entering the world", [](PathTest& t) {
             world::test::Msg enter(0x1B);
             enter.u32(1).u32(0).u16(400).u16(100).u16(100).u16(0).u8(2).u8(0).u32(0);
             enter.u16(0).u16(0).u16(5120).u16(4096);
             t.deliver(enter.bytes());
         }},
        {"refused step", [](PathTest& t) { t.refuse(0, 100, 100, 2, 0); }},
    };
    for (const Case& c : cases) {
        // Each case starts a new path and runs one autoWalk round before the event.
        ASSERT_TRUE(walker.walkTo(108, 100, 0)) << c.what;
        walker.autoWalk();
        c.event(*this);
        EXPECT_FALSE(walker.pathActive()) << c.what;
        takeRequests();
        for (int i = 0; i < 5; ++i) walker.autoWalk(), walker.tick();
        // After the event, five more rounds send nothing, so the path cannot resume.
        EXPECT_TRUE(takeRequests().empty()) << c.what;
    }
}

TEST_F(PathTest, FollowingSearchesAgainOnTheNextMoveAfterATeleport) {
    mobileMoved(5, 102, 100, 0, 2);
    playerUpdate(100, 100, 0, 2);
    // Following the mobile at 102 starts a new search when it moves to 106.
    walker.followClick(*static_cast<world::CMobile*>(w.find(5)));
    mobileMoved(5, 106, 100, 0, 2);
    ASSERT_TRUE(walker.pathActive());
    playerUpdate(90, 100, 0, 2);
    EXPECT_FALSE(walker.pathActive());
    mobileMoved(5, 107, 100, 0, 2);
    ASSERT_TRUE(walker.pathActive());
    // After the teleport, the mobile's next move searches from the player's new place at x 90.
    EXPECT_EQ(walker.path().front().x, 90);
}

TEST_F(PathTest, AutoWalkNeverMovesPastARefusedStep) {
    ASSERT_TRUE(walker.walkTo(104, 100, 0));
    for (const PathCell& c : walker.path()) ASSERT_EQ(c.y, 100);  // straight east
    // A crate is put in the way after the path was found: the step onto it is refused.
    world::CItem* crate = w.updateObject(world::ObjectUpdate{0x40000050, kCrate, 0, 1, 102, 100, 0, 0, 0, 0});
    ASSERT_NE(crate, nullptr);
    auto walkTicks = [&](int n) {
        for (int i = 0; i < n && walker.pathActive(); ++i) {
            walker.autoWalk();
            for (auto& r : takeRequests()) ack(uint8_t(r.second));
            walker.tick();
        }
        tickUntilAnimated();
    };
    // Three rounds: a turn to face east, the step to 101, and the refused step onto the crate at
    // 102.
    walkTicks(3);  // a turn east, the step to 101, the refused step
    EXPECT_EQ(w.player().x, 101);
    EXPECT_FALSE(walker.pathActive());
    // Out of the way again: the walk does not go on from a node it never reached.
    w.destroy(crate);
    for (int i = 0; i < 20; ++i) walker.autoWalk(), walker.tick();
    EXPECT_TRUE(takeRequests().empty());
    // The player stays on the last cell it actually reached.
    EXPECT_EQ(w.player().x, 101);
}

TEST_F(PathTest, AnActionAnimationHoldsTheWalkOnItsNode) {
    ASSERT_TRUE(walker.walkTo(104, 100, 0));
    world::AnimationRequest action;
    action.frameCount = 3;
    action.repeatCount = 1;
    w.animations().start(w.player(), action);
    // While a three-frame action animation plays, five rounds send no step and the path stays
    // active.
    for (int i = 0; i < 5; ++i) walker.autoWalk(), walker.tick();
    EXPECT_TRUE(walker.pathActive());
    EXPECT_TRUE(takeRequests().empty());
    // The animation is ticked to its end, in at most 20 ticks, after which the walk reaches 104.
    for (int i = 0; i < 20 && w.player().animation.active; ++i) w.animations().tick();
    for (int i = 0; i < 40 && walker.pathActive(); ++i) {
        walker.autoWalk();
        for (auto& r : takeRequests()) ack(uint8_t(r.second));
        walker.tick();
    }
    tickUntilAnimated();
    EXPECT_EQ(w.player().x, 104);
}

TEST_F(PathTest, ASearchAcrossTheMapEdgeTakesTheGoalAsSeenFromThePlayer) {
    // A wall just across the west edge of the main world, with a gap at y 104.
    wall(1, 95, 1, 103);
    // The player stands at 5118, near the west edge seen from the east side, so goal x 3 is taken
    // as 3 + 5120 = 5123.
    playerUpdate(5118, 100, 0, 2);
    struct Case {
        const char* what;
        std::function<bool(PathTest&)> search;
    } cases[] = {
        {"double right-click", [](PathTest& t) { return t.walker.walkTo(3, 100, 0); }},
        {"following", [](PathTest& t) {
             t.mobileMoved(5, 5119, 100, 0, 2);
             t.playerUpdate(5118, 100, 0, 2);
             t.walker.followClick(*static_cast<world::CMobile*>(t.w.find(5)));
             t.mobileMoved(5, 3, 100, 0, 2);  // stored as 5123
             return t.walker.pathActive();
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.search(*this)) << c.what;
        path = walker.path();
        ASSERT_FALSE(path.empty()) << c.what;
        EXPECT_EQ(path.front().x, 5118) << c.what;
        // Path cells may use x past the edge; the path starts at 5118 and ends within one cell of
        // 5123.
        EXPECT_LE(std::abs(path.back().x - 5123), 1) << c.what;
        bool throughGap = false;
        for (const PathCell& p : path) {
            // Each path cell is wrapped back onto the map before the wall check, and some cell
            // must pass x 1 outside the wall's rows 95 to 103.
            EXPECT_FALSE(blocked(wrapX(p.x), wrapY(p.y))) << c.what << " " << p.x << "," << p.y;
            throughGap |= wrapX(p.x) == 1;
        }
        EXPECT_TRUE(throughGap) << c.what;
    }
}

TEST_F(PathTest, HeightMustBeWithinEight) {
    // A goal 20 above the start fails, while one at 8 is reached.
    EXPECT_FALSE(find(103, 100, 20, 500, 0));
    EXPECT_TRUE(find(103, 100, 8, 500, 0));
    EXPECT_FALSE(walker.walkTo(103, 100, 40));
    // A failed walkTo tells the host "Can't get there".
    EXPECT_EQ(host.texts.back(), "Can't get there");
}

TEST_F(PathTest, ALongWallNeedsMoreThanAHundredNodes) {
    wall(103, 80, 103, 120);  // a gap only past y 120
    // A node limit of 100 is not enough to get round a wall from y 80 to 120, while 2000 is.
    EXPECT_FALSE(find(106, 100, 0, 100, 1));
    EXPECT_GT(finder.expanded(), 100);
    ASSERT_TRUE(find(106, 100, 0, 2000, 1));
    expectWalkable();
}

}  // namespace
}  // namespace ks::move::test
