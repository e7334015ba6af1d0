/*
 * Checks the world's animation slots: how a started request steps its frames over world ticks,
 * repeats, runs back when asked, waits out its delay, and frees its slot when it ends or its
 * mobile goes away. Mobiles are made from object updates next to the player. Frame sequences are
 * collected by ticking the animation set until the mobile's animation is no longer active.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world_fixture.h"

namespace ks::world::test {
namespace {

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.setPlayerSerial(1);
        world.place(world.player(), 1000, 1000, 0);
    }
    // A mobile one cell east of the player, made the way an incoming object update makes it.
    CMobile& mobile(Serial s) {
        ObjectUpdate u;
        u.serial = s;
        u.graphic = 400;
        u.x = 1001, u.y = 1000;
        return *static_cast<CMobile*>(world.updateObject(u));
    }
    // returnAfter is stored in the request's repeat field; the action number is fixed because
    // these tests only look at frames.
    static AnimationRequest request(uint16_t frames, uint16_t repeats, bool reverse, bool returnAfter,
                                    uint8_t delay = 0) {
        AnimationRequest a;
        a.action = 12;
        a.frameCount = frames;
        a.repeatCount = repeats;
        a.reverse = reverse;
        a.repeat = returnAfter;
        a.delay = delay;
        return a;
    }
    // The frames shown from the start until the animation stops (at most `ticks` ticks).
    std::string framesShown(CMobile& m, int ticks = 200) {
        std::string shown = std::to_string(m.animation.frame);
        for (int i = 0; i < ticks && m.animation.active; ++i) {
            world.animations().tick();
            // A frame is recorded only on the tick that reset tickCounter to 0, which is when a
            // step just happened, and not once the animation has ended.
            if (m.animation.active && m.animation.tickCounter == 0) shown += " " + std::to_string(m.animation.frame);
        }
        return shown;
    }

    FakeTiles tiles;
    RecordingHost host;
    RecordingSink sink;
    CWorld world{tiles, host, sink};
};

TEST_F(AnimationTest, FramesRepeatsAndTheReturnRun) {
    // In the first case two forward runs show 0 to 4, then the return run goes back from 3 to 0
    // and is itself repeated, its repeat starting from 4.
    struct Case {
        uint16_t frames, repeats;
        bool reverse, returnAfter;
        const char* shown;
    } cases[] = {
        {5, 2, false, true, "0 1 2 3 4 0 1 2 3 4 3 2 1 0 4 3 2 1 0"},
        {4, 1, true, false, "3 2 1 0"},
        {3, 1, false, false, "0 1 2"},
        {3, 2, true, true, "2 1 0 2 1 0 1 2 0 1 2"},  // the forward run repeats too
    };
    for (const Case& c : cases) {
        CMobile& m = mobile(0x10);
        // An earlier animation leaves nothing behind in the next one.
        world.animations().start(m, request(7, 3, !c.reverse, true));
        world.animations().tick();
        world.animations().tick();
        world.animations().start(m, request(c.frames, c.repeats, c.reverse, c.returnAfter));
        EXPECT_EQ(framesShown(m), c.shown) << c.frames << " frames, " << c.repeats << " repeats";
        // Ending gives up the slot: slot -1, no current frame, and slot 0 empty again.
        EXPECT_FALSE(m.animation.active);
        EXPECT_EQ(m.animation.slot, -1);
        EXPECT_EQ(m.currentFrame(), -1);
        EXPECT_EQ(world.animations().inSlot(0), nullptr);
    }
}

TEST_F(AnimationTest, TheDelayCountsFramesBetweenSteps) {
    // In every case one step takes delay + 2 ticks: delay 0 gives 2, delay 1 gives 3, delay 4
    // gives 6. Two frames with one run end after twice that.
    struct Case {
        uint8_t delay;
        int ticksPerStep;
    } cases[] = {{0, 2}, {1, 3}, {4, 6}};
    for (const Case& c : cases) {
        CMobile& m = mobile(0x11);
        world.animations().start(m, request(2, 1, false, false, c.delay));
        int ticks = 0;
        while (m.animation.frame == 0 && ticks < 50) world.animations().tick(), ++ticks;
        EXPECT_EQ(ticks, c.ticksPerStep) << int(c.delay);
        while (m.animation.active && ticks < 50) world.animations().tick(), ++ticks;
        EXPECT_EQ(ticks, 2 * c.ticksPerStep) << int(c.delay);
    }
}

TEST_F(AnimationTest, TwentySlotsTheLowestFreeFirstAndNoFramesIsIgnored) {
    std::vector<CMobile*> mobiles;
    for (Serial s = 0x20; s < 0x20 + 20; ++s) {
        mobiles.push_back(&mobile(s));
        // Each start takes the lowest free slot, so serial 0x20 + i ends up in slot i.
        world.animations().start(*mobiles.back(), request(3, 0, false, false));
    }
    for (int i = 0; i < CAnimationSlots::kSlots; ++i) EXPECT_EQ(mobiles[size_t(i)]->animation.slot, i);
    // With every slot taken a request does not start: the mobile is not left
    // frozen in an animation that could never step.
    CMobile& late = mobile(0x20 + 20);
    host.events.clear();
    world.animations().start(late, request(3, 1, false, false));
    EXPECT_FALSE(late.animation.active);
    EXPECT_EQ(late.animation.slot, -1);
    EXPECT_EQ(late.currentFrame(), -1);
    EXPECT_TRUE(host.events.empty());
    // A mobile that already runs one restarts in its own slot.
    world.animations().start(*mobiles[5], request(4, 1, true, false));
    EXPECT_EQ(mobiles[5]->animation.slot, 5);
    // A reversed run starts on its last frame: four frames give frame 3.
    EXPECT_EQ(mobiles[5]->animation.frame, 3);

    // A mobile that goes away frees its slot for the next request.
    world.destroy(mobiles[3]);
    EXPECT_EQ(world.animations().inSlot(3), nullptr);
    // Slot 3 is now the lowest free one, so the late mobile takes it rather than a later slot.
    world.animations().start(late, request(3, 1, false, false));
    EXPECT_EQ(late.animation.slot, 3);

    CMobile& idle = mobile(0x40);
    host.events.clear();
    // A request with zero frames is refused like one that finds every slot taken: nothing starts
    // and the host hears nothing.
    world.animations().start(idle, request(0, 1, false, false));
    EXPECT_FALSE(idle.animation.active);
    EXPECT_TRUE(host.events.empty());
}

}  // namespace
}  // namespace ks::world::test
