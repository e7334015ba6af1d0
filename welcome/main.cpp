// welcome: installs the game from the distribution image and launches it.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/art_files.h"
#include "core/flow.h"
#include "core/image.h"
#include "core/paths.h"
#include "core/texts.h"
#include "front_ends.h"
#include "headless/scripted_ui.h"
#include "platform/files.h"
#include "platform/install_store.h"
#include "platform/instance.h"

namespace {

using namespace ks::welcome;

// Prints the usage text, filling in the installation store's default path so the help shows where
// the record will go.
void printHelp() {
    std::printf(
        "Usage: welcome [EXTERNAL FOLDER] [splash] [--headless --script FILE]\n"
        "\n"
        "Installs Elvara Online from its distribution image and starts it. The image is\n"
        "the folder this program lies in, or FOLDER after EXTERNAL; its game files are\n"
        "in the image's Client folder. The installation is recorded in the installation\n"
        "store (%s, or $KS_INSTALL_STORE).\n"
        "\n"
        "  --headless      no window: every dialog and message box is answered by the\n"
        "                  script; anything unscripted ends the run with exit code 3\n"
        "                  and prints what was shown\n"
        "  --script FILE   the answers (see welcome/headless/scripted_ui.h)\n"
        "  --help          show this text\n",
        plat::InstallStore::defaultPath().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    plat::ignoreFileSizeLimitSignal();
    bool headless = false;
    std::string scriptPath;
    std::vector<std::string> words;
    // A trailing --script with no file after it fails the i + 1 < argc test and falls to the "--"
    // branch, so it is rejected as an unknown option with exit code 2.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            printHelp();
            return 0;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--script" && i + 1 < argc) {
            scriptPath = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "welcome: unknown option %s (try --help)\n", a.c_str());
            return 2;
        } else {
            // Words that are not options are kept in order and passed to findImage, which reads
            // them as EXTERNAL FOLDER or splash.
            words.push_back(a);
        }
    }

    std::unique_ptr<WelcomeUi> ui;
    // Non-owning pointer to the scripted front end, which ui owns; it is kept so the transcript
    // can be read after the run.
    ScriptedUi* scripted = nullptr;
    if (headless) {
        std::vector<uint8_t> bytes;
        // The script is read up to a limit of 1u << 20 bytes (1 MiB); an empty path or a failed
        // read ends the run with exit code 2.
        if (scriptPath.empty() || plat::readSmallFile(scriptPath, 1u << 20, bytes) != plat::ReadFileStatus::Ok) {
            std::fprintf(stderr, "welcome: --headless needs a readable --script FILE\n");
            return 2;
        }
        std::vector<ScriptLine> script;
        std::string error;
        if (!parseScript(std::string(bytes.begin(), bytes.end()), script, error)) {
            std::fprintf(stderr, "welcome: %s: %s\n", scriptPath.c_str(), error.c_str());
            return 2;
        }
        auto s = std::make_unique<ScriptedUi>(std::move(script));
        // The raw pointer is taken before ownership moves into ui; after the move, s is empty.
        scripted = s.get();
        ui = std::move(s);
    } else {
        ui = makeDesktopUi(argc, argv);
        // A null front end means no window could be opened; the no_desktop.cpp build always
        // returns null here.
        if (!ui) {
            std::fprintf(stderr, "welcome: cannot open a window (no display?); try --headless\n");
            return 1;
        }
    }

    int exitCode = 0;
    auto markers = plat::makeFileInstanceMarkers();
    // Only one welcome may run at a time; a second one shows the message and exits 1, but still
    // prints its transcript when headless.
    if (!markers->acquire("KSWelcomeMap")) {
        ui->ask({text::kErrorCaption, text::kAnotherInstance, Buttons::Ok});
        exitCode = 1;
    } else {
        ImageLocation image;
        // Each image problem shows its own message box and sets exit code 1; only
        // ImageProblem::None goes on to install.
        switch (findImage(words, programFolder(), image)) {
        case ImageProblem::ExternalWithoutFolder:
            ui->ask({text::kWhereIsCdCaption, text::kWhereIsCd, Buttons::Ok});
            exitCode = 1;
            break;
        case ImageProblem::DriveIncorrect:
            ui->ask({text::kDriveIncorrectCaption, text::kDriveIncorrect, Buttons::Ok});
            exitCode = 1;
            break;
        case ImageProblem::NotFound:
            ui->ask({text::kDriveNotFoundCaption, text::kDriveNotFound, Buttons::Ok});
            exitCode = 1;
            break;
        case ImageProblem::None: {
            ui->openBackdrop(image.root / kArtFolder);
            FlowSetup setup;
            setup.imageRoot = image.root;
            setup.source = image.source;
            setup.storePath = plat::InstallStore::defaultPath();
            setup.userData = userDataFolder();
            setup.applications = applicationsFolder();
            auto system = makeRealSystem();
            // The flow holds ui and system by reference, and both outlive run() because they
            // belong to main.
            WelcomeFlow flow(setup, *ui, *system);
            flow.run();
            break;
        }
        }
    }
    // In headless runs the transcript always goes to stdout; an unfinished script overrides
    // exitCode with 3 and repeats the transcript on stderr.
    if (scripted) {
        std::fputs(scripted->transcriptText().c_str(), stdout);
        if (!scripted->completed()) {
            std::fprintf(stderr, "welcome: the script was not followed to its end\n%s", scripted->transcriptText().c_str());
            return 3;
        }
    }
    // The result of flow.run() does not affect the exit code, so an install that reaches the flow
    // ends with 0.
    return exitCode;
}
