// The files only the distribution image has: the settings templates of the
// three sizes, the text files of the installation lists, the
// intro video, and at the image's root the documentation page and the
// installer's pictures.

#include <filesystem>
#include <string>

#include "core/art_files.h"
#include "core/file_lists.h"
#include "worldbuilder/intro_video.h"
#include "worldbuilder/writers.h"

namespace ks::wb {
namespace {

// Common lines of every template; the installer adds CdRomDataPath.
std::string templateText(const char* hdUsage, int cacheMb) {
    // Every template has the same keys in the same order. Only HdUsage and CacheSize differ
    // between the three sizes.
    const std::pair<const char*, std::string> lines[] = {
        {"DownloadUpdates", "off"}, {"CacheSize", std::to_string(cacheMb)}, {"HdUsage", hdUsage},
        {"Sound", "on"},            {"SoundVol", "255"},                   {"Music", "on"},
        {"MusicVol", "255"},        {"ObscenityFilter", "off"},            {"PageFlip", "on"},
        {"FrameCounter", "off"},    {"SavePassword", "off"},               {"FullScreen", "off"},
        {"ShowIntroAnim", "no"},
    };
    std::string text;
    // Lines end in CR LF, giving for example "CacheSize=16\r\n".
    for (const auto& [key, value] : lines) text += std::string(key) + "=" + value + "\r\n";
    return text;
}

const char* const kReadme =
    "Elvara Online\r\n=============\r\n\r\nRun welcome from the root of this disc to install the game.\r\n"
    "Choose Minimum, Typical or Maximum: the larger sizes copy more of the world's data to your disk\r\n"
    "and read less from the disc while you play.\r\n";

const char* const kDocumentation =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Elvara Online</title></head>\n"
    "<body>\n<h1>Elvara Online</h1>\n"
    "<p>Welcome to Brightwater and the wilds around it.</p>\n"
    "<h2>Installing</h2>\n<p>Run <code>welcome</code> from the root of this disc and choose <em>Typical</em>. "
    "A <em>Minimum</em> installation copies 45 MB and reads the world from the disc; a <em>Maximum</em> "
    "installation copies everything.</p>\n"
    "<h2>Playing</h2>\n<p>Walk with the right mouse button, look at things with a click, use them with a "
    "double click. Type to speak.</p>\n</body></html>\n";

}  // namespace

bool writeImageFiles(const BuildSettings& s, COutputDir& game, COutputDir& root) {
    using welcome::InstallSize;
    // The && chain stops at the first failed write, so files after it are not written. The Maximum
    // template gets a CacheSize of 0.
    bool ok = game.writeText(welcome::templateFor(InstallSize::Minimum), templateText("min", 8)) &&
              game.writeText(welcome::templateFor(InstallSize::Typical), templateText("typical", 16)) &&
              game.writeText(welcome::templateFor(InstallSize::Maximum), templateText("max", 0)) &&
              game.writeText("login.cfg", "LoginServer=127.0.0.1," + std::to_string(s.loginPort) + "\r\n") &&
              game.writeText("credits.txt", "Elvara Online\r\n\r\nWorld, art, sounds and music: made by the world builder.\r\n") &&
              game.writeText("readme.txt", kReadme) &&
              game.writeText("regions.txt", "0 Brightwater\r\n1 Brightwater Square\r\n2 The Wilds\r\n") &&
              game.writeText("version.dat", "1.0.0\r\n") &&
              game.writeText("versioninfo", "Elvara Online 1.0.0\n");
    // The error_code overload reports failure in ec instead of throwing. The message names the
    // full path and the system's reason.
    std::error_code ec;
    std::filesystem::create_directories(root.pathOf(welcome::kArtFolder), ec);
    if (ec) root.fail("cannot create '" + root.pathOf(welcome::kArtFolder) + "': " + ec.message());
    // The video, the documentation page and the welcome art are each attempted only when
    // everything before them has succeeded.
    return ok && writeIntroVideo(game) && root.writeText(welcome::kDocumentationPage, kDocumentation) &&
           writeWelcomeArt(root);
}

}  // namespace ks::wb
