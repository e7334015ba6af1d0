#pragma once
// A client on the headless backend with a virtual clock and its own
// installation store and installation folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/install_store.h"
#include "shell/client_app.h"
#include "shell/game_state.h"
#include "worldbuilder/builder.h"

namespace ks::test {

class RecordingConnection : public ShellConnection {
public:
    void poll() override { ++polls; }
    void send(const CMessage& m) override { sent.emplace_back(m.bytes().begin(), m.bytes().end()); }
    void close() override { closed = true; }
    std::optional<plat::IoWait> ioWait() const override { return waitOn; }
    bool isOpen() override { return !closed; }
    bool closed = false;
    std::optional<plat::IoWait> waitOn;
    int count(uint8_t id) const {
        int n = 0;
        for (auto& m : sent) n += (!m.empty() && m[0] == id);
        return n;
    }
    int polls = 0;
    std::vector<std::vector<uint8_t>> sent;
};

// A small installation made once per test program; tests read its data files
// through CdRomDataPath and keep their own settings files.
inline const std::filesystem::path& sharedData() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("ks-shell-data-" + std::to_string(::getpid()));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        wb::BuildOptions options;
        options.installDir = d.string();
        options.small = true;
        wb::BuildReport report;
        std::string error;
        if (!wb::buildInstallation(options, report, error)) ADD_FAILURE() << error;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("ks-shell-data-" + std::to_string(::getpid())), ec);
        });
        return d;
    }();
    return dir;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Parameterised tests are named "Test/Case": one folder, not two.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        root = std::filesystem::temp_directory_path() / ("ks-shell-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(root);
        installDir = root / "game";
        std::filesystem::create_directories(installDir);
        store = std::make_unique<plat::InstallStore>((root / "store").string());
    }
    void TearDown() override {
        app.reset();
        std::filesystem::remove_all(root);
    }
    void install(const std::string& ksCfg = "ShowIntroAnim=no\r\n") {
        store->write(plat::kInstallKey, "ExePath", (installDir / "client").string());
        writeFile("ks.cfg", "CdRomDataPath=" + sharedData().string() + "\r\n" + ksCfg);
    }
    void writeFile(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((installDir / name).parent_path());
        std::ofstream(installDir / name, std::ios::binary) << text;
    }
    // Construction and program entry; returns whether the client got to its main loop.
    bool startClient(int& exitCode) {
        exitCode = -1;
        if (!state.construct(backend, *store, exitCode)) return false;
        app = std::make_unique<ClientApp>(backend, state);
        app->setConnection(&connection);
        return app->start(exitCode);
    }
    void startOrFail() {
        int code = 0;
        ASSERT_TRUE(startClient(code)) << code;
    }
    // Runs main loop passes while moving the virtual clock on by 1 ms a pass.
    void runFor(uint32_t ms) {
        for (uint32_t t = 0; t < ms; ++t) {
            while (app->pass() && backend.window()->pendingEvents() > 0) {
            }
            backend.advance(1);
        }
    }
    // The first frame presented after start, with the cursor out of the way:
    // the start-up backdrop alone.
    std::vector<uint16_t> firstFrame() {
        window().setMouse(-100, -100);
        app->worldSteps().draw = [](ScreenBuffer&) { return true; };
        backend.advance(100);
        app->gameTick(false);
        return window().lastFrame();
    }
    plat::HeadlessWindow& window() { return *backend.window(); }
    const std::vector<plat::RecordedBox>& boxes() { return backend.recordedDialogs().boxes; }

    std::filesystem::path root, installDir;
    plat::HeadlessBackend backend;
    std::unique_ptr<plat::InstallStore> store;
    CGameState state;
    RecordingConnection connection;
    std::unique_ptr<ClientApp> app;
};

}  // namespace ks::test
