// The files only the distribution image has: the settings templates of the
// three sizes, the text files of the installation lists, the
// intro video, and at the image's root the documentation page and the
// installer's pictures.

#include <filesystem>
#include <string>

#include "core/art_files.h"
#include "core/file_lists.h"
#include "worldbuilder/writers.h"

namespace ks::wb {
namespace {

// Common lines of every template; the installer adds CdRomDataPath.
std::string templateText(const char* hdUsage, int cacheMb) {
    const std::pair<const char*, std::string> lines[] = {
        {"DownloadUpdates", "off"}, {"CacheSize", std::to_string(cacheMb)}, {"HdUsage", hdUsage},
        {"Sound", "on"},            {"SoundVol", "255"},                   {"Music", "on"},
        {"MusicVol", "255"},        {"ObscenityFilter", "off"},            {"PageFlip", "on"},
        {"FrameCounter", "off"},    {"SavePassword", "off"},               {"FullScreen", "off"},
        {"ShowIntroAnim", "no"},
    };
    std::string text;
    for (const auto& [key, value] : lines) text += std::string(key) + "=" + value + "\r\n";
    return text;
}

void putTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// RIFF chunk helpers for the AVI file.
size_t openChunk(Bytes& b, const char* tag) {
    putTag(b, tag);
    put32(b, 0);
    return b.size();
}
void closeChunk(Bytes& b, size_t start) {
    if (b.size() % 2) b.push_back(0);
    poke32(b.data() + start - 4, uint32_t(b.size() - start));
}

// A short uncompressed AVI: 160 x 120, 24-bit, 10 frames at 10 a second, a
// sunrise over a line of hills.
Bytes introVideo() {
    constexpr int kW = 160, kH = 120, kFrames = 10;
    constexpr uint32_t kFrameBytes = kW * kH * 3;
    Bytes b;
    size_t riff = openChunk(b, "RIFF");
    putTag(b, "AVI ");
    size_t hdrl = openChunk(b, "LIST");
    putTag(b, "hdrl");
    size_t avih = openChunk(b, "avih");
    for (uint32_t v : {100000u, kFrameBytes * 10, 0u, 0x10u, uint32_t(kFrames), 0u, 1u, kFrameBytes, uint32_t(kW),
                       uint32_t(kH), 0u, 0u, 0u, 0u})
        put32(b, v);
    closeChunk(b, avih);
    size_t strl = openChunk(b, "LIST");
    putTag(b, "strl");
    size_t strh = openChunk(b, "strh");
    putTag(b, "vids");
    putTag(b, "DIB ");
    for (uint32_t v : {0u, 0u, 0u, 1u, 10u, 0u, uint32_t(kFrames), kFrameBytes, 0xFFFFFFFFu, 0u}) put32(b, v);
    put16(b, 0);
    put16(b, 0);
    put16(b, kW);
    put16(b, kH);
    closeChunk(b, strh);
    size_t strf = openChunk(b, "strf");
    for (uint32_t v : {40u, uint32_t(kW), uint32_t(kH)}) put32(b, v);
    put16(b, 1);
    put16(b, 24);
    for (uint32_t v : {0u, kFrameBytes, 0u, 0u, 0u, 0u}) put32(b, v);
    closeChunk(b, strf);
    closeChunk(b, strl);
    closeChunk(b, hdrl);
    size_t movi = openChunk(b, "LIST");
    putTag(b, "movi");
    std::vector<uint32_t> offsets;
    for (int f = 0; f < kFrames; ++f) {
        offsets.push_back(uint32_t(b.size() - movi));
        size_t frame = openChunk(b, "00db");
        int sunY = 20 + 6 * f;  // rows count from the bottom
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                int hill = 30 + (x * 7 % 23);
                int dx = x - 80, dy = y - sunY;
                uint8_t r = 40 + uint8_t(y), g = 30 + uint8_t(y / 2), bl = 90 + uint8_t(y);
                if (dx * dx + dy * dy < 120) r = 250, g = 200, bl = 60;
                if (y < hill) r = 30, g = 90, bl = 40;
                b.insert(b.end(), {bl, g, r});
            }
        closeChunk(b, frame);
    }
    closeChunk(b, movi);
    size_t idx = openChunk(b, "idx1");
    for (uint32_t off : offsets) {
        putTag(b, "00db");
        put32(b, 0x10);
        put32(b, off);
        put32(b, kFrameBytes);
    }
    closeChunk(b, idx);
    closeChunk(b, riff);
    return b;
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
    bool ok = game.writeText(welcome::templateFor(InstallSize::Minimum), templateText("min", 8)) &&
              game.writeText(welcome::templateFor(InstallSize::Typical), templateText("typical", 16)) &&
              game.writeText(welcome::templateFor(InstallSize::Maximum), templateText("max", 0)) &&
              game.writeText("login.cfg", "LoginServer=127.0.0.1," + std::to_string(s.loginPort) + "\r\n") &&
              game.writeText("credits.txt", "Elvara Online\r\n\r\nWorld, art, sounds and music: made by the world builder.\r\n") &&
              game.writeText("readme.txt", kReadme) &&
              game.writeText("regions.txt", "0 Brightwater\r\n1 Brightwater Square\r\n2 The Wilds\r\n") &&
              game.writeText("version.dat", "1.0.0\r\n") &&
              game.writeText("versioninfo", "Elvara Online 1.0.0\n");
    std::error_code ec;
    std::filesystem::create_directories(root.pathOf(welcome::kArtFolder), ec);
    if (ec) root.fail("cannot create '" + root.pathOf(welcome::kArtFolder) + "': " + ec.message());
    return ok && game.write("music/intro.avi", introVideo()) && root.writeText(welcome::kDocumentationPage, kDocumentation) &&
           writeWelcomeArt(root);
}

}  // namespace ks::wb
