// The mouse on the world view through the client program's own parts, against
// the local server: looking, carrying an item onto the player, walking with
// the right button and walking to a spot by a double right-click.
#include <functional>
#include <string>
#include <vector>

#include "client_server_fixture.h"
#include "net/message_ids.h"
#include "windows/drag_gump.h"
#include "windows/status_bar_gump.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

namespace ks::test {
namespace {

namespace L = wb::layout;
// Upper bound on the passes each runUntil wait may take, so a condition that never comes true ends
// in a failed assertion instead of a test that hangs.
constexpr int kPasses = 6000;
// Values for plat::Event::button; moveTo sends 0 for motion, the same value as kLeft, because a
// move carries no button.
constexpr int kLeft = 0, kRight = 1;

// Fixture for client and local server with the shared data; SetUp waits until both sides agree the
// player is in the world, then forgets the login traffic so each test sees only what its own input
// caused.
class MouseE2eTest : public ClientServerTest {
protected:
    void adjustServer(server::ServerOptions& options) override {
        options.dataDir = sharedData().string();
        // A still world keeps the screen point that pointOf found showing the same object when the
        // click arrives a few passes later.
        options.wanderMs = 0;  // nothing moves unless a test asks
    }
    void SetUp() override {
        ClientServerTest::SetUp();
        // An ASSERT failing inside the base SetUp only leaves that function, so the check here
        // keeps the steps below from running after it.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server->terrainFromData());
        // Both conditions are needed: the client's inWorld flag alone says nothing of the server,
        // and exactly one player in the world makes players().at(0) in onServer() this client.
        ASSERT_TRUE(runUntil([&] { return state.inWorld && server->inWorldCount() == 1; }));
        settle();
        // Cleared after the settle, so received() and requests() later hold only what the test's
        // own mouse input produced.
        server->clearReceived();
    }

    world::CWorld& world() { return app->world().world(); }
    world::CPlayer& player() { return world().player(); }
    server::PlayerView onServer() { return server->players().at(0); }
    // Some passes for frames to be drawn and answers to arrive.
    void settle(int passes = 400) {
        // The predicate never holds, so runUntil spends every pass: a delay counted in passes, not
        // in clock time.
        runUntil([] { return false; }, passes);
    }

    // A screen point where the drawn view shows an object that matches.
    bool pointOf(const std::function<bool(world::CWorldObject&)>& match, bool land, int& x, int& y) {
        // Scans a 4-pixel grid with an 8-pixel margin inside the 640 x 480 view, row by row from
        // the top, and stops at the first hit; land decides whether objectAt also returns ground
        // tiles. On a miss x and y are left past the grid's ends.
        for (y = 8; y < 472; y += 4)
            for (x = 8; x < 632; x += 4)
                if (world::CWorldObject* o = app->world().view().objectAt(x, y, land); o && match(*o)) return true;
        return false;
    }
    void mouse(plat::Event::Type type, int button, int x, int y) {
        // The pointer position is set before the event is queued, so code that asks for the mouse
        // position sees the same point as the event.
        window().setMouse(x, y);
        plat::Event e;
        e.type = type;
        e.button = button;
        e.x = x, e.y = y;
        window().push(e);
    }
    void press(int button, int x, int y) { mouse(plat::Event::Type::MouseDown, button, x, y); }
    void release(int button, int x, int y) { mouse(plat::Event::Type::MouseUp, button, x, y); }
    void moveTo(int x, int y) { mouse(plat::Event::Type::MouseMove, 0, x, y); }

    // The messages of an id the server got from the game session.
    std::vector<std::vector<uint8_t>> received(uint8_t id) {
        std::vector<std::vector<uint8_t>> out;
        for (const server::RecordedMessage& m : server->received())
            if (m.game && !m.bytes.empty() && m.bytes[0] == id) out.push_back(m.bytes);
        return out;
    }
    // Reads four bytes big-endian starting at at, e.g. bytes 01 02 03 04 give 0x01020304; at + 3
    // must be inside the message.
    static Serial serialAt(const std::vector<uint8_t>& m, size_t at) {
        return Serial(m[at]) << 24 | Serial(m[at + 1]) << 16 | Serial(m[at + 2]) << 8 | m[at + 3];
    }
    bool journalHas(const std::string& text) {
        // Only a whole journal line that matches exactly counts.
        for (const std::string& line : app->journal())
            if (line == text) return true;
        return false;
    }
};

TEST_F(MouseE2eTest, HoldingTheRightButtonWalksTowardThePointer) {
    const int x0 = player().x, y0 = player().y;
    // Right of and below the centre: east on the map.
    press(kRight, 420, 290);
    // The server's position is checked, not the client's, because a step only counts once the
    // server has made it.
    ASSERT_TRUE(runUntil([&] { return onServer().x >= x0 + 3; }, kPasses));
    release(kRight, 420, 290);
    settle();
    EXPECT_EQ(onServer().y, y0);
    EXPECT_EQ(player().x, onServer().x);
    // After the release no window may still hold the mouse capture.
    EXPECT_EQ(app->gumps().captured(), nullptr);
    // Released, it stops.
    const int x1 = onServer().x;
    // A long settle with no button held: an unchanged server x shows that walking stopped on
    // release.
    settle(1500);
    EXPECT_EQ(onServer().x, x1);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(MouseE2eTest, ADoubleRightClickWalksToTheSpotByPath) {
    const int tx = player().x + 2, ty = player().y + 3;
    int x = 0, y = 0;
    // land is true so the ground tile two east and three south of the player can be found even
    // where nothing stands on it.
    ASSERT_TRUE(pointOf([&](world::CWorldObject& o) { return o.isLand() && o.x == tx && o.y == ty; }, true, x, y));
    // Two press and release pairs with no passes between them form the double right-click.
    press(kRight, x, y);
    release(kRight, x, y);
    press(kRight, x, y);
    release(kRight, x, y);
    ASSERT_TRUE(runUntil(
        [&] { return onServer().x == tx && onServer().y == ty && player().x == tx && player().y == ty; }, kPasses));
    // The journal line shows that the spot was reached by a computed path.
    EXPECT_TRUE(journalHas("Pathfinding!"));
}

TEST_F(MouseE2eTest, AClickOnAnItemLooksAtIt) {
    int x = 0, y = 0;
    Serial looked = kNoSerial;
    ASSERT_TRUE(pointOf(
        [&](world::CWorldObject& o) {
            // Mobiles are excluded here on their own, so only a plain item on the ground is looked
            // at.
            if (!o.isItem() || o.isMobile()) return false;
            looked = static_cast<world::CItem&>(o).serial;
            return true;
        },
        false, x, y));
    press(kLeft, x, y);
    release(kLeft, x, y);
    ASSERT_TRUE(runUntil([&] { return !received(msg::LookAtObject).empty(); }, kPasses));
    auto looks = received(msg::LookAtObject);
    ASSERT_EQ(looks.size(), 1u);
    // The serial starts right after the message id byte.
    EXPECT_EQ(serialAt(looks[0], 1), looked);
    // The server answered with the name as a label.
    ASSERT_TRUE(runUntil([&] { return !server->requests().empty(); }, kPasses));
    // back() is the newest request, the one the click just caused.
    server::RequestRecord look = server->requests().back();
    EXPECT_EQ(look.request, server::Request::Look);
    EXPECT_EQ(look.serial, looked);
    EXPECT_EQ(look.outcome, server::Outcome::Answered);
}

TEST_F(MouseE2eTest, ATargetRequestIsAnsweredWithTheGroundClicked) {
    const int tx = player().x + 1, ty = player().y + 2;
    int x = 0, y = 0;
    ASSERT_TRUE(pointOf([&](world::CWorldObject& o) { return o.isLand() && o.x == tx && o.y == ty; }, true, x, y));
    // Nothing there but the ground itself.
    ASSERT_EQ(app->world().view().objectAt(x, y, false), nullptr);
    // requestTarget returns the cursor id the answer has to repeat.
    uint32_t cursor = server->requestTarget(1);
    ASSERT_TRUE(runUntil([&] { return app->world().targetMode().on(); }, kPasses));
    press(kLeft, x, y);
    release(kLeft, x, y);
    ASSERT_TRUE(runUntil([&] { return !server->targetAnswers().empty(); }, kPasses));
    server::TargetAnswer a = server->targetAnswers().at(0);
    EXPECT_TRUE(a.asked);
    EXPECT_EQ(a.cursorId, cursor);
    EXPECT_EQ(a.kind, 1);
    EXPECT_EQ(a.serial, 0u);
    EXPECT_EQ(a.x, tx);
    EXPECT_EQ(a.y, ty);
    EXPECT_EQ(a.graphic, 0);
    // Answering a target ends target mode on the client.
    EXPECT_FALSE(app->world().targetMode().on());
}

TEST_F(MouseE2eTest, AnItemCarriedFromTheGroundOntoThePlayer) {
    // Beside the lantern.
    const uint16_t px = uint16_t(L::kItemSpotX + 3), py = uint16_t(L::kItemSpotY + 1);
    server->teleport(px, py, 0);
    // The client must show the player at the new spot before the screen is scanned, or pointOf
    // would search the old view.
    ASSERT_TRUE(runUntil([&] { return player().x == px && player().y == py; }, kPasses));
    settle();
    int ix = 0, iy = 0, mx = 0, my = 0;
    Serial lantern = kNoSerial;
    ASSERT_TRUE(pointOf(
        [&](world::CWorldObject& o) {
            if (!o.isItem() || o.graphic != wb::tiles::kLantern) return false;
            lantern = static_cast<world::CItem&>(o).serial;
            return true;
        },
        false, ix, iy));
    ASSERT_TRUE(pointOf([](world::CWorldObject& o) { return o.isPlayer(); }, false, mx, my));
    server->clearReceived();

    press(kLeft, ix, iy);
    // Moving six pixels with the button held turns the press into a pick-up; held.holding turns
    // true once it starts.
    moveTo(ix + 6, iy);
    ASSERT_TRUE(runUntil([&] { return world().held.holding; }, kPasses));
    ui::CGump* drag = app->gumps().find(world().held.dragWindow);
    ASSERT_NE(drag, nullptr);
    // The item's body, not the pointer, goes onto the player.
    int rx = mx - (drag->width / 2 - 22), ry = my - (drag->height / 2 - 22);
    moveTo(rx, ry);
    // Gives the drag window time to follow the pointer before the release.
    settle(200);
    release(kLeft, rx, ry);
    ASSERT_TRUE(runUntil([&] { return !received(msg::DropItem).empty(); }, kPasses));

    auto picks = received(msg::PickUpItem);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(serialAt(picks[0], 1), lantern);
    auto drops = received(msg::DropItem);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(serialAt(drops[0], 1), lantern);
    // The drop message names the player as the place the item was dropped on.
    EXPECT_EQ(serialAt(drops[0], 10), player().serial);
    // The drag window is gone as soon as the drop has been sent.
    EXPECT_EQ(app->gumps().find(world().held.dragWindow), nullptr);

    // The server put it into the player's backpack.
    ASSERT_TRUE(runUntil([&] { return !world().held.holding; }, kPasses));
    server::RequestRecord drop = server->requests().back();
    EXPECT_EQ(drop.request, server::Request::Drop);
    EXPECT_EQ(drop.outcome, server::Outcome::IntoContainer);
    Serial pack = kNoSerial;
    Serial holder = kNoSerial;
    // One pass over the server's items finds both the item worn by the player at layer 21 and the
    // lantern's new parent, in whatever order the items come.
    for (const server::ItemView& i : server->items()) {
        if (i.parent == player().serial && i.layer == 21) pack = i.serial;
        if (i.serial == lantern) holder = i.parent;
    }
    EXPECT_NE(pack, kNoSerial);
    EXPECT_EQ(holder, pack);
}

}  // namespace
}  // namespace ks::test

namespace ks::test {
namespace {

TEST_F(MouseE2eTest, DraggingAMobilePullsItsBarWithItsName) {
    int x = 0, y = 0;
    Serial pulled = kNoSerial;
    ASSERT_TRUE(pointOf(
        [&](world::CWorldObject& o) {
            if (!o.isMobile() || o.isPlayer()) return false;
            pulled = static_cast<world::CItem&>(o).serial;
            return true;
        },
        false, x, y));
    // Pressing on a mobile and dragging off it pulls out its status bar, which at once takes the
    // mouse capture.
    press(kLeft, x, y);
    moveTo(x + 30, y + 20);
    ASSERT_TRUE(runUntil([&] { return windows::findStatusBar(app->gumps(), pulled) != nullptr; }, kPasses));
    windows::CStatusBarGump* bar = windows::findStatusBar(app->gumps(), pulled);
    EXPECT_EQ(app->gumps().captured(), bar);
    ASSERT_TRUE(runUntil([&] { return !received(msg::QueryRequest).empty(); }, kPasses));
    auto pulls = received(msg::QueryRequest);
    ASSERT_EQ(pulls.size(), 1u);
    // The test checks byte 5 of the query and the serial that follows it at offset 6.
    EXPECT_EQ(pulls[0][5], 4);
    EXPECT_EQ(serialAt(pulls[0], 6), pulled);
    // The server's status record names it; the bar follows the mouse until released.
    ASSERT_TRUE(runUntil([&] { return !bar->mobileName().empty(); }, kPasses));
    settle(200);
    // The bar is centred on the pointer: e.g. a bar 100 wide with the pointer at x + 30 starts at
    // x - 20.
    EXPECT_EQ(bar->x, x + 30 - bar->width / 2);
    EXPECT_EQ(bar->y, y + 20 - bar->height / 2);
    release(kLeft, x + 30, y + 20);
    settle(100);
    // Releasing the button ends the capture, and the bar stays where it was let go.
    EXPECT_EQ(app->gumps().captured(), nullptr);
    // A right click closes it.
    press(kRight, bar->x + 5, bar->y + 5);
    release(kRight, bar->x + 5, bar->y + 5);
    ASSERT_TRUE(runUntil([&] { return windows::findStatusBar(app->gumps(), pulled) == nullptr; }, kPasses));
}

}  // namespace
}  // namespace ks::test
