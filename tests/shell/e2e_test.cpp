// The client program's own parts (global state, shell, network) on the
// headless backend against the local server on loopback.
#include "client_server_fixture.h"
#include "net/message_ids.h"

namespace ks::test {
namespace {

class ClientE2eTest : public ClientServerTest {};

TEST_F(ClientE2eTest, AutoLoginEntersTheWorldAndKeepsAlive) {
    ASSERT_TRUE(runUntil([&] { return state.inWorld; }));
    EXPECT_EQ(window().title(), "Elvara Online - Tam");  // the character played
    EXPECT_EQ(server->inWorldCount(), 1u);
    EXPECT_TRUE(boxes().empty());
    // The world store placed the player where the server put it.
    const auto& player = app->world().world().player();
    EXPECT_NE(player.serial, 0u);
    EXPECT_EQ(player.x, server::StartLocation::kX);
    EXPECT_EQ(player.y, server::StartLocation::kY);

    // 361 ticks after world entry the keep-alive reaches the server.
    state.keepAliveCount = 0;
    for (int i = 0; i < 360; ++i) app->gameTick(true);
    exchange();
    EXPECT_EQ(server->receivedCount(msg::KeepAlive), 0u);
    app->gameTick(true);
    exchange();
    EXPECT_EQ(server->receivedCount(msg::KeepAlive), 1u);
}

TEST_F(ClientE2eTest, ServerGoingDownEndsQuietly) {
    ASSERT_TRUE(runUntil([&] { return state.inWorld; }));
    server->shutdown();
    runUntil([] { return false; }, 200);
    EXPECT_FALSE(app->quitRequested());
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace ks::test
