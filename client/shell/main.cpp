// The client program: chooses the backend, builds the global state, runs.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/install_store.h"
#include "shell/client_app.h"
#include "shell/game_state.h"
#include "shell/network.h"

namespace {

// Prints the usage text to standard output, filling its one %s with the installation store's
// default path.
void printHelp() {
    std::printf(
        "Usage: client [--headless [--script FILE] [--audio-out FILE.wav]] [--help]\n"
        "\n"
        "The Elvara Online game client. It finds its installation through the\n"
        "installation store (%s, or $KS_INSTALL_STORE) and reads ks.cfg and\n"
        "login.cfg from the installation directory.\n"
        "\n"
        "  --headless   run without a display (no window; real clock and network);\n"
        "               every message box is written to standard error as\n"
        "               \"box: CAPTION: TEXT\" and answered with OK (Yes), and every\n"
        "               message window as \"message: TEXT\" (it stays open);\n"
        "               programs and web pages it would open are written as\n"
        "               \"start: PROGRAM ARGS\" and \"open: ADDRESS\", not started.\n"
        "               Ends on SIGINT or SIGTERM. Used by end-to-end tests.\n"
        "  --script FILE  with --headless: feed the client input from FILE, one\n"
        "               command a line, played in real time from start-up:\n"
        "                 wait MS                 let MS milliseconds pass\n"
        "                 key NAME                press and release a key: a letter or\n"
        "                                         digit, up down left right home end\n"
        "                                         pageup pagedown enter escape tab\n"
        "                                         backspace delete space f1..f12 ctrl\n"
        "                                         alt shift, with prefixes ctrl+ alt+\n"
        "                                         shift+\n"
        "                 keydown NAME            press a key (same names) and hold it\n"
        "                 keyup NAME              release a held key and its prefixes\n"
        "                 type TEXT               type the rest of the line\n"
        "                 move X Y                move the mouse\n"
        "                 click X Y [left|right]  click a button (left by default)\n"
        "                 doubleclick X Y         double-click the left button\n"
        "                 press X Y left|right    press a button\n"
        "                 release X Y left|right  release a button\n"
        "                 shot FILE.png           write the frame as presented (640x480)\n"
        "                 quit                    close the client\n"
        "               X Y are client coordinates (0-639, 0-479). A line starting\n"
        "               with # is a comment, as is \" #...\" at the end of a line\n"
        "               (but not after type). While keys are held down, all input\n"
        "               after carries them (keydown alt, click X Y, keyup alt is\n"
        "               an Alt+click). Without quit the client runs on after the\n"
        "               script until SIGINT or SIGTERM. An unreadable script or a\n"
        "               bad line ends the client with exit code 2; a shot that\n"
        "               cannot be written makes the exit code 1.\n"
        "  --audio-out FILE.wav  with --headless: play the sound output into FILE\n"
        "               (16-bit stereo WAV at 22050 frames a second), pulled in\n"
        "               step with the clock from start-up to the end, silence\n"
        "               where nothing plays. The file appears when the client\n"
        "               ends; one that cannot be made ends the client at once\n"
        "               with exit code 2, one that cannot be finished makes the\n"
        "               exit code 1.\n"
        "  --help       show this text.\n",
        plat::InstallStore::defaultPath().c_str());
}

// The size limit given to the script read below: 1 << 20 = 1048576 bytes.
constexpr size_t kLargestScript = 1 << 20;

// Reads and parses an input script; false (after saying why) when it cannot be used.
bool loadScript(const char* path, std::vector<plat::ScriptCommand>& out) {
    std::vector<uint8_t> bytes;
    // Any status other than Ok is reported the same way, as an unreadable script.
    if (plat::readSmallFile(path, kLargestScript, bytes) != plat::ReadFileStatus::Ok) {
        std::fprintf(stderr, "client: cannot read script %s\n", path);
        return false;
    }
    // The bytes are viewed as text without a copy. The view is used only during the parse, while
    // bytes is still alive.
    plat::ParsedScript script = plat::parseScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // A non-empty error from the parser rejects the whole script, and its text is printed after
    // the path.
    if (!script.error.empty()) {
        std::fprintf(stderr, "client: script %s %s\n", path, script.error.c_str());
        return false;
    }
    // Commands are handed out only when the whole script parsed.
    out = std::move(script.commands);
    return true;
}

}  // namespace

// Parses the options and builds the backend, then constructs the state, the application and the
// network in that order. It loops until the application stops, then shuts down. The exit code is 0
// for help, 2 for a bad option, an unusable script or an audio file that cannot be made, and
// otherwise comes from construction, start-up, shutdown and the final checks.
int main(int argc, char** argv) {
    plat::ignoreFileSizeLimitSignal();
    bool headless = false;
    const char* scriptPath = nullptr;
    const char* audioPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        // Options are checked in order, so "--help --bogus" prints help and returns 0, while
        // "--bogus --help" returns 2.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printHelp();
            return 0;
        }
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            scriptPath = argv[++i];
        } else if (std::strcmp(argv[i], "--audio-out") == 0 && i + 1 < argc) {
            audioPath = argv[++i];
        } else {
            std::fprintf(stderr, "client: unknown option %s (try --help)\n", argv[i]);
            return 2;
        }
    }
    // This check runs after the whole loop, so option order is free: "--script f --headless" is
    // accepted.
    if ((scriptPath || audioPath) && !headless) {
        std::fprintf(stderr, "client: %s needs --headless\n", scriptPath ? "--script" : "--audio-out");
        return 2;
    }
    std::vector<plat::ScriptCommand> script;
    // The script is read and parsed before any backend exists, so a bad script ends the process
    // with 2 before a window or recording is made.
    if (scriptPath && !loadScript(scriptPath, script)) return 2;
    std::unique_ptr<plat::Backend> backend;
    plat::ScriptPlayer* player = nullptr;
    plat::HeadlessBackend* recording = nullptr;
    if (headless) {
        auto h = std::make_unique<plat::HeadlessBackend>(plat::HeadlessBackend::ClockKind::Real);
        // Nobody sees a headless run's message boxes: they go to standard error.
        h->recordedDialogs().toStandardError = true;
        // Nor does it start programs or a browser: those are reported there too.
        h->recordedPrograms().toStandardError = true;
        // player is set only when a script is played. Otherwise it stays null, and the shot check
        // at the end is skipped.
        if (scriptPath) h->playScript(std::move(script)), player = h->script();
        if (audioPath) {
            if (!h->recordAudioTo(audioPath)) return 2;
            // The raw pointer is taken before the unique_ptr moves into backend. It stays usable
            // because backend owns the object until main returns.
            recording = h.get();
        }
        backend = std::move(h);
    } else {
        backend = plat::makeSdlBackend();
    }

    plat::InstallStore store(plat::InstallStore::defaultPath());
    ks::CGameState state;
    int exitCode = 0;
    // construct returns false only when another copy runs, with exitCode 0. A broken installation
    // still returns true, and the run goes on.
    if (!state.construct(*backend, store, exitCode)) return exitCode;
    ks::ClientApp app(*backend, state);
    if (headless) app.echoMessagesToStandardError();
    if (!app.start(exitCode)) return exitCode;
    // The network is built only after the app started, and it is registered with the app before it
    // starts.
    ks::ClientNetwork network(app, state, *backend);
    app.setConnection(&network);
    network.start();
    // pass does all the work, and the loop ends as soon as it returns false.
    while (app.pass()) {
    }
    // The network's windows close before the app shuts down. The connection is cleared afterwards,
    // so the app keeps no pointer to the network, which is destroyed first when main returns.
    network.closeWindows();
    exitCode = app.shutdown();
    app.setConnection(nullptr);
    // A shot the script asked for and did not get is a failed run, as is a
    // recording that could not be finished.
    if (exitCode == 0 && player && player->failedShots() > 0) exitCode = 1;
    // Evaluation runs left to right, so finishAudioRecording is called whenever a recording
    // exists, even after a failure. Its result matters only when exitCode is still 0.
    if (recording && !recording->finishAudioRecording() && exitCode == 0) exitCode = 1;
    return exitCode;
}
