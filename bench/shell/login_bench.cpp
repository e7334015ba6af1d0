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

#include "game_world.h"
#include "local_server.h"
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

// A client set up in its own folder (the installation's tables beside its
// settings, the data files on the data path) with automatic login to a local
// server, both ready to run but not yet logged in.
struct Session {
    explicit Session(const fs::path& folder) : root(folder), store((folder / "store").string()) {}
    ~Session() {
        if (app) app->setConnection(nullptr);
        network.reset();
        app.reset();
        server.reset();
        fs::remove_all(root);
    }

    // False (with the reason in error) when something could not be set up.
    bool open() {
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
        server = std::make_unique<server::LocalServer>(options);
        if (!server->open() || !server->terrainFromData()) return fail(server->lastError());
        store.write(plat::kInstallKey, "ExePath", (root / "game" / "client").string());
        writeFile(root / "game" / "ks.cfg", "CdRomDataPath=" + dataDir().string() +
                                                "\r\nShowIntroAnim=no\r\nautoLogIn=yes\r\nAcctID=anna\r\nDefaultChar=0\r\n");
        writeFile(root / "game" / "login.cfg", "LoginServer=127.0.0.1," + std::to_string(server->loginPort()) + "\r\n");
        int code = 0;
        if (!state.construct(backend, store, code)) return fail("client construction failed");
        app = std::make_unique<ClientApp>(backend, state);
        if (!app->start(code)) return fail("client start failed");
        network = std::make_unique<ClientNetwork>(*app, state, backend, CNetInfo(0x7F000001));
        app->setConnection(network.get());
        return true;
    }
    // One main-loop pass, the virtual clock moved on, the server pumped.
    void pass() {
        app->pass();
        backend.advance(1);
        server->pump(0);
    }
    bool fail(const std::string& why) {
        error = why;
        return false;
    }

    fs::path root;
    std::string error;
    std::unique_ptr<server::LocalServer> server;
    plat::HeadlessBackend backend;
    plat::InstallStore store;
    CGameState state;
    std::unique_ptr<ClientApp> app;
    std::unique_ptr<ClientNetwork> network;
};

void BM_LoginToFirstWorldFrame(benchmark::State& st) {
    const fs::path root = fs::temp_directory_path() / ("ks-login-bench-run-" + std::to_string(::getpid()));
    for (auto _ : st) {
        st.PauseTiming();
        auto session = std::make_unique<Session>(root);
        if (!session->open()) {
            st.SkipWithError(session->error.c_str());
            break;
        }
        st.ResumeTiming();

        session->network->start();
        uint64_t framesAtEntry = 0;
        bool entered = false, drawn = false;
        for (int pass = 0; pass < 20000 && !drawn; ++pass) {
            session->pass();
            if (!entered && session->state.inWorld) {
                entered = true;
                framesAtEntry = session->backend.window()->framesPresented();
            }
            drawn = entered && session->backend.window()->framesPresented() > framesAtEntry;
        }

        st.PauseTiming();
        session.reset();
        st.ResumeTiming();
        if (!drawn) {
            st.SkipWithError("no world frame");
            break;
        }
    }
}
BENCHMARK(BM_LoginToFirstWorldFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// A full redraw of the world view at the town's start as the client draws it
// after login: land, statics, items and the people of the square, with their
// worn layers and shadows. Compared with a copy of the frame.
void BM_TownCentreFullRedraw(benchmark::State& st) {
    Session session(fs::temp_directory_path() / ("ks-redraw-bench-" + std::to_string(::getpid())));
    if (!session.open()) {
        st.SkipWithError(session.error.c_str());
        return;
    }
    session.network->start();
    for (int pass = 0; pass < 20000 && !(session.state.inWorld && session.server->inWorldCount() == 1); ++pass)
        session.pass();
    // Twenty more dressed people around the player, sent as the server's 0x78,
    // so thirty mobiles stand in the view.
    for (int i = 0; i < 20; ++i) {
        const uint32_t first = 0x40007000 + uint32_t(i) * 8;
        const std::vector<server::WornItem> worn = {{first, 8251, 11, 0x44E},    {first + 1, 5399, 5, 0x59},
                                                    {first + 2, 5422, 4, 0x21},  {first + 3, 5903, 3, 0},
                                                    {first + 4, 5397, 20, 0x7D}, {first + 5, 3934, 1, 0}};
        session.server->sendToAll(server::mobileWithEquipment(
            0x7000 + uint32_t(i), Graphic(400 + i % 2), uint16_t(wb::layout::kStartX - 5 + (i % 5) * 2),
            uint16_t(wb::layout::kStartY - 4 + (i / 5) * 2 + (i % 2)), 0, uint8_t(i % 8), 0x3EB, 0, worn));
    }
    for (int pass = 0; pass < 200; ++pass) session.pass();
    if (!session.state.inWorld) {
        st.SkipWithError("not in the world");
        return;
    }
    render::WorldView& view = session.app->world().view();
    const size_t mobiles = session.app->world().world().mobileList().size();
    for (auto _ : st) {
        view.redrawAll();
        view.renderFrame();
    }
    st.counters["mobiles"] = double(mobiles);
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
