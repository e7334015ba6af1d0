// The client program: chooses the backend, builds the global state, runs.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/install_store.h"
#include "shell/client_app.h"
#include "shell/game_state.h"
#include "shell/network.h"

namespace {

void printHelp() {
    std::printf(
        "Usage: client [--headless] [--help]\n"
        "\n"
        "The Elvara Online game client. It finds its installation through the\n"
        "installation store (%s, or $KS_INSTALL_STORE) and reads ks.cfg and\n"
        "login.cfg from the installation directory.\n"
        "\n"
        "  --headless   run without a display (no window; real clock and network);\n"
        "               every message box is written to standard error as\n"
        "               \"box: CAPTION: TEXT\" and answered with OK (Yes).\n"
        "               Ends on SIGINT or SIGTERM. Used by end-to-end tests.\n"
        "  --help       show this text.\n",
        plat::InstallStore::defaultPath().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printHelp();
            return 0;
        }
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else {
            std::fprintf(stderr, "client: unknown option %s (try --help)\n", argv[i]);
            return 2;
        }
    }
    std::unique_ptr<plat::Backend> backend;
    if (headless) {
        auto h = std::make_unique<plat::HeadlessBackend>(plat::HeadlessBackend::ClockKind::Real);
        // Nobody sees a headless run's message boxes: they go to standard error.
        h->recordedDialogs().toStandardError = true;
        backend = std::move(h);
    } else {
        backend = plat::makeSdlBackend();
    }

    plat::InstallStore store(plat::InstallStore::defaultPath());
    ks::CGameState state;
    int exitCode = 0;
    if (!state.construct(*backend, store, exitCode)) return exitCode;
    ks::ClientApp app(*backend, state);
    if (!app.start(exitCode)) return exitCode;
    ks::ClientNetwork network(app, state, *backend);
    app.setConnection(&network);
    network.start();
    while (app.pass()) {
    }
    exitCode = app.shutdown();
    app.setConnection(nullptr);
    return exitCode;
}
