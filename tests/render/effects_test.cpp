// Graphic effects and sequences over the world view test scene: flights,
// frames, explosions, attached effects, mobiles that go away, and sequences
// played step by step.

#include <gtest/gtest.h>

#include <cmath>

#include "effect_fixture.h"
#include "render/effect_object.h"
#include "world/handlers.h"

namespace ks::render::test {
namespace {

constexpr int kX = Scene::kPlayerX + 2, kY = Scene::kPlayerY + 2;
constexpr uint16_t kMissile = 100;  // 20 x 30 block art in the scene

// Updates until the effect is gone; the number of updates it took.
int ticksToEnd(EffectScene& s, int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
        s.tick();
        if (s.effects.effectCount() == 0) return n;
    }
    // -1 means the effect was still running after limit updates.
    return -1;
}

// Source and target share a cell and differ only in height, which the names count as 100 pixels
// for 25 units. Speed 0 takes 10 steps and speed 5 takes 5, and ticksToEnd counts one update
// beyond the steps. Zero or tiny distances must still give finite steps.
TEST(Effects, FlightsBetweenPlacesTakeTheirStepsPlusOne) {
    struct Case {
        const char* name;
        int sourceZ, targetZ, speed;
        int ticks;
    } cases[] = {
        {"100 pixels at speed 0", 25, 0, 0, 10 + 1},
        {"100 pixels at speed 5", 25, 0, 5, 5 + 1},
        {"no distance: one step", 0, 0, 0, 1 + 1},
        {"shorter than one step", 1, 0, 0, 1 + 1},
    };
    for (const Case& c : cases) {
        EffectScene s;
        ASSERT_TRUE(s.effects.startEffect(effect(0, kMissile, place(kX, kY, c.sourceZ), place(kX, kY, c.targetZ),
                                                 {uint8_t(c.speed), 0, 0, 0, 1, 0})))
            << c.name;
        windows::CMissileGump* g = s.only();
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(std::isfinite(g->stepX) && std::isfinite(g->stepY)) << c.name;
        EXPECT_TRUE(std::isfinite(g->part->stepZ)) << c.name;
        EXPECT_EQ(ticksToEnd(s), c.ticks) << c.name;
    }
}

TEST(Effects, AMovingEffectReachesItsPlaceOnTheMap) {
    EffectScene s;
    s.effects.startEffect(effect(0, kMissile, place(kX, kY, 0), place(kX + 4, kY, 0), {0, 0, 0, 0, 1, 0}));
    windows::CMissileGump* g = s.only();
    ASSERT_NE(g, nullptr);
    // The part is in the view from the start. After three updates it must sit on a cell between
    // source and target and still be in the view.
    EXPECT_TRUE(s.view->filed(*g->part));
    int startX = g->pointX;
    s.tick(3);
    EXPECT_GT(g->pointX, startX);
    EXPECT_GT(g->part->x, kX);
    EXPECT_LE(g->part->x, kX + 4);
    EXPECT_TRUE(s.view->filed(*g->part));
}

// The delay is 11 minus the speed, kept to eight bits: 10 gives 1, 11 gives 0, 0 gives 11, and 12
// wraps to 255. A delay of 0 still moves on at the first update.
TEST(Effects, FrameDelayIsElevenLessSpeedInEightBits) {
    struct Case {
        uint8_t speed;
        uint8_t delay;
        int firstChange;  // update at which the graphic first moves on
    } cases[] = {{10, 1, 1}, {12, 255, 255}, {11, 0, 1}, {0, 11, 11}};
    for (const Case& c : cases) {
        EffectScene s;
        s.frames(kMissile, 3);
        // The second parameter is the duration in updates; 255 outlasts every case checked here.
        s.effects.startEffect(effect(2, kMissile, place(kX, kY, 0), {}, {c.speed, 255, 0, 0, 0, 0}));
        windows::CMissileGump* g = s.only();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->frameDelay, c.delay);
        s.tick(c.firstChange - 1);
        ASSERT_EQ(s.effects.effectCount(), 1) << int(c.speed);
        EXPECT_EQ(g->current, kMissile) << int(c.speed);
        // The 255 case only checks that the graphic is unchanged after 254 updates.
        if (c.firstChange < 255) {
            s.tick();
            EXPECT_EQ(g->current, kMissile + 1) << int(c.speed);
        }
    }
}

// Quality 3 gives frames 0 to 2, and speed 10 makes the delay 1, so the frame changes every
// update. Backward runs down from the last frame. Bounce turns at each end without repeating it. A
// quality of 0 or 1 leaves one frame.
TEST(Effects, FramesRunForwardBackwardAndBounceInsideTheirRun) {
    struct Case {
        const char* name;
        uint8_t quality;
        bool reverse, bounce;
        std::vector<int> shown;  // offsets from the graphic, one per update
    } cases[] = {
        {"forward", 3, false, false, {1, 2, 0, 1, 2}},
        {"backward", 3, true, false, {2, 1, 0, 2, 1}},
        {"bounce", 3, false, true, {1, 2, 1, 0, 1, 2, 1}},
        {"bounce on one frame", 1, false, true, {0, 0, 0}},
        {"bounce on two frames", 2, false, true, {1, 0, 1, 0}},
        {"no quality: one frame", 0, false, false, {0, 0}},
    };
    for (const Case& c : cases) {
        EffectScene s;
        s.frames(kMissile, c.quality);
        s.effects.startEffect(
            effect(2, kMissile, place(kX, kY, 0), {}, {10, 100, uint8_t(c.reverse), uint8_t(c.bounce), 0, 0}));
        windows::CMissileGump* g = s.only();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->current, kMissile) << c.name;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            s.tick();
            EXPECT_EQ(g->current, kMissile + c.shown[i]) << c.name << " update " << i + 1;
        }
    }
}

// An animation data entry supplies the frames through its offsets, advancing each update with
// interval and start delay 1. Its frame count of 200 exceeds the 64 offsets, so the index wraps at
// 64. At update 67 the index is 3 and the graphic kMissile + 3; at update 69 it is 5, which shows
// offset 0.
TEST(Effects, AnimationDataFramesWrapAtSixtyFour) {
    EffectScene s;
    AnimDataEntry e;
    e.frameCount = 200;  // more than the entry holds
    for (int i = 0; i < 64; ++i) e.offsets[size_t(i)] = int8_t(i % 5);
    e.interval = 1;
    e.startDelay = 1;
    s.animData.setEntry(kMissile, e);
    s.effects.startEffect(effect(2, kMissile, place(kX, kY, 0), {}, {10, 200, 0, 0, 0, 0}));
    windows::CMissileGump* g = s.only();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->animated);
    for (int i = 1; i <= 130; ++i) {
        s.tick();
        EXPECT_LT(g->frameIndex, windows::kMaxEffectFrames);
        EXPECT_EQ(g->frameIndex, i % 64);
        EXPECT_EQ(g->current, kMissile + (i % 64) % 5);
    }
}

// A missile with its last parameter set leaves an explosion on the target's cell, with a frame
// delay of 1. At a place the explosion lasts 13 updates; on a mobile a different graphic lasts 9.
TEST(Effects, ArrivalsExplode) {
    struct Case {
        const char* name;
        bool toMobile;
        uint16_t explosion;
        int duration;
    } cases[] = {{"at a place", false, windows::kExplosionAtPlace, 13}, {"on a mobile", true, windows::kExplosionAtMobile, 9}};
    for (const Case& c : cases) {
        EffectScene s;
        s.mobile(0x20, kX + 3, kY);
        world::EffectEnd target = c.toMobile ? mobileEnd(0x20) : place(kX + 3, kY, 0);
        s.effects.startEffect(effect(0, kMissile, place(kX, kY, 0), target, {0, 0, 0, 0, 1, 1}));
        int n = 0;
        while (n < 100 && s.effects.effects().size() == 1 && !s.effects.effects()[0]->fixed) s.tick(), ++n;
        windows::CMissileGump* boom = s.only();
        ASSERT_NE(boom, nullptr) << c.name;
        EXPECT_TRUE(boom->fixed) << c.name;
        EXPECT_EQ(boom->first, c.explosion) << c.name;
        EXPECT_EQ(boom->remaining, c.duration) << c.name;
        EXPECT_EQ(boom->frameDelay, 1) << c.name;
        EXPECT_EQ(boom->part->x, kX + 3) << c.name;
    }
}

// Equal dx and dy keep the target in the source's screen column, so the course has no sideways
// run. A 0, 0 offset gives no length at all, and the steps must still be finite.
TEST(Effects, TrackingAMobileInTheSameColumnOrOnTheSamePointIsSafe) {
    struct Case {
        const char* name;
        int dx, dy;  // target cell from the source's
    } cases[] = {{"straight down", 1, 1}, {"same cell", 0, 0}, {"straight up", -2, -2}};
    for (const Case& c : cases) {
        EffectScene s;
        s.mobile(0x20, kX, kY);
        s.mobile(0x21, kX + c.dx, kY + c.dy);
        s.effects.startEffect(effect(0, kMissile, mobileEnd(0x20), mobileEnd(0x21), {0, 0, 0, 0, 1, 0}));
        windows::CMissileGump* g = s.only();
        ASSERT_NE(g, nullptr) << c.name;
        EXPECT_TRUE(std::isfinite(g->part->stepX) && std::isfinite(g->part->stepY)) << c.name;
        // The target steps aside: the new course is worked out again.
        static_cast<world::CMobile*>(s.world->find(0x21))->x += 0;
        // Moving the target one cell makes the course be worked out again, and the effect must
        // still end within the limit.
        s.world->moveObject(*s.world->find(0x21), uint16_t(kX + c.dx), uint16_t(kY + c.dy + 1), 0);
        int n = ticksToEnd(s);
        EXPECT_GT(n, 0) << c.name;
    }
}

// Both kinds must end on the next update without exploding. The removal is either reported through
// mobileGone first or noticed when the serial no longer finds a mobile.
TEST(Effects, EffectsWhoseMobileGoesAwayEnd) {
    struct Case {
        const char* name;
        uint8_t type;
        bool tellEffects;  // the mobile's removal is reported, or found on the next update
    } cases[] = {
        {"missile, reported", 0, true},
        {"missile, found", 0, false},
        {"attached, reported", 3, true},
        {"attached, found", 3, false},
    };
    for (const Case& c : cases) {
        EffectScene s;
        s.mobile(0x20, kX, kY);
        world::CMobile* m = s.mobile(0x21, kX + 8, kY);
        auto e = c.type == 0 ? effect(0, kMissile, mobileEnd(0x20), mobileEnd(0x21), {0, 0, 0, 0, 1, 1})
                             : effect(3, kMissile, mobileEnd(0x21), {}, {10, 200, 0, 0, 0, 0});
        ASSERT_TRUE(s.effects.startEffect(e)) << c.name;
        s.tick();
        ASSERT_EQ(s.effects.effectCount(), 1) << c.name;
        if (c.type == 3) {
            EXPECT_EQ(m->attachedEffects.size(), 1u) << c.name;
        }
        if (c.tellEffects) s.effects.mobileGone(0x21);
        s.world->destroy(m);
        s.tick();
        EXPECT_EQ(s.effects.effectCount(), 0) << c.name;  // and no explosion where nothing is
    }
}

// An attached effect has no world part. It lives as an entry in the holder's attachedEffects,
// whose graphic follows the frames. With a duration of 3 it ends after three updates and leaves
// the list empty.
TEST(Effects, AttachedEffectsSitOnTheirHolderUntilTheyEnd) {
    EffectScene s;
    s.frames(kMissile, 2);
    world::CMobile* m = s.mobile(0x21, kX, kY);
    s.effects.startEffect(effect(3, kMissile, mobileEnd(0x21), {}, {10, 3, 0, 0, 0, 0}));
    windows::CMissileGump* g = s.only();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->part, nullptr);
    ASSERT_EQ(m->attachedEffects.size(), 1u);
    s.tick();
    EXPECT_EQ(m->attachedEffects[0]->graphic, kMissile + 1);
    s.tick(2);
    EXPECT_EQ(s.effects.effectCount(), 0);
    EXPECT_TRUE(m->attachedEffects.empty());
}

// Types 1 and 3 at a place are refused, and so is type 4. Lightning on a known mobile takes its
// picture from the host's scripted random source: with nextRandom 7 it is kFirstLightning + 7, and
// it ends on the sixth update.
TEST(Effects, LightningAndAttachedEffectsNeedTheirMobile) {
    EffectScene s;
    for (uint8_t type : {1, 3}) EXPECT_FALSE(s.effects.startEffect(effect(type, kMissile, place(kX, kY, 0), {}, {})));
    EXPECT_FALSE(s.effects.startEffect(effect(4, kMissile, place(kX, kY, 0), {}, {})));
    s.mobile(0x21, kX, kY);
    s.effectHost.nextRandom = 7;
    ASSERT_TRUE(s.effects.startEffect(effect(1, 0, mobileEnd(0x21), {}, {})));
    windows::CMissileGump* g = s.only();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->lightning);
    EXPECT_EQ(g->current, windows::kFirstLightning + 7);
    EXPECT_EQ(ticksToEnd(s), 6);
}

// Only effects.tick runs after the scroll, so the points shift by exactly the 22 pixels the camera
// moved and nothing else.
TEST(Effects, ScrollingMovesEveryPointWithThePicture) {
    EffectScene s;
    s.effects.startEffect(effect(0, kMissile, place(kX, kY, 0), place(kX + 6, kY, 0), {0, 0, 0, 0, 1, 0}));
    windows::CMissileGump* g = s.only();
    ASSERT_NE(g, nullptr);
    s.tick();
    int x = g->pointX, tx = g->targetX;
    s.centreCamera(22, 0);
    s.effects.tick();
    EXPECT_EQ(g->pointX, x - 22);
    EXPECT_EQ(g->targetX, tx - 22);
}

// Five effects plus the sequence's first step make 6. Destroying all must drop the sequence too,
// so its sound never plays.
TEST(Effects, DestroyingAllEndsEffectsAndTheirSequences) {
    EffectScene s;
    for (int i = 0; i < 5; ++i)
        s.effects.startEffect(effect(2, kMissile, place(kX + i, kY, 0), {}, {10, 50, 0, 0, 0, 0}));
    std::vector<world::SequenceStep> steps{effect(2, kMissile, place(kX, kY, 0), {}, {10, 50, 0, 0, 0, 0}),
                                           world::SoundRequest{1, 42}};
    s.effects.playSequence(steps, 3);
    EXPECT_EQ(s.effects.effectCount(), 6);
    s.effects.destroyAllEffects();
    EXPECT_EQ(s.effects.effectCount(), 0);
    EXPECT_EQ(s.effects.sequenceCount(), 0);
    EXPECT_TRUE(s.effectHost.events.empty());  // the sequence did not go on to its sound
    s.tick();
    EXPECT_EQ(s.effects.effectCount(), 0);
}

// ---------------------------------------------------------------------------
// Sequences

TEST(Sequences, RepeatCountTwoPlaysEachStepTwiceInTurn) {
    // A sound step finishes at once; an effect step holds the sequence until the effect ends. The
    // effect's duration of 2 puts each play's last sound on its second update, and a repeat count
    // of 2 runs the three steps twice.
    EffectScene s;
    std::vector<world::SequenceStep> steps{world::SoundRequest{1, 40},
                                           effect(2, kMissile, place(kX, kY, 0), {}, {10, 2, 0, 0, 0, 0}),
                                           world::SoundRequest{1, 41}};
    s.effects.playSequence(steps, 2);
    EXPECT_EQ(s.effectHost.events, std::vector<std::string>{"sound 40"});
    EXPECT_EQ(s.effects.effectCount(), 1);  // the sound is done at once; the effect runs
    s.tick();
    EXPECT_EQ(s.effectHost.events.size(), 1u);
    s.tick();  // the effect ends: the last sound, then the second play begins
    EXPECT_EQ(s.effectHost.events, (std::vector<std::string>{"sound 40", "sound 41", "sound 40"}));
    EXPECT_EQ(s.effects.effectCount(), 1);
    s.tick(2);
    EXPECT_EQ(s.effectHost.events, (std::vector<std::string>{"sound 40", "sound 41", "sound 40", "sound 41"}));
    EXPECT_EQ(s.effects.sequenceCount(), 0);
    EXPECT_EQ(s.effects.effectCount(), 0);
}

TEST(Sequences, AnAnimationStepWaitsForTheAnimationToStop) {
    EffectScene s;
    s.mobile(0x21, kX, kY);
    world::AnimationRequest a;
    a.serial = 0x21, a.action = 12, a.frameCount = 2, a.repeatCount = 1;
    std::vector<world::SequenceStep> steps{a, world::SoundRequest{1, 41}};
    s.effects.playSequence(steps, 1);
    EXPECT_EQ(s.effectHost.events, std::vector<std::string>{"anim 12"});
    // The world's animation tick is called beside the scene's tick. The sequence moves on to the
    // sound only once the animation has stopped.
    for (int i = 0; i < 50 && s.effects.sequenceCount() > 0; ++i) {
        s.world->animations().tick();
        s.tick();
    }
    EXPECT_EQ(s.effectHost.events, (std::vector<std::string>{"anim 12", "sound 41"}));
    EXPECT_EQ(s.effects.sequenceCount(), 0);
}

TEST(Sequences, StepsWhoseMobileIsGoneFinishAtOnce) {
    EffectScene s;
    world::CMobile* m = s.mobile(0x21, kX, kY);
    world::AnimationRequest a;
    a.serial = 0x21, a.action = 12, a.frameCount = 2, a.repeatCount = 1;
    std::vector<world::SequenceStep> steps{
        effect(3, kMissile, mobileEnd(0x21), {}, {10, 20, 0, 0, 0, 0}),
        effect(1, 0, mobileEnd(0x21), {}, {}),
        effect(0, kMissile, place(kX, kY, 0), mobileEnd(0x21), {0, 0, 0, 0, 1, 0}),
        a,
        world::SoundRequest{1, 41},
    };
    // The mobile is gone before the sequence starts, so each step needing it finishes at once.
    // Both plays then run through inside playSequence, leaving only the sounds.
    s.world->destroy(m);
    s.effects.playSequence(steps, 2);
    EXPECT_EQ(s.effectHost.events, (std::vector<std::string>{"sound 41", "sound 41"}));
    EXPECT_EQ(s.effects.sequenceCount(), 0);
    EXPECT_EQ(s.effects.effectCount(), 0);
}

TEST(Sequences, ManyStepsThatCannotStartNeverRecurse) {
    EffectScene s;
    // Every step names a serial with no mobile, so all kMaxSequenceRecords steps times 255 plays
    // finish inside the one call.
    std::vector<world::SequenceStep> steps(world::kMaxSequenceRecords, effect(1, 0, mobileEnd(0x99), {}, {}));
    s.effects.playSequence(steps, 255);
    EXPECT_EQ(s.effects.sequenceCount(), 0);
}

TEST(Sequences, RecordedStepsKeepTheirKinds) {
    EffectScene s;
    world::CWorldHandlers handlers(*s.world, s.host, s.sink);
    s.mobile(0x21, kX, kY);
    auto run = [&](std::vector<uint8_t> m) {
        ByteReader r(m);
        handlers.sequenceBracket(r);
    };
    // The message holds the type, then the source and target serials with the most significant
    // byte first, then 18 zero bytes.
    auto send70 = [&](uint8_t type, Serial src, Serial dst) {
        std::vector<uint8_t> m{0x70, type};
        for (Serial v : {src, dst})
            for (int k = 3; k >= 0; --k) m.push_back(uint8_t(v >> (8 * k)));
        for (int i = 0; i < 2 + 5 + 5 + 6; ++i) m.push_back(0);
        ByteReader r(m);
        handlers.graphicEffect(r);
    };
    run({0x7B, 0});
    send70(2, 0, 0);
    send70(3, 0x21, 0);
    send70(1, 0x21, 0);
    send70(0, 0, 0);
    send70(0, 0, 0x21);
    send70(0, 0x21, 0);
    send70(0, 0x21, 0x21);
    send70(1, 0x99, 0);  // lightning without its mobile: not recorded
    send70(3, 0, 0);     // nor an attached effect
    send70(7, 0, 0);     // nor an unknown type
    std::vector<int> kinds;
    for (const auto& step : handlers.state.sequence) kinds.push_back(windows::sequenceStepKind(step));
    // Kinds follow the order sent: type 2; type 3 with its mobile; type 1; then type 0 with no
    // mobile, a mobile target, a mobile source, and both.
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(windows::sequenceStepKind(world::SoundRequest{}), 8);
    EXPECT_EQ(windows::sequenceStepKind(world::AnimationRequest{}), 7);
}

// ---------------------------------------------------------------------------
// Drawing

TEST(EffectDrawing, BoundsStandOnThePointAndGrowWhenTurned) {
    // The point is the art's bottom centre: 20 x 30 art at (100, 200) spans 90 to 110 across and
    // 170 to 200 down.
    EffectScene s;
    EffectPicture p;
    p.pointX = 100, p.pointY = 200, p.graphic = kMissile;  // 20 x 30
    WorldRect b = effectBounds(p, s.data, 0, 0);
    EXPECT_EQ(b, (WorldRect{90, 170, 110, 200}));
    p.angle = 64;  // a quarter turn: 30 x 20 about the same centre
    WorldRect t = effectBounds(p, s.data, 0, 0);
    // A turn is 256, so about the centre (100, 185) the turned art spans 85 to 115 and 175 to 195.
    // A width of up to 32 allows for rounding.
    EXPECT_LE(t.left, 85);
    EXPECT_GE(t.right, 115);
    EXPECT_LE(t.top, 175);
    EXPECT_GE(t.bottom, 195);
    EXPECT_LE(t.right - t.left, 32);
    p.graphic = 103;  // no art
    EXPECT_TRUE(effectBounds(p, s.data, 0, 0).empty());
}

TEST(EffectDrawing, RotationTablesHoldCosinesAndSines) {
    // Entries are 16.16 fixed point, 65536 being 1. Index 32 is an eighth turn, whose sine 0.7071
    // times 65536 is 46340.95.
    const RotationTables& t = rotationTables();
    EXPECT_EQ(t.ct[0], 65536);
    EXPECT_EQ(t.st[0], 0);
    EXPECT_EQ(t.st[64], 65536);
    EXPECT_EQ(t.st[32], 46340);  // truncated
    EXPECT_EQ(t.ct[128], -65536);
    EXPECT_LE(std::abs(t.ct[64]), 1);
}

TEST(EffectDrawing, AHalfTurnDrawsTheArtUpsideDown) {
    EffectScene s;
    s.landEverywhere();
    s.effects.startEffect(effect(2, 101, place(kX, kY, 0), {}, {10, 50, 0, 0, 0, 0}));  // hole at column 5
    windows::CMissileGump* g = s.only();
    ASSERT_NE(g, nullptr);
    s.view->renderFrame();
    // The art is 20 by 30 with the point at its bottom centre.
    int left = g->pointX - 10, top = g->pointY - 30;
    EXPECT_EQ(s.screen.at(left + 5, top + 10), kLandColour);
    EXPECT_EQ(s.screen.at(left + 14, top + 10), 0x2345);
    g->angle = 128;
    // The picture is rebuilt for the new angle and the part is added to the view again.
    g->refreshPicture();
    s.view->placeInView(*g->part);
    s.view->renderFrame();
    // Turned about the centre, the hole moves from column 5 to column 14.
    int holeAt = -1;
    // The hole's left edge is the first land pixel after an art pixel; 13 to 15 allows for
    // rounding.
    for (int x = left - 2; x < left + 22; ++x)
        if (holeAt < 0 && s.screen.at(x, top + 10) == kLandColour && s.screen.at(x - 1, top + 10) == 0x2345)
            holeAt = x;
    EXPECT_GE(holeAt, left + 13);
    EXPECT_LE(holeAt, left + 15);
}

}  // namespace
}  // namespace ks::render::test
