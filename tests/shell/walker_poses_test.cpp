// The camera and the poses the world view draws with follow the walker: the
// player stays at the screen's centre through a step, and the camera moves
// exactly as far as the walker scrolls the picture.

#include <gtest/gtest.h>

#include "render/mobile_draw.h"
#include "shell/walker_poses.h"
#include "walk_fixture.h"

namespace ks {
namespace {

class WalkerPosesTest : public ::testing::Test, public move::test::WalkerFixture {};

TEST_F(WalkerPosesTest, ThePlayerStaysCentredAndTheCameraMovesAsTheViewScrolls) {
    WalkerPoses poses(walker, walk);
    auto screenOfPlayer = [&](int& sx, int& sy, int& camX, int& camY) {
        poses.camera(w.player(), camX, camY);
        render::WorldPoint a = render::mobileAnchor(w.player(), poses.pose(w.player()));
        sx = a.x - camX, sy = a.y - camY;
    };
    int sx = 0, sy = 0, camX0 = 0, camY0 = 0;
    screenOfPlayer(sx, sy, camX0, camY0);
    EXPECT_EQ(sx, 320);
    EXPECT_EQ(sy, 237);
    walker.requestStep(3);  // screen down-right: map east, a turn first
    tickUntilAnimated();
    walker.requestStep(3);
    for (int frame = 0; frame < 4; ++frame) {
        walker.tick();
        int camX = 0, camY = 0;
        screenOfPlayer(sx, sy, camX, camY);
        EXPECT_EQ(sx, 320) << frame;
        EXPECT_EQ(sy, 237) << frame;
        // The walker scrolled by the player's move; the camera moved with it.
        EXPECT_EQ(camX - camX0, walkerHost.scrolledX) << frame;
        EXPECT_EQ(camY - camY0, walkerHost.scrolledY) << frame;
        EXPECT_EQ(poses.pose(w.player()).midStep, frame < 3) << frame;
    }
    EXPECT_EQ(w.player().x, 101);
}

TEST_F(WalkerPosesTest, AnotherMobileIsDrawnBackTowardTheCellItLeft) {
    WalkerPoses poses(walker, walk);
    mobileMoved(0x50, 105, 100, 0, 2);
    mobileMoved(0x50, 106, 100, 0, 2);  // one step east
    walker.tick();
    walker.tick();
    auto* m = static_cast<world::CMobile*>(w.find(0x50));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->x, 106);
    render::MobilePose p = poses.pose(*m);
    EXPECT_TRUE(p.midStep);
    // East is down-right on screen: the picture lags up-left of the new cell.
    render::WorldPoint a = render::mobileAnchor(*m, p);
    EXPECT_LT(a.x, render::worldPixelX(106, 100) + 1);
    EXPECT_LT(a.y, (106 + 100) * 22 + 20);
}

}  // namespace
}  // namespace ks
