#include <atomic>
#include <thread>

#include "shell_fixture.h"

namespace ks::test {
namespace {

using MainLoopTest = ShellTest;

TEST_F(MainLoopTest, TickEvery50msAndWorldUpdateAfter75ms) {
    install();
    startOrFail();
    std::vector<uint32_t> updates;
    app->worldSteps().movement = [&] { updates.push_back(backend.clock().ticks()); };
    uint32_t start = backend.clock().ticks();
    runFor(1000);
    ASSERT_GE(updates.size(), 2u);
    // Ticks come every 50 ms and the world update needs more than 75 ms since the
    // last one, so it runs on every second tick: every 100 ms.
    for (size_t i = 1; i < updates.size(); ++i) EXPECT_EQ(updates[i] - updates[i - 1], 100u);
    EXPECT_NEAR(static_cast<double>(updates.size()), 10.0, 1.0);
    EXPECT_GT(connection.polls, 0);
    (void)start;
}

TEST_F(MainLoopTest, RequestedAnimationsStepOnTheWorldUpdateUntilTheyEnd) {
    install();
    startOrFail();
    world::CPlayer& player = app->world().world().player();
    world::AnimationRequest a;
    a.action = 12;
    a.frameCount = 5;
    a.repeatCount = 1;
    app->world().world().animations().start(player, a);
    ASSERT_TRUE(player.animation.active);
    runFor(500);
    EXPECT_GT(player.animation.frame, 0);
    runFor(2000);
    EXPECT_FALSE(player.animation.active);
}

TEST_F(MainLoopTest, WorldUpdateStepsRunInOrderAndDraw) {
    install();
    startOrFail();
    std::vector<std::string> order;
    auto& s = app->worldSteps();
    s.autoWalk = [&] { order.push_back("walk"); };
    s.music = [&] { order.push_back("music"); };
    s.sound = [&] { order.push_back("sound"); };
    s.windowUnderCursor = [&] { order.push_back("hover"); };
    s.movement = [&] { order.push_back("move"); };
    s.ageOverheadTexts = [&] { order.push_back("age"); };
    s.weather = [&] { order.push_back("weather"); };
    s.updateWindows = [&] { order.push_back("windows"); };
    s.animations = [&] { order.push_back("animate"); };
    s.draw = [&](ScreenBuffer& screen) {
        order.push_back("draw");
        screen.fill(0x7C00);
        return true;
    };
    backend.advance(2000);
    app->gameTick(false);
    EXPECT_EQ(order, (std::vector<std::string>{"walk", "music", "sound", "hover", "move", "age", "weather", "windows",
                                               "animate", "draw"}));
    EXPECT_EQ(window().lastFrame()[0], 0x7C00);

    // Too soon for another update; a skipped draw skips only the drawing.
    order.clear();
    app->gameTick(false);
    EXPECT_TRUE(order.empty());
    backend.advance(76);
    app->gameTick(true);
    EXPECT_EQ(order.back(), "windows");

    // A frame in which nothing changed is not presented again.
    uint64_t frames = window().framesPresented();
    s.draw = [](ScreenBuffer&) { return false; };
    backend.advance(76);
    app->gameTick(false);
    EXPECT_EQ(window().framesPresented(), frames);
}

// Between ticks the loop waits for input or the server's socket until the next
// tick is due, instead of looking again every few milliseconds.
TEST_F(MainLoopTest, IdlePassWaitsForTheSocketUntilTheNextTick) {
    install();
    startOrFail();
    connection.waitOn = plat::IoWait{42, true};
    ASSERT_TRUE(app->pass());  // the tick just ran at start: 50 ms to go
    ASSERT_TRUE(window().lastWait());
    EXPECT_EQ(window().lastWait()->timeoutMs, 50u);
    ASSERT_TRUE(window().lastWait()->socket);
    EXPECT_EQ(window().lastWait()->socket->fd, 42);
    EXPECT_TRUE(window().lastWait()->socket->write);

    backend.advance(30);
    connection.waitOn.reset();  // no socket: input and time only
    int polls = connection.polls;
    ASSERT_TRUE(app->pass());
    EXPECT_EQ(connection.polls, polls + 1);  // the network is still polled once a pass
    EXPECT_EQ(window().lastWait()->timeoutMs, 20u);
    EXPECT_FALSE(window().lastWait()->socket);
}

TEST_F(MainLoopTest, GameClockAdvancesOnceASecond) {
    install();
    startOrFail();
    state.gameClock = {23, 59, 19};
    backend.advance(1000);
    app->gameTick(false);
    EXPECT_EQ(state.gameClock.hours, 0);
    EXPECT_EQ(state.gameClock.minutes, 0);
    EXPECT_EQ(state.gameClock.subMinute, 0);
    backend.advance(500);
    app->gameTick(false);  // a world update, but not a second yet
    EXPECT_EQ(state.gameClock.subMinute, 0);
    backend.advance(500);
    app->gameTick(false);
    EXPECT_EQ(state.gameClock.subMinute, 1);
}

TEST_F(MainLoopTest, KeepAliveEvery361TicksOnlyInWorld) {
    install();
    startOrFail();
    for (int i = 0; i < 1000; ++i) app->gameTick(true);
    EXPECT_EQ(connection.count(0x73), 0);
    state.inWorld = true;
    for (int i = 0; i < 360; ++i) app->gameTick(true);
    EXPECT_EQ(connection.count(0x73), 0);
    app->gameTick(true);
    ASSERT_EQ(connection.count(0x73), 1);
    EXPECT_EQ(connection.sent.back(), (std::vector<uint8_t>{0x73, 0x00}));
    for (int i = 0; i < 361; ++i) app->gameTick(true);
    EXPECT_EQ(connection.count(0x73), 2);
    state.inWorld = false;  // a new connection target was chosen
    for (int i = 0; i < 1000; ++i) app->gameTick(true);
    EXPECT_EQ(connection.count(0x73), 2);
}

TEST_F(MainLoopTest, CloseRequestEndsTheLoop) {
    install();
    startOrFail();
    app->command(40001);  // File, Exit
    runFor(5);
    EXPECT_TRUE(app->quitRequested());
    EXPECT_TRUE(state.quiet);
    EXPECT_EQ(app->shutdown(), 0);
}

TEST_F(MainLoopTest, CursorTimerSkipsWhileTheTimerLockIsTaken) {
    install();
    startOrFail();
    int ticks = 0;
    app->cursorTick = [&] { ++ticks; };
    backend.advance(100);
    EXPECT_EQ(ticks, 4);
    state.timerLock.enter(backend.clock());
    backend.advance(100);
    EXPECT_EQ(ticks, 4);
    state.timerLock.leave();
    backend.advance(50);
    EXPECT_EQ(ticks, 6);
}

TEST_F(MainLoopTest, SlowMouseHasNoCursorTimer) {
    install("ShowIntroAnim=no\r\nMouse=slow\r\n");
    startOrFail();
    EXPECT_FALSE(app->cursorTimerRunning());
}

// On a real thread: the cursor tick takes the present lock, and stopping the
// timer while a frame holds that lock must neither deadlock nor leave a tick running.
TEST(CursorThreadTest, StoppingNeverDeadlocksWithThePresentLock) {
    plat::HeadlessBackend real(plat::HeadlessBackend::ClockKind::Real);
    CGameState state;
    state.settings.showIntroAnim = false;
    // A full installation: nothing is looked up (or made) in the working folder.
    state.installDir = sharedData().string() + "/";
    ClientApp app(real, state);
    std::atomic<int> ticks{0};
    app.cursorTick = [&] {
        std::lock_guard<std::mutex> lock(app.presentLock());
        ++ticks;
    };
    int code = 0;
    ASSERT_TRUE(app.start(code));
    while (ticks < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::thread presenter([&] {
        for (int i = 0; i < 50; ++i) {
            std::lock_guard<std::mutex> lock(app.presentLock());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_EQ(app.shutdown(), 0);
    presenter.join();
    int after = ticks;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(ticks, after);
}

}  // namespace
}  // namespace ks::test
