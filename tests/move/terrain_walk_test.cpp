#include <gtest/gtest.h>

#include "move/walkability.h"
#include "terrain_fixture.h"

namespace ks::move::test {
namespace {

using namespace world::test;

// Walking reads the map's statics from the map; once the loader has also made
// them world objects, every step must come out the same.
TEST(TerrainWalk, StepsOverLoadedStaticsAreUnchanged) {
    TerrainFiles files;
    files.addStatic(101, 100, kStepTile, 0);  // east: a 2-high step to climb onto
    files.addStatic(100, 101, kWallTile, 0);  // south: a wall
    files.addStatic(99, 100, kStepTile, 0);   // west: two steps stacked, too high for one step
    files.addStatic(99, 100, kStepTile, 2);
    files.addStatic(100, 99, kStepTile, 30);  // north: a floor far overhead
    ASSERT_TRUE(files.open());
    TerrainWorld t(files);
    t.world.place(t.world.player(), 100, 100, 0);
    CWalkability walk(t.mapSource, t.tileSource, t.world, t.host);

    struct Step {
        int nx, ny, direction;
    };
    const Step steps[] = {{101, 100, 2}, {100, 101, 4}, {99, 100, 6}, {100, 99, 0}, {101, 101, 3}, {99, 99, 7}};
    auto results = [&] {
        std::vector<std::pair<bool, int>> out;
        for (const Step& s : steps) {
            int z = -99;
            bool ok = walk.stepHeight(100, 100, 0, s.nx, s.ny, s.direction, WalkKind::Living, z);
            out.emplace_back(ok, ok ? z : -99);
        }
        return out;
    };
    auto before = results();
    EXPECT_EQ(before[0], std::pair(true, 2));
    EXPECT_FALSE(before[1].first);
    EXPECT_FALSE(before[2].first);
    EXPECT_EQ(before[3], std::pair(true, 0));

    t.view.loadAround(100, 100);
    ASSERT_EQ(t.statics(), 5u);
    EXPECT_EQ(results(), before);
}

}  // namespace
}  // namespace ks::move::test
