#pragma once
// The client program's own parts (global state, shell, network) on the
// headless backend, logged in automatically to a local server on loopback
// that the test pumps between main-loop passes.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "local_server.h"
#include "shell/network.h"
#include "shell_fixture.h"

namespace ks::test {

class ClientServerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        server::ServerOptions options;
        options.loginPort = 0;
        options.gamePort = 0;
        options.statePath = (root / "characters.txt").string();
        adjustServer(options);
        std::filesystem::create_directories(root);
        std::ofstream(options.statePath) << "character anna 0 Tam % 0\n";
        server = std::make_unique<server::LocalServer>(options);
        ASSERT_TRUE(server->open()) << server->lastError();
        install("ShowIntroAnim=no\r\nautoLogIn=yes\r\nAcctID=anna\r\nDefaultChar=0\r\n");
        writeFile("login.cfg", "LoginServer=127.0.0.1," + std::to_string(server->loginPort()) + "\r\n");
        prepareInstallation();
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
    // A fixture's own server settings (the map, the mobiles' wandering).
    virtual void adjustServer(server::ServerOptions&) {}
    // A fixture's own files in the installation folder, before the client starts.
    virtual void prepareInstallation() {}

    // Main-loop passes with the server pumped in between, on the virtual clock.
    // The server serves only what is ready: loopback traffic is there at once,
    // and no pass waits in real time.
    template <typename Pred>
    bool runUntil(Pred done, int passes = 2000) {
        for (int i = 0; i < passes && !done(); ++i) {
            app->pass();
            backend.advance(1);
            server->pump(0);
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

}  // namespace ks::test
