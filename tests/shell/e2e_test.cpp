// The client program's own parts (global state, shell, network) on the
// headless backend against the local server on loopback.
#include <chrono>
#include <thread>

#include "local_server.h"
#include "net/message_ids.h"
#include "shell/network.h"
#include "shell_fixture.h"

namespace ks::test {
namespace {

class ClientE2eTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        server::ServerOptions options;
        options.loginPort = 0;
        options.gamePort = 0;
        options.statePath = (root / "characters.txt").string();
        std::filesystem::create_directories(root);
        std::ofstream(options.statePath) << "character anna 0 Tam % 0\n";
        server = std::make_unique<server::LocalServer>(options);
        ASSERT_TRUE(server->open());
        install("ShowIntroAnim=no\r\nautoLogIn=yes\r\nAcctID=anna\r\nDefaultChar=0\r\n");
        writeFile("login.cfg", "LoginServer=127.0.0.1," + std::to_string(server->loginPort()) + "\r\n");
        startOrFail();
        network = std::make_unique<ClientNetwork>(*app, state, backend, CNetInfo(0x7F000001));
        app->setConnection(network.get());
        network->start();
    }
    void TearDown() override {
        if (app) app->setConnection(nullptr);
        network.reset();
        server.reset();
        ShellTest::TearDown();
    }
    // Main-loop passes with the server pumped in between, on the virtual clock.
    template <typename Pred>
    bool runUntil(Pred done, int passes = 2000) {
        for (int i = 0; i < passes && !done(); ++i) {
            app->pass();
            backend.advance(1);
            server->pump(1);
        }
        return done();
    }

    // Network traffic only: no game ticks run.
    void exchange(int rounds = 50) {
        for (int i = 0; i < rounds; ++i) {
            network->poll();
            server->pump(1);
        }
    }

    std::unique_ptr<server::LocalServer> server;
    std::unique_ptr<ClientNetwork> network;
};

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
