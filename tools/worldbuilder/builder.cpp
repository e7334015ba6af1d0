/*
 * Turns a command line into build options and then writes an installation or a distribution image
 * by running a fixed list of writer steps in order. Every step shares one BuildSettings and one
 * output directory, and a second output directory for the image root. Each step is timed into the
 * report, and the run stops at the first step that fails or leaves the output directory in error.
 * Only after every file is written does it record the installation in the store and, if asked,
 * write the variant data.
 */
#include "worldbuilder/builder.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>

#include "core/file_lists.h"
#include "worldbuilder/install_store.h"
#include "worldbuilder/variant_writer.h"
#include "worldbuilder/world_map.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

namespace {

// Accepts only plain decimal digits, at most 20 of them, whose value does not exceed max; leading
// zeros are allowed and out is left untouched on failure. The test before each digit rejects
// overflow without ever computing it: with max 65535, v 6553 and digit 6, (65535-6)/10 is 6552 <
// 6553, so "65536" fails, while digit 5 gives 6553 and "65535" passes.
bool parseNumber(const std::string& s, uint64_t max, uint64_t& out) {
    if (s.empty() || s.size() > 20) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        uint64_t d = uint64_t(c - '0');
        if (v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

// The settings file holds one word per value, so the directory must be one
// word of printable characters; it is also written into fixed-size fields.
bool checkInstallDir(std::string& dir, std::string& error) {
    std::error_code ec;
    // A relative directory is resolved against the current working directory; failure is reported
    // through ec rather than an exception.
    std::filesystem::path p = std::filesystem::absolute(dir, ec);
    if (ec) {
        error = "cannot resolve the installation directory '" + dir + "'";
        return false;
    }
    // Normalising removes "." and ".." parts before the checks, and the loop below strips trailing
    // slashes but keeps a lone "/".
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    // Reading bytes as unsigned char lets non-ASCII bytes through while rejecting the space, every
    // control character and DEL.
    for (unsigned char c : s)
        if (c <= ' ' || c == 0x7F) {
            error = "the installation directory '" + s +
                    "' must not contain white space or control characters "
                    "(the settings file keeps it as one word)";
            return false;
        }
    if (s.size() > 240) {
        error = "the installation directory path is too long (at most 240 characters)";
        return false;
    }
    // The caller's string is replaced only on success, so it receives the absolute, normalised
    // path.
    dir = s;
    return true;
}

bool writeWorld(const BuildSettings& s, COutputDir& out) {
    // One generated world feeds both writers; && skips the overview when the map and statics fail.
    CWorldMap world(s.seed, s.small);
    return writeMapAndStatics(world, out) && writeWorldOverview(world, out);
}

}  // namespace

std::string usageText() {
    return "usage: worldbuilder --install DIR|--image DIR [--seed N] [--store FILE] [--small] [--port N]\n"
           "  --install DIR  write a complete maximum installation into DIR\n"
           "  --image DIR    write the distribution image the installer copies from:\n"
           "                 the game files, settings templates, music and video in\n"
           "                 DIR/Client, the documentation page in DIR (the programs\n"
           "                 are added by scripts/make-image.sh)\n"
           "  --seed N       seed of the generated terrain (default 1)\n"
           "  --store FILE   record the installation in this store file\n"
           "                 (default: $KS_INSTALL_STORE when set)\n"
           "  --small        a reduced installation for quick tests: the same files,\n"
           "                 but plain terrain without trees far from the town and\n"
           "                 fewer animation actions\n"
           "  --intro        with --install: add the intro video and show it at start-up\n"
           "  --port N       login server port written to login.cfg (default 2593)\n"
           "  --verbose      print the time each step took\n"
           "  --variant DIR  with --install: also write a variant of the data into DIR\n"
           "                 (a few records changed, their version stamps raised)\n";
}

bool parseCommandLine(int argc, const char* const* argv, BuildOptions& o, bool& help,
                      std::string& error) {
    help = false;
    bool storeGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the next argument by advancing the loop index, so option values are never read
        // as options themselves.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "missing value after " + a;
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Help returns at once, before the check that an install or image directory was given,
            // and ignores any later arguments.
            help = true;
            return true;
        } else if (a == "--install") {
            if (!value(o.installDir)) return false;
        } else if (a == "--image") {
            if (!value(o.imageDir)) return false;
        } else if (a == "--store") {
            if (!value(o.storePath)) return false;
            storeGiven = true;
        } else if (a == "--seed") {
            uint64_t n;
            if (!value(v)) return false;
            if (!parseNumber(v, UINT64_MAX, n)) {
                error = "the seed must be a whole number: " + v;
                return false;
            }
            o.seed = n;
        } else if (a == "--port") {
            uint64_t n;
            if (!value(v)) return false;
            // parseNumber accepts zero, so port 0 is refused separately.
            if (!parseNumber(v, 65535, n) || n == 0) {
                error = "the port must be a number from 1 to 65535: " + v;
                return false;
            }
            o.port = int(n);
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--variant") {
            if (!value(o.variantDir)) return false;
        } else if (a == "--intro") {
            o.intro = true;
        } else if (a == "--small") {
            o.small = true;
        } else {
            error = "unknown argument: " + a;
            return false;
        }
    }
    // Fails both when neither directory is given and when both are.
    if (o.installDir.empty() == o.imageDir.empty()) {
        error = "one of --install DIR and --image DIR is required";
        return false;
    }
    // The environment is consulted only without --store; an empty variable is ignored, and an
    // explicit empty --store keeps the store path empty.
    if (!storeGiven)
        if (const char* env = std::getenv("KS_INSTALL_STORE"); env && *env) o.storePath = env;
    return true;
}

bool buildInstallation(const BuildOptions& options, BuildReport& report, std::string& error) {
    BuildSettings s;
    const bool image = !options.imageDir.empty();
    std::string imageRoot = options.imageDir;
    // An image keeps the game in its "Client" folder, which minimum and typical
    // installations name in ks.cfg as one word, like an installation folder.
    if (image && !checkInstallDir(imageRoot, error)) return false;
    // For an image the game files go one folder below the image root, and that combined path is
    // checked again, so it too must be one word of at most 240 characters.
    s.installDir = image ? imageRoot + "/" + welcome::kImageGameFolder : options.installDir;
    if (!checkInstallDir(s.installDir, error)) return false;
    s.seed = options.seed;
    s.small = options.small;
    // The intro is never written into an image.
    s.intro = options.intro && !image;
    s.loginPort = options.port;
    std::error_code ec;
    // Creating the music folder also creates the installation folder as its parent.
    std::filesystem::create_directories(image || s.intro ? s.installDir + "/music" : s.installDir, ec);
    // The directory test also catches a path that exists but is not a directory, in which case ec
    // may carry no message.
    if (ec || !std::filesystem::is_directory(s.installDir)) {
        error = "cannot create the installation directory '" + s.installDir + "': " + ec.message();
        return false;
    }

    COutputDir out(s.installDir);
    COutputDir root(imageRoot);
    // Steps run in this order, and each lambda reads s, out and root by reference.
    const std::pair<const char*, std::function<bool()>> steps[] = {
        {"settings", [&] { return image ? writeImageFiles(s, out, root) : writeSettingsFiles(s, out); }},
        {"tile data", [&] { return out.write("tiledata.kdt", buildTileData()); }},
        {"hues", [&] { return writeHues(s, out); }},
        {"art", [&] { return writeArt(s, out); }},
        {"textures", [&] { return writeTextures(s, out); }},
        {"map and statics", [&] { return writeWorld(s, out); }},
        {"multis", [&] { return writeMultis(s, out); }},
        {"gump art", [&] { return writeGumps(s, out); }},
        {"animations", [&] { return writeAnimations(s, out); }},
        {"fonts", [&] { return writeFonts(s, out); }},
        {"sounds", [&] { return writeSounds(s, out); }},
        {"music", [&] { return writeMusic(s, out); }},
        {"other files", [&] { return writeMiscFiles(s, out); }},
    };
    bool ok = true;
    for (auto& [name, run] : steps) {
        auto t0 = std::chrono::steady_clock::now();
        // Checking out.ok() after each step stops the run even when a step returned true but an
        // output write inside it recorded an error.
        ok = run() && out.ok();
        // The time is recorded before the break, so a failing step still appears last in the
        // report.
        report.steps.emplace_back(
            name, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (!ok) break;
    }
    if (!ok || !out.ok() || !root.ok()) {
        // The output directory's own message is preferred, then the image root's, with a generic
        // one when neither recorded anything.
        error = !out.error().empty() ? out.error() : !root.error().empty() ? root.error() : "writing the installation failed";
        return false;
    }
    if (!image && !options.storePath.empty() && !updateInstallStore(options.storePath, s.installDir, error))
        return false;
    // File and byte counts come only from the installation output, not from the image root.
    report.files = out.filesWritten();
    report.bytes = out.bytesWritten();
    // The variant is written after the report is filled, so a variant failure still leaves the
    // counts set.
    if (!image && !options.variantDir.empty() && !writeVariant(s.installDir, options.variantDir, error)) return false;
    return true;
}

}  // namespace ks::wb
