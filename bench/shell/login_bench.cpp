// From the automatic login to the first world frame presented, on loopback:
// the client's own parts on the headless backend and the local server in the
// same process, pumped in turn. Start-up (settings, data files) is not timed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "local_server.h"
#include "platform/headless.h"
#include "platform/install_store.h"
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

}  // namespace
