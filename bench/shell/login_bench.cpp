// The client's own parts on the headless backend and the local server in the
// same process, pumped in turn: from the automatic login to the first world
// frame presented on loopback (start-up, settings and data files not timed),
// and a full redraw of the town centre once in the world.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "local_server.h"
#include "net/message_ids.h"
#include "net/message_writer.h"
#include "platform/headless.h"
#include "platform/install_store.h"
#include "render/world_view.h"
#include "shell/client_world.h"
#include "world/world.h"
#include "shell/client_app.h"
#include "shell/game_state.h"
#include "shell/network.h"
#include "worldbuilder/builder.h"
#include "worldbuilder/world_layout.h"

using namespace ks;

namespace {

namespace fs = std::filesystem;

const fs::path& dataDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("ks-login-bench-" + std::to_string(::getpid()));
        fs::remove_all(d);
        wb::BuildOptions options;
        options.installDir = d.string();
        options.small = true;
        wb::BuildReport report;
        std::string error;
        if (!wb::buildInstallation(options, report, error)) std::abort();
        return d;
    }();
    return dir;
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void BM_LoginToFirstWorldFrame(benchmark::State& st) {
    const fs::path root = fs::temp_directory_path() / ("ks-login-bench-run-" + std::to_string(::getpid()));
    for (auto _ : st) {
        st.PauseTiming();
        fs::remove_all(root);
        fs::create_directories(root / "game");
        server::ServerOptions options;
        options.loginPort = 0;
        options.gamePort = 0;
        options.dataDir = dataDir().string();
        options.wanderMs = 0;
        options.statePath = (root / "characters.txt").string();
        writeFile(options.statePath, "character anna 0 Tam % 0\n");
        auto server = std::make_unique<server::LocalServer>(options);
        if (!server->open()) {
            st.SkipWithError(server->lastError().c_str());
            break;
        }
        plat::HeadlessBackend backend;
        plat::InstallStore store((root / "store").string());
        store.write(plat::kInstallKey, "ExePath", (root / "game" / "client").string());
        writeFile(root / "game" / "ks.cfg", "CdRomDataPath=" + dataDir().string() +
                                                "\r\nShowIntroAnim=no\r\nautoLogIn=yes\r\nAcctID=anna\r\nDefaultChar=0\r\n");
        writeFile(root / "game" / "login.cfg", "LoginServer=127.0.0.1," + std::to_string(server->loginPort()) + "\r\n");
        CGameState state;
        int code = 0;
        if (!state.construct(backend, store, code)) {
            st.SkipWithError("client construction failed");
            break;
        }
        auto app = std::make_unique<ClientApp>(backend, state);
        if (!app->start(code)) {
            st.SkipWithError("client start failed");
            break;
        }
        auto network = std::make_unique<ClientNetwork>(*app, state, backend, CNetInfo(0x7F000001));
        app->setConnection(network.get());
        st.ResumeTiming();

        network->start();
        uint64_t framesAtEntry = 0;
        bool entered = false, drawn = false;
        for (int pass = 0; pass < 20000 && !drawn; ++pass) {
            app->pass();
            backend.advance(1);
            server->pump(0);
            if (!entered && state.inWorld) {
                entered = true;
                framesAtEntry = backend.window()->framesPresented();
            }
            drawn = entered && backend.window()->framesPresented() > framesAtEntry;
        }

        st.PauseTiming();
        if (!drawn) st.SkipWithError("no world frame");
        app->setConnection(nullptr);
        network.reset();
        app.reset();
        server.reset();
        st.ResumeTiming();
        if (!drawn) break;
    }
    fs::remove_all(root);
}
BENCHMARK(BM_LoginToFirstWorldFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// A full redraw of the world view at the town's start as the client draws it
// after login: land, statics, items and the people of the square, with their
// worn layers and shadows. Compared with a copy of the frame.
void BM_TownCentreFullRedraw(benchmark::State& st) {
    const fs::path root = fs::temp_directory_path() / ("ks-redraw-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "game");
    // The tables the client reads from its installation folder.
    for (const auto& entry : fs::directory_iterator(dataDir())) {
        const std::string name = entry.path().filename().string();
        if (name == "tiledata.kdt" || name == "hues.kdt" || name == "animdata.kdt" || name == "animinfo.kdt" ||
            name == "regions.kdt" || entry.path().extension() == ".txt")
            fs::copy_file(entry.path(), root / "game" / name, fs::copy_options::overwrite_existing);
    }
    server::ServerOptions options;
    options.loginPort = 0;
    options.gamePort = 0;
    options.dataDir = dataDir().string();
    options.wanderMs = 0;
    options.showMs = 0;
    options.statePath = (root / "characters.txt").string();
    writeFile(options.statePath, "character anna 0 Tam % 0\n");
    server::LocalServer server(options);
    plat::HeadlessBackend backend;
    plat::InstallStore store((root / "store").string());
    store.write(plat::kInstallKey, "ExePath", (root / "game" / "client").string());
    if (!server.open() || !server.terrainFromData()) {
        st.SkipWithError(server.lastError().c_str());
        return;
    }
    writeFile(root / "game" / "ks.cfg", "CdRomDataPath=" + dataDir().string() +
                                            "\r\nShowIntroAnim=no\r\nautoLogIn=yes\r\nAcctID=anna\r\nDefaultChar=0\r\n");
    writeFile(root / "game" / "login.cfg", "LoginServer=127.0.0.1," + std::to_string(server.loginPort()) + "\r\n");
    CGameState state;
    int code = 0;
    if (!state.construct(backend, store, code)) {
        st.SkipWithError("client construction failed");
        return;
    }
    auto app = std::make_unique<ClientApp>(backend, state);
    if (!app->start(code)) {
        st.SkipWithError("client start failed");
        return;
    }
    ClientNetwork network(*app, state, backend, CNetInfo(0x7F000001));
    app->setConnection(&network);
    network.start();
    for (int pass = 0; pass < 20000 && !(state.inWorld && server.inWorldCount() == 1); ++pass) {
        app->pass();
        backend.advance(1);
        server.pump(0);
    }
    // Twenty more dressed people around the player, sent as the server's 0x78,
    // so thirty mobiles stand in the view.
    for (int i = 0; i < 20; ++i) {
        CMessage m(msg::MobileWithEquipment);
        m.putLong(0x7000 + uint32_t(i));
        m.putWord(400 + uint16_t(i % 2));
        m.putWord(uint16_t(wb::layout::kStartX - 5 + (i % 5) * 2));
        m.putWord(uint16_t(wb::layout::kStartY - 4 + (i / 5) * 2 + (i % 2)));
        m.putByte(0);
        m.putByte(uint8_t(i % 8));
        m.putWord(0x3EB);
        m.putByte(0);
        const uint16_t worn[][3] = {{8251, 11, 0x44E}, {5399, 5, 0x59}, {5422, 4, 0x21}, {5903, 3, 0},
                                    {5397, 20, 0x7D}, {3934, 1, 0}};
        uint32_t item = 0x40007000 + uint32_t(i) * 8;
        for (const auto& w : worn) {
            m.putLong(item++);
            m.putWord(uint16_t(w[0] | (w[2] ? 0x8000 : 0)));
            m.putByte(uint8_t(w[1]));
            if (w[2]) m.putWord(w[2]);
        }
        m.putLong(0);
        server.sendToAll({m.bytes().begin(), m.bytes().end()});
    }
    for (int pass = 0; pass < 200; ++pass) {
        app->pass();
        backend.advance(1);
        server.pump(0);
    }
    if (!state.inWorld) {
        st.SkipWithError("not in the world");
        return;
    }
    render::WorldView& view = app->world().view();
    const size_t mobiles = app->world().world().mobileList().size();
    for (auto _ : st) {
        view.redrawAll();
        view.renderFrame();
    }
    st.counters["mobiles"] = double(mobiles);
    app->setConnection(nullptr);
    app.reset();
    fs::remove_all(root);
}
BENCHMARK(BM_TownCentreFullRedraw)->Unit(benchmark::kMicrosecond);

void BM_FrameCopy(benchmark::State& st) {
    std::vector<uint16_t> a(640 * 480, 1), b(640 * 480);
    for (auto _ : st) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
