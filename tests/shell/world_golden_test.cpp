// Golden frames of the world as the client program draws it, logged in to the
// local server over loopback on the virtual clock: the town's start, the
// house from inside (its roof hidden), the hillside of stretched land and the
// mine in cave mode. The mouse is outside the window, so no cursor is drawn.
#include "client_server_fixture.h"
#include "golden.h"
#include "world/world.h"
#include "worldbuilder/world_layout.h"

namespace ks::test {
namespace {

namespace L = wb::layout;

class WorldGoldenTest : public ClientServerTest {
protected:
    void adjustServer(server::ServerOptions& options) override {
        options.dataDir = sharedData().string();
        options.wanderMs = 0;  // nothing moves unless a test asks
        options.showMs = 0;
    }
    void SetUp() override {
        ClientServerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(server->terrainFromData());
        window().setMouse(-100, -100);
        ASSERT_TRUE(runUntil([&] { return state.inWorld && server->inWorldCount() == 1; }));
    }
    // Moves the player and lets the view settle: the same number of passes
    // every run, so animated scenery is at the same frame.
    void teleport(int x, int y, int z) {
        server->teleport(uint16_t(x), uint16_t(y), int8_t(z));
        ASSERT_TRUE(runUntil([&] {
            const auto& p = app->world().world().player();
            return p.x == x && p.y == y;
        }));
    }
    void settle() {
        for (int i = 0; i < 200; ++i) {
            app->pass();
            backend.advance(1);
            server->pump(0);
        }
    }
    ::testing::AssertionResult frameMatches(const std::string& name) {
        settle();
        std::vector<uint16_t> frame = window().lastFrame();
        return matchesGolden(name, frame.data(), 640, 480);
    }
};

TEST_F(WorldGoldenTest, TownStart) { EXPECT_TRUE(frameMatches("world_town_start")); }

TEST_F(WorldGoldenTest, InsideTheHouseTheRoofIsHidden) {
    teleport(1471, 1591, 0);
    EXPECT_TRUE(frameMatches("world_house_inside"));
}

TEST_F(WorldGoldenTest, Hillside) {
    teleport(L::kHillX - 4, L::kHillY - 4, 0);
    EXPECT_TRUE(frameMatches("world_hillside"));
}

TEST_F(WorldGoldenTest, MineInCaveMode) {
    teleport(1450, 1648, 0);
    EXPECT_TRUE(frameMatches("world_cave"));
}

}  // namespace
}  // namespace ks::test
