// The world view's mouse: click timing, the actions of single and double
// clicks and drags, target answers and walking with the right button.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "windows_fixture.h"

namespace ks::windows::test {
namespace {

// kPlayer is the fixture's own player, which lets a double-click on oneself be told from one on
// another mobile.
constexpr Serial kItem = 0x40000010, kMobile = 5, kPlayer = WindowsFixture::kPlayer;
constexpr Graphic kItemGraphic = 0x0F00, kStaticGraphic = 0x0F10;
// Where each thing is on the screen; bare ground fills the rest.
constexpr ClipRect kItemSpot{100, 100, 140, 140}, kMobileSpot{200, 100, 240, 140}, kPlayerSpot{300, 100, 340, 140},
    kStaticSpot{400, 100, 440, 140};
// Each click point lies 10 pixels inside the top-left corner of its spot. The ground point 500,300
// lies in none of the four, so only the whole-screen land spot covers it.
constexpr int kItemX = 110, kItemY = 110, kMobileX = 210, kMobileY = 110, kSelfX = 310, kSelfY = 110,
              kStaticX = 410, kStaticY = 110, kGroundX = 500, kGroundY = 300;
// The land cell that the whole-screen spot stands for, and the cell a ground target answer must
// carry.
constexpr uint16_t kGroundCellX = 103, kGroundCellY = 100;
// The cursor id of the server's target requests, echoed in each target response.
constexpr uint32_t kCursor = 77;

// The item, a mobile, the player, a static and bare ground under the mouse.
void populate(WindowsFixture& f) {
    // The item lies at 101,100, the mobile at 102,100 and the static at 100,101, z 0. The ground
    // spot spans the screen and is registered last. The sessions expect points inside the smaller
    // spots to find their own objects.
    f.item(kItem, kItemGraphic, 101, 100);
    f.mobile(kMobile, 102, 100);
    world::CWorldObject* st = f.w.createStatic(kStaticGraphic, 0);
    f.w.place(*st, 100, 101, 0);
    f.spot(kItemSpot, kItem);
    f.spot(kMobileSpot, kMobile);
    f.spot(kPlayerSpot, kPlayer);
    f.spot(kStaticSpot, *st);
    f.spot({-1000, -1000, 2000, 2000}, f.land(kGroundCellX, kGroundCellY));
}

class MapGumpTest : public ::testing::Test, public WindowsFixture {
protected:
    void SetUp() override { populate(*this); }
    // The step requests sent since the last call.
    int takeSteps() {
        int n = 0;
        // Only three-byte messages with first byte 0x02 count, so other traffic such as looks or
        // queries does not change the count.
        for (const auto& m : takeSent()) n += m.size() == 3 && m[0] == 0x02;
        return n;
    }
};

// One step of a scripted mouse session.
struct Step {
    // Move only sets the pointer; the world view sees it at the next Tick. Wait advances the clock
    // without ticking.
    enum Kind { Press, Release, Move, Wait, Tick, RightPress, RightRelease, Sent } kind;
    // Fields that are not set stay 0, so tick() carries no values.
    int a = 0, b = 0;  // the point, the milliseconds, or the count of messages sent so far
};
Step press(int x, int y) { return {Step::Press, x, y}; }
Step release(int x, int y) { return {Step::Release, x, y}; }
Step moveTo(int x, int y) { return {Step::Move, x, y}; }
Step wait(int ms) { return {Step::Wait, ms}; }
Step tick() { return {Step::Tick}; }
Step rightPress(int x, int y) { return {Step::RightPress, x, y}; }
Step rightRelease(int x, int y) { return {Step::RightRelease, x, y}; }
Step sentSoFar(int n) { return {Step::Sent, n}; }
// A click: press and release at one point.
std::vector<Step> click(int x, int y) { return {press(x, y), release(x, y)}; }

// Concatenates the pieces in order, so sessions can be built from clicks followed by waits and
// ticks.
std::vector<Step> join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// arrange runs after populate and before the steps. expected is compared with every message sent.
// check may be empty and runs last.
struct Session {
    const char* what;
    std::function<void(WindowsFixture&)> arrange;
    std::vector<Step> steps;
    std::vector<CMessage> expected;
    std::function<void(WindowsFixture&)> check;
};

// From the sessions below, the double-click time is 500 ms. At 500 ms a single click has sent
// nothing; at 501 the look goes out. Holding for 501 ms lifts the item. A move of 5 along one axis
// starts a drag, but 4 across and 4 up does not, so each axis is judged alone.
TEST(MapGumpSessionTest, LeftButton) {
    // The item is made with its default amount, and the pick-up asks for 1.
    const uint16_t liftedAmount = 1;
    auto none = [](WindowsFixture&) {};
    const Session sessions[] = {
        {"two presses on an item: one use and no look", none,
         join({click(kItemX, kItemY), click(kItemX, kItemY), {wait(600), tick()}}), {buildUseObject(kItem)}},
        {"a second press counts wherever it lands", none,
         join({click(kItemX, kItemY), click(kGroundX, kGroundY), {wait(600), tick()}}), {buildUseObject(kItem)}},
        {"a single click looks only after the double-click time", none,
         join({click(kItemX, kItemY), {wait(500), tick(), sentSoFar(0), wait(1), tick()}}),
         {buildLookAtObject(kItem)}},
        {"moving 5 pixels picks the item up at once", none,
         {press(kItemX, kItemY), moveTo(kItemX + 5, kItemY), tick()}, {buildPickUpItem(kItem, liftedAmount)},
         [](WindowsFixture& f) {
             // A successful lift leaves the item held and gives its drag window the mouse.
             EXPECT_TRUE(f.w.held.holding);
             ui::CGump* drag = f.gumps.find(f.w.held.dragWindow);
             ASSERT_NE(drag, nullptr);
             EXPECT_EQ(f.gumps.captured(), drag);
         }},
        {"moving 4 pixels does not", none, {press(kItemX, kItemY), moveTo(kItemX + 4, kItemY - 4), tick()}, {}},
        {"holding past the double-click time picks up", none, {press(kItemX, kItemY), wait(501), tick()},
         {buildPickUpItem(kItem, liftedAmount)}},
        {"an item already held is not lifted again", [](WindowsFixture& f) { f.w.held.holding = true; },
         {press(kItemX, kItemY), moveTo(kItemX + 10, kItemY), tick()}, {}},
        {"dragging a mobile pulls its bar and asks for its status", none,
         {press(kMobileX, kMobileY), moveTo(kMobileX + 10, kMobileY), tick()}, {buildQueryRequest(4, kMobile)},
         [](WindowsFixture& f) {
             // Dragging a mobile opens its status bar under the pointer, grabbed at half of
             // alternateWidth. The bar gets the mouse capture.
             CStatusBarGump* bar = findStatusBar(f.gumps, kMobile);
             ASSERT_NE(bar, nullptr);
             EXPECT_EQ(f.gumps.captured(), bar);
             EXPECT_EQ(bar->grabX, bar->alternateWidth / 2);
             // The bar has the release; the world view forgot the press.
             EXPECT_FALSE(f.mapWindow->clicks().dragging());
             EXPECT_FALSE(f.mapWindow->clicks().held());
         }},
        {"a ghost lifts nothing and pulls no bar", [](WindowsFixture& f) { f.w.player().graphic = 402; },
         join({{press(kItemX, kItemY), moveTo(kItemX + 10, kItemY), tick(), release(kItemX + 10, kItemY)},
               {press(kMobileX, kMobileY), moveTo(kMobileX + 10, kMobileY), tick(), release(kMobileX, kMobileY)}}),
         {},
         [](WindowsFixture& f) {
             // With graphic 402 the player lifts nothing and opens no bar.
             EXPECT_EQ(findStatusBar(f.gumps, kMobile), nullptr);
             EXPECT_FALSE(f.w.held.holding);
         }},
        {"double click on a mobile in peace uses it", none, join({click(kMobileX, kMobileY), click(kMobileX, kMobileY)}),
         {buildUseObject(kMobile)}},
        {"double click on a mobile in war attacks it", [](WindowsFixture& f) { f.w.player().warMode = true; },
         join({click(kMobileX, kMobileY), click(kMobileX, kMobileY)}), {buildAttackRequest(kMobile)}},
        {"double click on oneself in war opens", [](WindowsFixture& f) { f.w.player().warMode = true; },
         join({click(kSelfX, kSelfY), click(kSelfX, kSelfY)}), {buildUseObject(kPlayer)}},
        {"Alt + double click on a mobile asks to follow", [](WindowsFixture& f) { f.alt = true; },
         join({click(kMobileX, kMobileY), click(kMobileX, kMobileY)}), {buildFollowRequest(kPlayer, kMobile)}},
        {"Alt + Control + double click uses", [](WindowsFixture& f) { f.alt = f.ctrl = true; },
         join({click(kMobileX, kMobileY), click(kMobileX, kMobileY)}), {buildUseObject(kMobile)}},
        {"Alt + click on a mobile follows it", [](WindowsFixture& f) { f.alt = true; },
         join({click(kMobileX, kMobileY), {wait(501), tick()}}), {},
         [](WindowsFixture& f) {
             // Following shows the overhead text, not a server message.
             EXPECT_TRUE(f.w.player().following);
             EXPECT_EQ(f.walkerHost.overhead, std::vector<std::string>{"Now following."});
         }},
        {"a static is looked at without asking the server", none, join({click(kStaticX, kStaticY), {wait(501), tick()}}),
         {},
         [](WindowsFixture& f) {
             // The look at a static puts text on the static at 100,101 and sends nothing.
             ASSERT_FALSE(f.w.objectsAt(100, 101)->empty());
             EXPECT_FALSE(f.w.objectsAt(100, 101)->front()->texts.empty());
         }},
        {"bare ground is not looked at", none, join({click(kGroundX, kGroundY), {wait(501), tick()}}), {}},
        {"target kind 1 on bare ground answers with the cell",
         [](WindowsFixture& f) { f.target.serverRequest(1, kCursor, f.sink); },
         join({click(kGroundX, kGroundY), {wait(501), tick()}}),
         {buildTargetResponse(1, kCursor, 0, kGroundCellX, kGroundCellY, 0, 0)},
         [](WindowsFixture& f) { EXPECT_FALSE(f.target.on()); }},
        {"target kind 0 on bare ground finds nothing and stays armed",
         [](WindowsFixture& f) { f.target.serverRequest(0, kCursor, f.sink); },
         join({click(kGroundX, kGroundY), {wait(501), tick()}}), {},
         [](WindowsFixture& f) { EXPECT_TRUE(f.target.on()); }},
        {"target on an item answers with its serial",
         [](WindowsFixture& f) { f.target.serverRequest(0, kCursor, f.sink); },
         join({click(kItemX, kItemY), {wait(501), tick()}}),
         {buildTargetResponse(0, kCursor, kItem, 101, 100, 0, kItemGraphic)}},
        {"target on a static answers kind 1 with its graphic",
         [](WindowsFixture& f) { f.target.serverRequest(0, kCursor, f.sink); },
         join({click(kStaticX, kStaticY), {wait(501), tick()}}),
         {buildTargetResponse(1, kCursor, 0, 100, 101, 0, kStaticGraphic)}},
        {"no double click in target mode", [](WindowsFixture& f) { f.target.serverRequest(0, kCursor, f.sink); },
         join({click(kItemX, kItemY), click(kItemX, kItemY), {wait(600), tick()}}), {},
         [](WindowsFixture& f) { EXPECT_TRUE(f.target.on()); }},
    };
    // Each session gets a new fixture, so held items, war mode, modifier keys and armed targets
    // cannot carry over.
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.what);
        WindowsFixture f;
        populate(f);
        s.arrange(f);
        for (const Step& step : s.steps) {
            switch (step.kind) {
            case Step::Press: f.press(step.a, step.b); break;
            case Step::Release: f.release(step.a, step.b); break;
            case Step::Move: f.mouseX = step.a, f.mouseY = step.b; break;
            case Step::Wait: f.now += uint32_t(step.a); break;
            case Step::Tick: f.tick(); break;
            case Step::RightPress: f.rightPress(step.a, step.b); break;
            case Step::RightRelease: f.rightRelease(step.a, step.b); break;
            // ASSERT_EQ returns from the whole test function, so a wrong count also ends all the
            // sessions after it.
            case Step::Sent: ASSERT_EQ(f.sink.sent.size(), size_t(step.a)); break;
            }
        }
        std::vector<std::vector<uint8_t>> expected;
        for (const CMessage& m : s.expected) expected.push_back(bytesOf(m));
        // takeSent yields every message since the fixture started, compared byte for byte.
        EXPECT_EQ(f.takeSent(), expected);
        if (s.check) s.check(f);
    }
}

// Two right clicks at one point make a path to ground cell 103 rather than a single step. Nothing
// is sent, and the mouse is free afterwards.
TEST_F(MapGumpTest, TwoRightClicksStartAPathAndNoStep) {
    rightPress(kGroundX, kGroundY);
    rightRelease(kGroundX, kGroundY);
    rightPress(kGroundX, kGroundY);
    rightRelease(kGroundX, kGroundY);
    tick();
    tick();
    EXPECT_TRUE(walker.pathActive());
    EXPECT_EQ(walker.path().back().x, kGroundCellX);
    EXPECT_EQ(takeSteps(), 0);
    EXPECT_EQ(gumps.captured(), nullptr);
}

// The step goes out at the tick after the click, not at the release. Once 600 ms pass, no second
// step follows, no path starts and the right-click state is back to 0.
TEST_F(MapGumpTest, ASingleRightClickStepsOnceAtTheNextTick) {
    rightPress(kGroundX, kGroundY);
    rightRelease(kGroundX, kGroundY);
    EXPECT_EQ(takeSteps(), 0);
    tick();
    EXPECT_EQ(takeSteps(), 1);
    now += 600;
    tick();
    EXPECT_EQ(takeSteps(), 0);
    EXPECT_FALSE(walker.pathActive());
    EXPECT_EQ(mapWindow->rightClickState(), 0);
}

// Each tick sends at most one step. The next step waits until the walker has performed every
// pending one, which the loop forces by ticking the walker.
TEST_F(MapGumpTest, HoldingTheRightButtonStepsEveryTickTowardThePointer) {
    rightPress(kGroundX, kGroundY);
    tick();
    EXPECT_EQ(takeSteps(), 1);
    // The step waits until the last one was shown.
    tick();
    EXPECT_EQ(takeSteps(), 0);
    while (walker.performedIndex() < walker.pendingCount()) walker.tick();
    tick();
    EXPECT_EQ(takeSteps(), 1);
    // Moving away from the press point ends the chance of a double right-click.
    mouseX = kGroundX + 5;
    tick();
    EXPECT_EQ(mapWindow->rightClickState(), 0);
}

TEST_F(MapGumpTest, ReleasingTheRightButtonAlwaysLetsGoOfTheMouse) {
    // A step still being shown keeps the step pending, but not the capture.
    ASSERT_TRUE(walker.requestStep(4));
    takeSent();
    now += 600;
    rightPress(kGroundX, kGroundY);
    EXPECT_EQ(gumps.captured(), mapWindow);
    rightRelease(kGroundX, kGroundY);
    EXPECT_EQ(gumps.captured(), nullptr);
    EXPECT_TRUE(mapWindow->walkPending());
    EXPECT_EQ(takeSteps(), 0);
}

// The picker finds the whole-screen spot at 700,300, but links.pick refuses points outside the
// view. x 700, x -1 and y 480 give nothing, while 639,479 still picks, so the view spans 0 to 639
// by 0 to 479.
TEST_F(MapGumpTest, PointsOutsideTheViewPickNothing) {
    ASSERT_NE(picker.objectAt(700, 300, true), nullptr);
    EXPECT_EQ(links.pick(700, 300, true), nullptr);
    EXPECT_EQ(links.pick(-1, 300, true), nullptr);
    EXPECT_EQ(links.pick(300, 480, true), nullptr);
    EXPECT_NE(links.pick(639, 479, true), nullptr);
}

// The pointer changes at the tick after the request, not at the request itself. Leaving for
// another window keeps it.
TEST_F(MapGumpTest, TargetModeShowsTheTargetPointer) {
    mouseX = kGroundX, mouseY = kGroundY;
    tick();
    EXPECT_EQ(pointer, kPointerAutomatic);
    target.serverRequest(1, kCursor, sink);
    tick();
    EXPECT_EQ(pointer, kPointerTarget);
    // Leaving for another window keeps it.
    mapWindow->OnMouseLeave();
    EXPECT_EQ(pointer, kPointerTarget);
    // lastPointer still reports the last point over the view, 500,300.
    int x = 0, y = 0;
    mapWindow->lastPointer(x, y);
    EXPECT_EQ(x, kGroundX);
    EXPECT_EQ(y, kGroundY);
}

// The window target runs its callback once, with the mobile's pick, after the 501 ms single-click
// delay, and then disarms.
TEST_F(MapGumpTest, AWindowTargetRunsOnceWithThePickAndEnds) {
    std::vector<ui::TargetPick> picks;
    uint32_t token = target.armForWindow([&](const ui::TargetPick& p) { picks.push_back(p); });
    press(kMobileX, kMobileY);
    release(kMobileX, kMobileY);
    now += 501;
    tick();
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_TRUE(picks[0].isMobile);
    EXPECT_EQ(picks[0].serial, kMobile);
    EXPECT_FALSE(target.on());
    // Disarming a finished action leaves a newer one armed.
    target.serverRequest(0, kCursor, sink);
    // The token belongs to the finished window target, so disarming with it leaves the newer
    // server request armed.
    target.disarm(token);
    EXPECT_TRUE(target.on());
}

// A kind 2 scroll target on an item sends nothing but still ends. Kind 1 on the mobile sends a
// text command. Its text holds the scroll serial 0x40000100 in decimal, 1073742080, followed by
// the mobile's cell 102 100 0.
TEST_F(MapGumpTest, ScrollTargetsSendTheirCommand) {
    target.scrollRequest(2, 0x40000100, sink);
    press(kItemX, kItemY);  // not a mobile: nothing sent, but done
    release(kItemX, kItemY);
    now += 501;
    tick();
    EXPECT_FALSE(target.on());
    EXPECT_TRUE(takeSent().empty());
    target.scrollRequest(1, 0x40000100, sink);
    press(kMobileX, kMobileY);
    release(kMobileX, kMobileY);
    now += 501;
    tick();
    EXPECT_EQ(takeSent(), std::vector<std::vector<uint8_t>>{bytesOf(buildTextCommand(0x2F, "1073742080 102 100 0"))});
}

}  // namespace
}  // namespace ks::windows::test

namespace ks::windows::test {
namespace {

// Counts its hover ticks.
class CountingGump : public ui::CGump {
public:
    // The only frame is filled with nonzero pixels so presses inside the 100 x 100 square at the
    // origin land on it.
    CountingGump() : CGump(0, 0, 1, 100, 100) { frames[0].pixels.assign(frames[0].pixels.size(), 1); }
    void OnHoverTick() override { ++ticks; }
    int ticks = 0;
};

// A press at 10,10 gives the gump the mouse, and each tick counts one hover. At x 300, outside its
// 100-pixel width, it still counts, because it holds the capture.
TEST(HoverTickTest, OnceATickForTheCapturedWindowUnderThePointer) {
    WindowsFixture f;
    auto* g = f.gumps.create<CountingGump>(nullptr);
    f.press(10, 10);
    ASSERT_EQ(f.gumps.captured(), g);
    f.tick();
    EXPECT_EQ(g->ticks, 1);
    // Away from it, it still has the mouse and its tick.
    f.mouseX = 300;
    f.tick();
    EXPECT_EQ(g->ticks, 2);
}

}  // namespace
}  // namespace ks::windows::test
