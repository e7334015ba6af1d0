// inspect: renders one record of an installation's data files to a PNG file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render.h"

namespace {

const char* const kUsage =
    "usage: inspect INSTALL_DIR KIND ARGS... OUT.png\n"
    "  land GRAPHIC                     land tile art\n"
    "  static GRAPHIC [HUE]             static or item art\n"
    "  gump NUMBER [HUE]                gump art\n"
    "  texture ID                       land texture\n"
    "  anim BODY ACTION FACING FRAME [HUE]  animation frame\n"
    "  hue HUE                          the 32 shades of a hue\n"
    "  map X Y WIDTH HEIGHT             land and statics of an area (at most 128 x 128 cells)\n";

// Parses with base 0, so "0x4000" gives 16384 and "010" gives 8; empty text, or any trailing
// character as in "12a", is refused.
bool number(const std::string& s, long& out) {
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 0);
    return !s.empty() && end && *end == 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ks::inspect;
    // The shortest call is INSTALL_DIR KIND OUT.png; usage errors exit with 2 and data errors with
    // 1.
    if (argc < 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The last argument is always the output path, and every argument between the kind and it must
    // be a number.
    std::string dir = argv[1], kind = argv[2], out = argv[argc - 1];
    std::vector<long> args;
    for (int i = 3; i < argc - 1; ++i) {
        long v;
        if (!number(argv[i], v)) {
            std::fprintf(stderr, "not a number: %s\n%s", argv[i], kUsage);
            return 2;
        }
        args.push_back(v);
    }
    // Optional trailing numbers such as HUE default to 0 when left out.
    auto arg = [&](size_t i, long fallback = 0) { return i < args.size() ? args[i] : fallback; };
    // need(1, 2) accepts one or two numbers, so each kind's argument count is checked before that
    // kind is chosen.
    auto need = [&](size_t lo, size_t hi) { return args.size() >= lo && args.size() <= hi; };

    Installation inst;
    std::vector<ks::DataMessage> messages;
    // A trailing slash is appended when the directory lacks one.
    bool opened = inst.open(dir.back() == '/' ? dir : dir + "/", messages);
    // Messages are printed whether or not the open succeeded, so files the store could not map are
    // still reported.
    for (const auto& m : messages) std::fprintf(stderr, "%s: %s\n", m.caption.c_str(), m.text.c_str());
    if (!opened) return 1;

    std::optional<Image> img;
    // Numbers are narrowed by casts, so a hue of 65537 becomes 1; a kind given the wrong number of
    // arguments falls through to the usage text.
    if (kind == "land" && need(1, 1))
        img = renderLand(inst, static_cast<uint32_t>(arg(0)));
    else if (kind == "static" && need(1, 2))
        img = renderStatic(inst, static_cast<uint32_t>(arg(0)), static_cast<uint16_t>(arg(1)));
    else if (kind == "gump" && need(1, 2))
        img = renderGump(inst, static_cast<uint32_t>(arg(0)), static_cast<uint16_t>(arg(1)));
    else if (kind == "texture" && need(1, 1))
        img = renderTexture(inst, static_cast<uint32_t>(arg(0)));
    else if (kind == "anim" && need(4, 5))
        img = renderAnimFrame(inst, static_cast<uint32_t>(arg(0)), static_cast<uint32_t>(arg(1)),
                              static_cast<uint32_t>(arg(2)), static_cast<int>(arg(3)), static_cast<uint16_t>(arg(4)));
    else if (kind == "hue" && need(1, 1))
        img = renderHue(inst, static_cast<uint16_t>(arg(0)));
    else if (kind == "map" && need(4, 4))
        img = renderMapArea(inst, static_cast<int>(arg(0)), static_cast<int>(arg(1)), static_cast<int>(arg(2)),
                            static_cast<int>(arg(3)));
    else {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!img) {
        std::fprintf(stderr, "%s: no such record or it cannot be drawn\n", kind.c_str());
        return 1;
    }
    // writePng also refuses an image with no width or no height.
    if (!writePng(out, *img)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %d x %d\n", out.c_str(), img->width, img->height);
    return 0;
}
