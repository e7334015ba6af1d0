#include <gtest/gtest.h>

#include "walk_fixture.h"

namespace ks::move::test {
namespace {

class PathTest : public ::testing::Test, public WalkerFixture {
protected:
    CPathFinder finder{[this](int x, int y, int z, int nx, int ny, int d, int& nz) {
        return walk.stepHeight(x, y, z, nx, ny, d, WalkKind::Living, nz);
    }};
    std::vector<PathCell> path;

    bool find(int gx, int gy, int gz, int limit, int tolerance) {
        return finder.search(100, 100, 0, gx, gy, gz, limit, tolerance, path);
    }
    void wall(int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) map.addStatic(x, y, kWall, 0);
    }
    bool blocked(int x, int y) const { return map.statics_.count({x, y}) > 0; }
    // Every step of the path goes to a free neighbour, and a diagonal never
    // cuts the corner of a blocked cell.
    void expectWalkable() {
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.front().x, 100);
        EXPECT_EQ(path.front().y, 100);
        for (size_t i = 1; i < path.size(); ++i) {
            int dx = path[i].x - path[i - 1].x, dy = path[i].y - path[i - 1].y;
            ASSERT_LE(std::max(std::abs(dx), std::abs(dy)), 1);
            ASSERT_FALSE(dx == 0 && dy == 0);
            EXPECT_FALSE(blocked(path[i].x, path[i].y));
            if (dx && dy) {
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
    for (const PathCell& c : path) throughGap |= c.x == 103 && c.y >= 105;
    EXPECT_TRUE(throughGap);
    // The straight way costs one step a cell.
    map.statics_.clear();
    ASSERT_TRUE(find(105, 103, 0, 500, 0));
    EXPECT_EQ(path.size(), 6u);
}

TEST_F(PathTest, AnEnclosedGoalFailsWithinTheNodeLimit) {
    wall(104, 96, 112, 96);
    wall(104, 104, 112, 104);
    wall(104, 97, 104, 103);
    wall(112, 97, 112, 103);
    EXPECT_FALSE(find(108, 100, 0, 500, 0));
    EXPECT_LE(finder.expanded(), 501);
    EXPECT_TRUE(path.empty());
}

TEST_F(PathTest, AnOccupiedGoalIsReachedOnlyWithToleranceOne) {
    map.addStatic(105, 100, kCrate, 0);
    EXPECT_FALSE(find(105, 100, 0, 500, 0));
    ASSERT_TRUE(find(105, 100, 0, 500, 1));
    expectWalkable();
    EXPECT_EQ(path.back().x, 104);
    // The walker retries with tolerance 1 by itself.
    EXPECT_TRUE(walker.walkTo(105, 100, 0));
    EXPECT_EQ(host.texts.back(), "Pathfinding!");
}

TEST_F(PathTest, AutoWalkHoldsThePathWhileAResyncIsOutstanding) {
    ASSERT_TRUE(walker.walkTo(104, 100, 0));
    ack(99);  // unknown: resync
    for (int i = 0; i < 20; ++i) walker.autoWalk(), walker.tick();
    EXPECT_TRUE(walker.pathActive());
    playerUpdate(100, 100, 0, 2);
    for (int i = 0; i < 40 && walker.pathActive(); ++i) {
        walker.autoWalk();
        for (auto& r : takeRequests()) ack(uint8_t(r.second));
        walker.tick();
    }
    tickUntilAnimated();
    EXPECT_FALSE(walker.pathActive());
    EXPECT_EQ(w.player().x, 104);
    EXPECT_EQ(w.player().y, 100);
}

TEST_F(PathTest, HeightMustBeWithinEight) {
    EXPECT_FALSE(find(103, 100, 20, 500, 0));
    EXPECT_TRUE(find(103, 100, 8, 500, 0));
    EXPECT_FALSE(walker.walkTo(103, 100, 40));
    EXPECT_EQ(host.texts.back(), "Can't get there");
}

TEST_F(PathTest, ALongWallNeedsMoreThanAHundredNodes) {
    wall(103, 80, 103, 120);  // a gap only past y 120
    EXPECT_FALSE(find(106, 100, 0, 100, 1));
    EXPECT_GT(finder.expanded(), 100);
    ASSERT_TRUE(find(106, 100, 0, 2000, 1));
    expectWalkable();
}

}  // namespace
}  // namespace ks::move::test
