/*
 * Tests the walker that turns walk keys and pointer directions into step requests, animates the
 * player and other mobiles frame by frame, and matches pending steps against acknowledgements,
 * refusals and player updates. Each test drives a WalkerFixture: onWalkKey or requestStep queues a
 * step, takeRequests drains what was sent as (map direction, sequence) pairs, and ack, refuse,
 * playerUpdate, mobileMoved or deliver feed the server's side back in. tick and tickUntilAnimated
 * advance frames. The pending queue, the sequence counter, the resync flag and the world's player
 * and object store carry state from one call to the next, so the order of calls in each test
 * matters.
 */
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "walk_fixture.h"

namespace ks::move::test {
namespace {

// Joining the gtest fixture with WalkerFixture gives every TEST_F a fresh world, walker and
// recorders; tests that need several independent setups build their own WalkerFixture per case
// instead.
class WalkerTest : public ::testing::Test, public WalkerFixture {};

// Facing 7 already matches Up's map direction, so the first press is a move, not a turn. Each
// request's sequence is recorded so the wrap can be checked: after 255 the counter goes to 1, and
// 0 comes back only after a reset.
TEST_F(WalkerTest, UpSendsNorthWestAndSequencesRunZeroThenOneToTwoFiftyFiveThenOne) {
    w.player().facing = 7;
    ASSERT_TRUE(walker.onWalkKey(plat::key::Up, false));
    auto first = takeRequests();
    ASSERT_EQ(first.size(), 1u);
    // A request is the pair (map direction, sequence), and the first step after a reset carries
    // sequence 0.
    EXPECT_EQ(first[0], std::make_pair(7, 0));

    std::vector<int> sequences{0};
    ack(0);
    tickUntilAnimated();
    // Every step is acknowledged and fully animated before the next is asked for, so the queue
    // never holds more than one entry and all 300 requests must be accepted.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(walker.requestStep(0)) << i;
        auto r = takeRequests();
        ASSERT_EQ(r.size(), 1u);
        sequences.push_back(r[0].second);
        ack(uint8_t(r[0].second));
        tickUntilAnimated();
    }
    EXPECT_EQ(sequences[1], 1);
    EXPECT_EQ(sequences[255], 255);
    EXPECT_EQ(sequences[256], 1);  // 0 is used only once after a reset
    EXPECT_EQ(sequences[257], 2);
    EXPECT_EQ(walker.pendingCount(), 0);
    // 301 moves north-west from (100, 100), wrapping in the main world.
    EXPECT_EQ(w.player().x, (100 - 301 + 5120) % 5120);
    // Worked number: 301 steps from x 100 give (100 - 301 + 5120) % 5120 = 4919, and the walker's
    // centre must follow the same wrapped value.
    EXPECT_EQ(walker.centreX(), w.player().x);
}

// Screen directions run clockwise from up (0) in 45-degree steps around the centre (320, 240), and
// a pointer exactly on the centre falls back to 0. mapDirectionOf turns a screen direction into a
// map direction: screen 0 is map 7 and screen 2 is map 1.
TEST(ScreenDirection, PointerAroundTheCentre) {
    struct Case {
        int x, y, s;
    } cases[] = {{320, 100, 0}, {420, 140, 1}, {600, 240, 2}, {420, 340, 3}, {320, 400, 4},
                 {220, 340, 5}, {100, 240, 6}, {220, 140, 7}, {320, 240, 0}};
    for (const Case& c : cases) EXPECT_EQ(screenDirectionToward(c.x, c.y), c.s) << c.x << "," << c.y;
    EXPECT_EQ(mapDirectionOf(0), 7);
    EXPECT_EQ(mapDirectionOf(2), 1);
}

// A key whose direction differs from the facing first only turns the player, without moving. The
// turn is still sent as a request, with sequence 0, and the move that follows gets sequence 1.
TEST_F(WalkerTest, ANewDirectionTurnsFirstThenMoves) {
    w.player().facing = 2;
    walker.reset();
    ASSERT_TRUE(walker.onWalkKey(plat::key::Right, false));  // screen right is map direction 1
    walker.tick();
    EXPECT_EQ(w.player().facing, 1);
    EXPECT_EQ(w.player().x, 100);
    EXPECT_EQ(w.player().y, 100);
    ASSERT_TRUE(walker.onWalkKey(plat::key::Right, false));
    walker.tick();
    MovingPose pose = walker.pose(w.player());  // one frame into the step
    // Map direction 1 raises x by one and lowers y by one, so from (100, 100) the target is (101,
    // 99), while prevX still names the tile being left.
    EXPECT_EQ(pose.prevX, 100);
    EXPECT_EQ(pose.x, 101);
    EXPECT_EQ(pose.y, 99);
    EXPECT_EQ(pose.remaining, 3);
    EXPECT_EQ(w.player().motion.offsetX, 11);  // a quarter of 44 to the right
    // One frame already ran above, so the frames tickUntilAnimated reports plus one make up the
    // four walking frames of a tile.
    EXPECT_EQ(tickUntilAnimated() + 1, 4);  // walking: 4 frames a tile
    EXPECT_EQ(w.player().x, 101);
    EXPECT_EQ(w.player().y, 99);
    auto r = takeRequests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], std::make_pair(1, 0));
    EXPECT_EQ(r[1], std::make_pair(1, 1));
    // Finishing a step refreshes the host's view and scrolls it by one cell width of 44 pixels.
    EXPECT_GT(walkerHost.refreshes, 0);
    EXPECT_EQ(walkerHost.scrolledX, 44);  // one cell to the screen's right
}

TEST_F(WalkerTest, RepeatedKeysWaitForTheStepToBeAnimatedAndTheQueueHoldsFour) {
    w.player().facing = 1;
    // A repeated key is taken only once the previous step has finished animating; requestStep has
    // no such wait.
    ASSERT_TRUE(walker.onWalkKey(plat::key::Right, false));
    walker.onWalkKey(plat::key::Right, true);  // still animating: dropped
    EXPECT_EQ(walker.pendingCount(), 1);
    tickUntilAnimated();
    walker.onWalkKey(plat::key::Right, true);
    EXPECT_EQ(walker.pendingCount(), 2);
    // Two direct requests take the queue from two to four, the limit, so the next one is refused.
    EXPECT_TRUE(walker.requestStep(2));
    EXPECT_TRUE(walker.requestStep(2));
    EXPECT_FALSE(walker.requestStep(2));  // a fifth while four are pending
    EXPECT_EQ(takeRequests().size(), 4u);
}

TEST_F(WalkerTest, AcknowledgementsRemoveMarkOrResynchronise) {
    w.player().facing = 2;
    walker.reset();
    ASSERT_TRUE(walker.requestStep(3));  // east
    ASSERT_TRUE(walker.requestStep(3));
    tickUntilAnimated(4);  // the first is animated, the second not yet
    // performedIndex counts the pending steps already animated. Acknowledging the animated head
    // removes it, so both the count and the index fall by one.
    ASSERT_EQ(walker.performedIndex(), 1);
    ack(0);  // first and animated: removed
    EXPECT_EQ(walker.pendingCount(), 1);
    EXPECT_EQ(walker.performedIndex(), 0);
    EXPECT_EQ(walker.centreX(), 101);
    ack(1);  // not yet animated: marked, removed once animated
    EXPECT_TRUE(walker.pending(0).acknowledged);
    tickUntilAnimated();
    EXPECT_EQ(walker.pendingCount(), 0);
    EXPECT_EQ(w.player().x, 102);
    EXPECT_EQ(walker.centreX(), 102);

    // An animated step that is not the first: resync.
    walker.requestStep(3);
    walker.requestStep(3);
    tickUntilAnimated();
    ASSERT_EQ(walker.performedIndex(), 2);
    sink.sent.clear();
    ack(3);
    EXPECT_TRUE(walker.resyncing());
    EXPECT_EQ(walker.pendingCount(), 0);
    // Starting a resync sends the two-byte request recorded in the sink.
    EXPECT_EQ(sink.sent.back(), (std::vector<uint8_t>{0x22, 0x00}));
    // The player update ends this resync before the next case.
    playerUpdate(102, 100, 0, 2);

    // An acknowledgement nobody asked for: resync, and no walking until the
    // server puts the player somewhere.
    sink.sent.clear();
    // Sequence 77 matches no pending step.
    ack(77);
    ASSERT_EQ(sink.sent.size(), 1u);
    EXPECT_EQ(sink.sent[0], (std::vector<uint8_t>{0x22, 0x00}));
    EXPECT_TRUE(walker.resyncing());
    // During a resync every step request is refused. The player update that ends it also restarts
    // the sequence, so the first step after it goes out with sequence 0.
    EXPECT_FALSE(walker.requestStep(3));
    playerUpdate(150, 160, 5, 2);
    EXPECT_FALSE(walker.resyncing());
    EXPECT_EQ(walker.centreX(), 150);
    EXPECT_EQ(walker.centreZ(), 5);
    EXPECT_TRUE(walker.requestStep(3));
    EXPECT_EQ(takeRequests().back(), std::make_pair(2, 0));
}

// A movement notice for a serial the world does not know also starts a resync, and the next player
// update clears it.
TEST_F(WalkerTest, AnUnknownMobileBlocksWalkingUntilTheNextReset) {
    mobileMoved(0x77, 103, 100, 0, 2);
    EXPECT_TRUE(walker.resyncing());
    EXPECT_FALSE(walker.requestStep(3));
    playerUpdate(100, 100, 0, 2);
    EXPECT_TRUE(walker.requestStep(3));
}

// Worked number: after two animated steps to x 102, the refusal puts the player back at (100, 100)
// facing 0x86 & 7 = 6. It also clears the queue and restarts the sequence at 0.
TEST_F(WalkerTest, ARefusalPutsThePlayerBackAndRestartsTheSequence) {
    w.player().facing = 2;
    walker.reset();
    walker.requestStep(3);
    walker.requestStep(3);
    tickUntilAnimated();
    EXPECT_EQ(w.player().x, 102);
    int refreshes = walkerHost.refreshes;
    refuse(0, 100, 100, 0x86, 0);
    EXPECT_EQ(walkerHost.refreshes, refreshes + 1);  // another cell: the view around it is refreshed
    EXPECT_EQ(w.player().x, 100);
    EXPECT_EQ(w.player().y, 100);
    EXPECT_EQ(w.player().facing, 6);  // masked to 0..7
    EXPECT_EQ(walker.pendingCount(), 0);
    EXPECT_EQ(walker.nextSequence(), 0);
    EXPECT_EQ(walker.centreX(), 100);
    // The object store moves the player too: the cell (100, 100) holds exactly one object, and the
    // old cell (102, 100) has no list at all.
    EXPECT_EQ(w.objectsAt(100, 100)->size(), 1u);
    EXPECT_EQ(w.objectsAt(102, 100), nullptr);
    takeRequests();
    // Screen 7 maps to map direction 6, which is the restored facing, so this step is a move with
    // a restarted sequence.
    walker.requestStep(7);  // facing west now: a move, sequence 0 again
    EXPECT_EQ(takeRequests()[0], std::make_pair(6, 0));
}

// With waitForAck on, a sent step is not animated: six ticks leave x at 100, and only the
// acknowledgement lets the step play.
TEST_F(WalkerTest, WithTheServerFollowingAStepWaitsForItsAcknowledgement) {
    w.player().facing = 2;
    walker.reset();
    walker.setWaitForAck(true);
    walker.requestStep(3);
    for (int i = 0; i < 6; ++i) walker.tick();
    EXPECT_EQ(w.player().x, 100);
    ack(0);
    tickUntilAnimated();
    walker.tick();
    EXPECT_EQ(w.player().x, 101);
    EXPECT_EQ(walker.pendingCount(), 0);
}

TEST_F(WalkerTest, EnteringTheWorldResetsAndTheFollowNoticeHoldsSteps) {
    walker.requestStep(3);
    walker.requestStep(3);
    // Message 0x1B carries the entry position: serial 1, body 400, x 300, y 310, z 7 and direction
    // 2. Delivering it empties the queue, restarts the sequence and recentres the walker on the
    // new position.
    world::test::Msg enter(0x1B);
    enter.u32(1).u32(0).u16(400).u16(300).u16(310).u16(7).u8(2).u8(0).u32(0);
    enter.u16(0).u16(0).u16(5120).u16(4096);
    deliver(enter.bytes());
    EXPECT_EQ(walker.pendingCount(), 0);
    EXPECT_EQ(walker.nextSequence(), 0);
    EXPECT_EQ(walker.centreX(), 300);
    EXPECT_EQ(walker.centreZ(), 7);

    mobileMoved(5, 303, 310, 7, 2);
    // A 0x15 message naming serials 1 and 5 turns waitForAck on, and one with two zero serials
    // turns it off.
    world::test::Msg follow(0x15);
    follow.u32(1).u32(5);
    deliver(follow.bytes());
    EXPECT_TRUE(walker.waitForAck());
    world::test::Msg stop(0x15);
    stop.u32(0).u32(0);
    deliver(stop.bytes());
    EXPECT_FALSE(walker.waitForAck());
}

// A pointer outside the ellipse turns the step into a run. The direction goes out with 0x80 set,
// as 0x82, and the step takes two frames instead of four.
TEST_F(WalkerTest, FarPointerRunsAndRunningTakesTheRunFrames) {
    w.player().facing = 2;
    walker.reset();
    walkerHost.pointerX = 620;  // outside the ellipse around the centre
    walker.requestStep(3);
    EXPECT_EQ(takeRequests()[0], std::make_pair(0x82, 0));
    EXPECT_EQ(tickUntilAnimated(), 2);
    EXPECT_TRUE(w.player().running);
    walkerHost.pointerX = 400;
    walker.requestStep(3);
    // Back inside the ellipse, the same direction is sent without the run bit, with the next
    // sequence.
    EXPECT_EQ(takeRequests()[0], std::make_pair(0x02, 1));
    EXPECT_EQ(tickUntilAnimated(), 4);
}

TEST_F(WalkerTest, AStepDownThirtyIsSlowerAndHurts) {
    map.setZ(101, 100, -30);
    w.player().facing = 2;
    walker.reset();
    ASSERT_TRUE(walker.requestStep(3));
    // The fall is flagged when the step is requested, from the height of the target cell.
    EXPECT_TRUE(walker.pending(0).falling);
    // Worked number: a drop of 30 adds (30 / 11) * 2 = 2 * 2 = 4 frames to the four walking
    // frames, so the step takes 8.
    EXPECT_EQ(tickUntilAnimated(), 4 + (30 / 11) * 2);
    EXPECT_EQ(w.player().z, -30);
    ASSERT_EQ(walkerHost.overhead.size(), 1u);
    EXPECT_EQ(walkerHost.overhead[0], "ouch!");
    // Even body, the third of five, played centred: the server's sound path
    // (where mode 0 would change the ambient sound) is not taken.
    EXPECT_EQ(walkerHost.centredSounds, std::vector<uint16_t>{342});
    // rfind with position 0 tests for a prefix, so any event starting with "sound " fails here.
    for (const std::string& e : host.events) EXPECT_NE(e.rfind("sound ", 0), 0u) << e;

    // A ghost falls without a word.
    walkerHost.overhead.clear();
    map.setZ(102, 100, -60);
    // With graphic 402, the 60-unit drop to (102, 100) still happens but puts no text overhead.
    w.player().graphic = 402;
    ASSERT_TRUE(walker.requestStep(3));
    tickUntilAnimated();
    EXPECT_TRUE(walkerHost.overhead.empty());
}

TEST_F(WalkerTest, OtherMobilesPlayTheirQueuedMoves) {
    // The first notice places serial 5 at 103 and the player update makes it known. The two
    // notices after it queue a walk to 104 and a run to 105, and each tick plays one frame of the
    // head move.
    mobileMoved(5, 103, 100, 0, 2);
    playerUpdate(100, 100, 0, 2);
    auto* m = static_cast<world::CMobile*>(w.find(5));
    ASSERT_NE(m, nullptr);
    mobileMoved(5, 104, 100, 0, 2);
    mobileMoved(5, 105, 100, 0, 0x82);  // running
    EXPECT_EQ(m->steps.count, 2);
    walker.tick();
    EXPECT_EQ(m->x, 104);
    EXPECT_EQ(m->motion.remaining, 3);
    MovingPose pose = walker.pose(*m);
    EXPECT_EQ(pose.prevX, 103);
    EXPECT_EQ(pose.x, 104);
    EXPECT_EQ(pose.remaining, 3);
    EXPECT_EQ(pose.movesPerTile, 4);
    EXPECT_EQ(m->motion.offsetX, -16);  // pointing back west
    EXPECT_EQ(m->motion.offsetY, -16);
    // The tick that ends the walk to 104 also starts the queued two-frame run, so after three more
    // ticks one run frame remains.
    for (int i = 0; i < 3; ++i) walker.tick();
    EXPECT_EQ(m->x, 105);
    EXPECT_TRUE(m->running);
    EXPECT_EQ(m->motion.remaining, 1);  // run frames 2
    walker.tick();
    walker.tick();
    EXPECT_EQ(m->motion.remaining, 0);
    EXPECT_FALSE(m->moving);

    // Two cells away: placed there at once.
    mobileMoved(5, 107, 100, 0, 2);
    walker.tick();
    EXPECT_EQ(m->x, 107);
    EXPECT_EQ(m->motion.remaining, 0);
    EXPECT_EQ(m->facing, 2);
}

TEST_F(WalkerTest, IdleMobilesStartAnIdleActionNowAndThen) {
    mobileMoved(5, 103, 100, 0, 0x8A);  // facing masked to 2
    playerUpdate(100, 100, 0, 2);
    auto* m = static_cast<world::CMobile*>(w.find(5));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->facing, 2);
    // With randomValue 0, three seconds only mark the mobile idle. The action itself, recorded as
    // "anim 18", starts after thirteen more seconds, and never while an animation is still
    // running.
    walkerHost.randomValue = 0;
    host.now += 3000;
    walker.tick();
    EXPECT_TRUE(m->motion.idle);
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "anim 18"), 0);
    host.now += 13000;
    walker.tick();
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "anim 18"), 1);
    walker.tick();  // still animating: no second action
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "anim 18"), 1);
    for (int i = 0; i < 100 && m->animation.active; ++i) w.animations().tick();
    EXPECT_FALSE(m->animation.active);
    // With randomValue 1 and graphic 170 the action chosen is "anim 3"; randomValue 7 starts none,
    // so the last event stays the same.
    walkerHost.randomValue = 1;
    m->graphic = 170;
    walker.tick();
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "anim 3"), 1);
    walkerHost.randomValue = 7;  // most ticks do nothing
    walker.tick();
    EXPECT_EQ(host.events.back(), "anim 3");
}

// Frames per tile of zero are counted as one: each tick moves a queued mobile a whole tile, and
// the player's step animates in a single frame. Across several such moves the host shows its
// message box only once.
TEST_F(WalkerTest, NoFramesPerTileCountsAsOneAndIsReportedOnce) {
    speeds.walk = 0;
    speeds.run = 0;
    mobileMoved(5, 103, 100, 0, 2);
    playerUpdate(100, 100, 0, 2);
    auto* m = static_cast<world::CMobile*>(w.find(5));
    mobileMoved(5, 104, 100, 0, 2);
    mobileMoved(5, 105, 100, 0, 2);
    walker.tick();
    EXPECT_EQ(m->x, 104);
    walker.tick();
    EXPECT_EQ(m->x, 105);
    walker.requestStep(3);
    EXPECT_EQ(tickUntilAnimated(), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], std::make_pair(std::string("UpdateMovement:"), std::string("MovesPerTile()==0")));
}

TEST_F(WalkerTest, FollowingWalksAfterTheFollowedMobile) {
    mobileMoved(5, 102, 100, 0, 2);
    playerUpdate(100, 100, 0, 2);
    auto* m = static_cast<world::CMobile*>(w.find(5));
    walker.followClick(*m);
    EXPECT_EQ(walkerHost.overhead.back(), "Now following.");
    EXPECT_TRUE(w.player().following);
    mobileMoved(5, 106, 100, 0, 2);  // four cells away: a path is searched
    ASSERT_TRUE(walker.pathActive());
    EXPECT_EQ(walker.path().front().x, 100);
    // Each pass walks the next path step, acknowledges every request at once so the queue never
    // fills, and ticks. Forty passes bound the loop.
    for (int i = 0; i < 40 && walker.pathActive(); ++i) {
        walker.autoWalk();
        for (auto& r : takeRequests()) ack(uint8_t(r.second));
        walker.tick();
    }
    tickUntilAnimated();
    EXPECT_FALSE(walker.pathActive());
    // Arrival means within one cell on both axes of the followed mobile's last position.
    EXPECT_LE(std::max(std::abs(w.player().x - 106), std::abs(w.player().y - 100)), 1);

    // Walled in: no path within 100 nodes.
    for (int y = 95; y <= 105; ++y) map.addStatic(110, y, kWall, 0);
    for (int x = 110; x <= 120; ++x) map.addStatic(x, 95, kWall, 0), map.addStatic(x, 105, kWall, 0);
    for (int y = 95; y <= 105; ++y) map.addStatic(120, y, kWall, 0);
    mobileMoved(5, 107, 100, 0, 2);
    mobileMoved(5, 115, 100, 0, 2);
    EXPECT_FALSE(walker.pathActive());
    EXPECT_EQ(host.texts.back(), "Can't get there (follow)");

    walker.followClick(w.player());
    EXPECT_EQ(walkerHost.overhead.back(), "Stopped following.");
    EXPECT_FALSE(w.player().following);
    walker.followRequest(*m);
    // The follow request carries serials 1 and 5 as big-endian 32-bit values after its id byte.
    EXPECT_EQ(sink.sent.back(), (std::vector<uint8_t>{0x39, 0, 0, 0, 1, 0, 0, 0, 5}));
}

// Worked cases: an east step from 5119 lands on 0, a west step from 0 lands on 5119, and a south
// step from 4095 lands on 0. An item near the edge is moved into the player's new frame: in the
// west case x 1 becomes 1 + 5120 = 5121, while in the east and south cases it keeps its
// coordinates.
TEST_F(WalkerTest, CrossingTheMapEdgeShiftsEverythingWithThePlayer) {
    struct Case {
        const char* what;
        uint16_t fromX, fromY;
        int screen;             // the key's screen direction
        uint16_t toX, toY;      // where the player stands after the step
        uint16_t nearX, nearY;  // an item next to the edge, as the server names it
        uint16_t nearStoredX, nearStoredY;  // and where the store keeps it after the step
    } cases[] = {
        {"east", 5119, 100, 3, 0, 100, 1, 100, 1, 100},
        {"west", 0, 100, 7, 5119, 100, 1, 100, 5121, 100},
        {"south", 100, 4095, 5, 100, 0, 100, 2, 100, 2},
    };
    for (const Case& c : cases) {
        WalkerFixture f;
        // Each case uses a fresh fixture and faces the key's map direction, so the step is a move,
        // not a turn.
        f.playerUpdate(c.fromX, c.fromY, 0, uint8_t(mapDirectionOf(c.screen)));
        world::CItem* item =
            f.w.updateObject(world::ObjectUpdate{0x40000060, kCrate, 0, 1, c.nearX, c.nearY, 0, 0, 0, 0});
        ASSERT_NE(item, nullptr) << c.what;
        ASSERT_TRUE(f.walker.requestStep(c.screen)) << c.what;
        f.ack(0);
        f.tickUntilAnimated();
        EXPECT_EQ(f.w.player().x, c.toX) << c.what;
        EXPECT_EQ(f.w.player().y, c.toY) << c.what;
        EXPECT_EQ(item->x, c.nearStoredX) << c.what;
        EXPECT_EQ(item->y, c.nearStoredY) << c.what;
        ASSERT_NE(f.w.objectsAt(c.nearStoredX, c.nearStoredY), nullptr) << c.what;
        // Nothing near was let go as far away.
        f.walker.tick();
        EXPECT_EQ(f.w.find(0x40000060), item) << c.what;
    }
    // A refusal that puts the player back across the edge shifts everything too.
    WalkerFixture f;
    f.playerUpdate(0, 100, 0, 6);
    world::CItem* item = f.w.updateObject(world::ObjectUpdate{0x40000061, kCrate, 0, 1, 2, 100, 0, 0, 0, 0});
    ASSERT_NE(item, nullptr);
    // A refusal from x 0 back to 5119 shifts the item at x 2 by 5120, to 5122.
    f.refuse(0, 5119, 100, 6, 0);
    EXPECT_EQ(f.w.player().x, 5119);
    EXPECT_EQ(item->x, 5122);
    f.walker.tick();
    EXPECT_EQ(f.w.find(0x40000061), item);
    // Into the second region nothing wraps.
    f.refuse(0, 5500, 100, 6, 0);
    EXPECT_EQ(f.w.player().x, 5500);
}

TEST_F(WalkerTest, ThePlayersActionHoldsStepsOnlyWhileItCanEnd) {
    struct Case {
        const char* what;
        uint16_t frames, repeats;
        bool slotsTaken;  // twenty other mobiles animate without end
        bool holds;
    } cases[] = {
        {"ends", 5, 1, false, true},
        {"repeats without end", 5, 0, false, false},
        {"no frames", 0, 1, false, false},
        {"no free slot", 5, 1, true, false},
    };
    for (const Case& c : cases) {
        WalkerFixture f;
        // animate sends a 0x6E action for serial s with action 12 and the given frame and repeat
        // counts; in these cases zero repeats means an endless animation.
        auto animate = [&](Serial s, uint16_t frames, uint16_t repeats) {
            world::test::Msg m(0x6E);
            m.u32(s).u16(12).u16(frames).u16(repeats).u8(0).u8(0).u8(0);
            f.deliver(m.bytes());
        };
        if (c.slotsTaken) {
            // Twenty mobiles, serials 10 to 29, stand at x 90 to 109 and each animates endlessly,
            // which leaves no slot for the player's action.
            for (Serial s = 10; s < 30; ++s) f.mobileMoved(s, uint16_t(80 + s), 110, 0, 2);
            f.playerUpdate(100, 100, 0, 2);
            for (Serial s = 10; s < 30; ++s) animate(s, 3, 0);
        }
        f.w.player().facing = 2;
        f.walker.reset();
        animate(1, c.frames, c.repeats);
        // Only an action that can end holds the step: requestStep refuses it until the animations
        // have ticked down, and then it is sent.
        EXPECT_EQ(f.walker.requestStep(3), !c.holds) << c.what;
        for (int i = 0; i < 100 && f.w.player().animation.active && c.holds; ++i) f.w.animations().tick();
        EXPECT_TRUE(f.walker.requestStep(3)) << c.what;
        EXPECT_FALSE(f.takeRequests().empty()) << c.what;
    }
}

TEST_F(WalkerTest, OnlyEveryNineteenthServerPathRequestRuns) {
    auto request = [&] {
        world::test::Msg m(0x38);
        m.u16(105).u16(100).u16(0);
        deliver(m.bytes());
    };
    // Eighteen 0x38 path requests to (105, 100, 0) are ignored. The nineteenth starts the search
    // and echoes the target overhead.
    for (int i = 0; i < 18; ++i) request();
    EXPECT_FALSE(walker.pathActive());
    request();
    EXPECT_TRUE(walker.pathActive());
    EXPECT_EQ(walkerHost.overhead.front(), "105 100 0");
    EXPECT_EQ(walkerHost.overhead.back(), "Pathfinding to 105, 100, 0.");
}

}  // namespace
}  // namespace ks::move::test
