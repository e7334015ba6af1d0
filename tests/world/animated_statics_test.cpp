// Animated scenery steps through its frames on the world tick.

#include <gtest/gtest.h>

#include "world/animated_statics.h"
#include "world_fixture.h"

namespace ks::world::test {
namespace {

// Both graphics are flagged Animated in SetUp, but only the fire gets an entry with a nonzero
// interval.
constexpr Graphic kFire = 0x0DE3;
constexpr Graphic kClock = 0x0C10;

// Counts how often an object leaves and re-enters the draw order, which is how a frame step shows
// up at the host.
class DrawOrderHost : public RecordingHost {
public:
    void removeFromDrawOrder(CWorldObject&) override { ++removed; }
    void addToDrawOrder(CWorldObject&) override { ++added; }
    int removed = 0, added = 0;
};

class AnimatedStaticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tiles.set(kFire, TileFlag::Animated);
        tiles.set(kClock, TileFlag::Animated);
        // Three frames with offsets 0, 1, 2, so an object's increment equals the frame it is on.
        AnimDataEntry fire;
        fire.frameCount = 3;
        fire.interval = 3;
        fire.startDelay = 1;
        fire.offsets[0] = 0, fire.offsets[1] = 1, fire.offsets[2] = 2;
        table.setEntry(kFire, fire);
        // Interval 0 with a nonzero offset on frame 1: if this entry ever stepped, the clock's
        // increment would become 5.
        AnimDataEntry still;
        still.interval = 0;  // not animated
        still.frameCount = 2;
        still.offsets[1] = 5;
        table.setEntry(kClock, still);
    }
    CWorldObject* placeStatic(Graphic g, uint16_t x) {
        CWorldObject* o = world.createStatic(g, 0);
        world.place(*o, x, 100, 0);
        return o;
    }

    FakeTiles tiles;
    DrawOrderHost host;
    RecordingSink sink;
    CWorld world{tiles, host, sink};
    AnimDataTable table;
};

TEST_F(AnimatedStaticsTest, DueEntriesAdvanceOncePerTickForAllTheirObjects) {
    CWorldObject* a = placeStatic(kFire, 100);
    CWorldObject* b = placeStatic(kFire, 101);
    CWorldObject* clock = placeStatic(kClock, 102);
    // Baseline taken after the placements, so only removals caused by steps are counted below.
    int moved = host.removed;
    // Interval 3 and start delay 1: due on the ticks T with T + 1 divisible by 3.
    struct Step {
        uint32_t tick;
        uint8_t increment;
    } steps[] = {{1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 0}};
    // The due ticks are 2, 5 and 8. The third step wraps from frame 2 back to frame 0, so both
    // objects read 0 again on tick 8.
    for (const Step& s : steps) {
        tickAnimatedStatics(world, table);
        ASSERT_EQ(table.tick(), s.tick);
        EXPECT_EQ(a->increment, s.increment) << "tick " << s.tick;
        EXPECT_EQ(b->increment, s.increment) << "tick " << s.tick;
    }
    EXPECT_EQ(clock->increment, 0);
    // Each step of an object takes it out of the draw order and puts it back.
    EXPECT_EQ(host.removed - moved, 2 * 3);
    EXPECT_EQ(host.added - host.removed, 3);  // the three placements
}

TEST_F(AnimatedStaticsTest, HiddenItemsKeepTheirFrame) {
    CItem* item = world.createItem(0x40000001, kFire, 0);
    ASSERT_NE(item, nullptr);
    world.place(*item, 100, 100, 0);
    // With flags 0x80 the item stays on its frame through the due ticks 2 and 5.
    item->flags = 0x80;
    for (int t = 0; t < 6; ++t) tickAnimatedStatics(world, table);
    EXPECT_EQ(item->increment, 0);
    item->flags = 0;
    // The table's counter kept running while the item was skipped, so ticks 7 to 9 include due
    // tick 8 and the item steps.
    for (int t = 0; t < 3; ++t) tickAnimatedStatics(world, table);
    EXPECT_NE(item->increment, 0);
}

}  // namespace
}  // namespace ks::world::test
