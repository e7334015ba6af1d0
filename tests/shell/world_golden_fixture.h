#pragma once
// The client logged in to the local server over loopback on the virtual
// clock, with the built world's data, for golden frames of the world. Nothing
// moves unless a test asks; the mouse is outside the window.
#include <filesystem>

#include "client_server_fixture.h"
#include "golden.h"
#include "game_world.h"
#include "world/world.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

namespace ks::test {

namespace L = wb::layout;
namespace T = wb::tiles;

class WorldGoldenTest : public ClientServerTest {
protected:
    void adjustServer(server::ServerOptions& options) override {
        options.dataDir = sharedData().string();
        options.wanderMs = 0;  // nothing moves unless a test asks
        options.showMs = 0;
    }
    // The tables the client reads from its installation folder rather than
    // the data path: tile data, hues, animation steps and speeds, regions.
    void prepareInstallation() override {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(sharedData())) {
            const fs::path& path = entry.path();
            std::string name = path.filename().string();
            bool table = name == "tiledata.kdt" || name == "hues.kdt" || name == "animdata.kdt" ||
                         name == "animinfo.kdt" || name == "regions.kdt" || path.extension() == ".txt";
            if (table) fs::copy_file(path, installDir / name, fs::copy_options::overwrite_existing);
        }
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

}  // namespace ks::test
