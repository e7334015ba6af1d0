// hues.kdt: 375 blocks of a 4-byte stamp and 8 entries of 88 bytes (32
// shades darkest first, ramp start and end, name[20]); and the hue group text
// files, one "(r,g,b)" colour per line.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "worldbuilder/writers.h"

namespace ks::wb {

namespace {

struct Entry {
    uint16_t colours[32] = {};
    uint16_t start = 0, end = 0;
    std::string name;
};

// The ramp rule the client uses for the text files: linear in 8-bit
// components from start to end over 32 steps, truncated.
void makeRamp(Entry& e, uint16_t start, uint16_t end, std::string name) {
    double s[3] = {double(red5(start) << 3), double(green5(start) << 3), double(blue5(start) << 3)};
    double t[3] = {double(red5(end) << 3), double(green5(end) << 3), double(blue5(end) << 3)};
    for (int i = 0; i < 32; ++i) {
        int c[3];
        for (int k = 0; k < 3; ++k) c[k] = int(s[k] + i * (t[k] - s[k]) / 32.0);
        e.colours[i] = uint16_t((c[0] / 8) << 10 | (c[1] / 8) << 5 | (c[2] / 8));
    }
    e.start = start;
    e.end = end;
    e.name = std::move(name);
}

void hslToRgb(double h, double s, double l, int& r, int& g, int& b) {
    auto f = [&](double n) {
        double k = std::fmod(n + h / 30.0, 12.0);
        double a = s * std::min(l, 1 - l);
        return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    r = int(f(0) * 255);
    g = int(f(8) * 255);
    b = int(f(4) * 255);
}

struct HueFile {
    const char* file;
    int first;
    const char* label;  // name prefix
    bool groups;        // (0,0,0) separates groups
    double hue, hueSpread, sat;
};

const HueFile kFiles[] = {
    {"skinhue.txt", 1001, "SkinHue", true, 25, 12, 0.45},
    {"hairhue.txt", 1101, "HairHue", true, 30, 40, 0.35},
    {"pinkpur.txt", 1200, "Pinks", false, 310, 40, 0.6},
    {"blues.txt", 1300, "Blues", false, 215, 30, 0.65},
    {"greens.txt", 1400, "Greens", false, 115, 35, 0.55},
    {"oranges.txt", 1500, "Oranges", false, 28, 12, 0.8},
    {"reds.txt", 1600, "Reds", false, 2, 10, 0.7},
    {"yellows.txt", 1700, "Yellows", false, 55, 10, 0.75},
    {"neutrals.txt", 1800, "Neutrals", false, 35, 30, 0.12},
    {"snakes.txt", 2000, "Snakes", false, 90, 50, 0.4},
    {"birds.txt", 2100, "Birds", false, 200, 160, 0.5},
    {"slimes.txt", 2200, "Slimes", false, 100, 180, 0.7},
    {"animals.txt", 2300, "Animals", false, 30, 15, 0.35},
    {"metals.txt", 2400, "Metals", false, 45, 20, 0.15},
};

// The lines of one text file: colours, with {0,0,0} as a group separator.
std::vector<std::array<int, 3>> fileColours(const HueFile& f) {
    std::vector<std::array<int, 3>> lines;
    // Skin: 7 groups of 8 (56 hues); hair: 5 groups of 8; the others 40 hues.
    int groups = !f.groups ? 1 : f.first == 1001 ? 7 : 5, perGroup = f.groups ? 8 : 40;
    for (int g = 0; g < groups; ++g) {
        if (g > 0) lines.push_back({0, 0, 0});
        for (int i = 0; i < perGroup; ++i) {
            double t = perGroup > 1 ? double(i) / (perGroup - 1) : 0;
            double h = f.hue + (f.groups ? (g - 2.5) * f.hueSpread / groups : (t - 0.5) * f.hueSpread);
            double l = f.groups ? 0.30 + 0.45 * t : 0.35 + 0.35 * std::fmod(t * 3.0, 1.0);
            double s = f.groups ? f.sat * (0.6 + 0.1 * g) : f.sat;
            int r, gg, b;
            hslToRgb(std::fmod(h + 360.0, 360.0), s, l, r, gg, b);
            if (r == 0 && gg == 0 && b == 0) r = 1;
            lines.push_back({r, gg, b});
        }
    }
    return lines;
}

std::vector<Entry> buildTable() {
    std::vector<Entry> t(3000);
    // General hues: 50 hue angles x 5 saturations x 4 brightnesses, each a
    // ramp from near black to the colour.
    for (int i = 0; i < 3000; ++i) {
        double h = (i % 50) * 7.2, s = 0.2 + 0.2 * ((i / 50) % 5), l = 0.35 + 0.12 * ((i / 250) % 4);
        int r, g, b;
        hslToRgb(h, s, l, r, g, b);
        uint16_t end = solidRgb(r, g, b);
        makeRamp(t[size_t(i)], solidRgb(r / 8, g / 8, b / 8), end, "Hue " + std::to_string(i + 1));
    }
    // Hues the windows rely on.
    makeRamp(t[945], 0x0421, 0x7FFF, "Ghost grey");
    makeRamp(t[946], 0x0421, 0x7FFF, "Ghost grey");
    makeRamp(t[959], 0x0421, rgb(150, 150, 150), "Disabled");
    makeRamp(t[960], 0x0421, rgb(170, 165, 155), "Disabled");      // disabled buttons
    makeRamp(t[901], 0x0001, rgb(90, 60, 30), "Text");           // hue 902: dark ink
    makeRamp(t[32], 0x0421, rgb(220, 30, 30), "Highlight");       // hue 33
    makeRamp(t[87], 0x0421, rgb(40, 60, 220), "Selected");        // hue 88
    makeRamp(t[542], 0x0001, rgb(30, 40, 140), "Title");          // hue 543
    makeRamp(t[7], 0x0001, rgb(250, 240, 200), "Light text");     // hue 8
    makeRamp(t[1], 0x0421, rgb(200, 200, 240), "Speech");         // hue 2
    for (const HueFile& f : kFiles) {
        // Skin and hair entries are named by their entry number, the others by
        // their line's place in the file counted from 0, as the client names them.
        int entry = f.first, position = 0;
        for (auto& c : fileColours(f)) {
            if (f.groups && c[0] == 0 && c[1] == 0 && c[2] == 0) continue;
            if (entry >= 3000) break;
            std::string name = std::string(f.label) + " #" +
                               std::to_string(f.groups ? entry : position);
            makeRamp(t[size_t(entry)], 0x0001, rgb(c[0], c[1], c[2]), name);
            ++entry;
            ++position;
        }
    }
    return t;
}

}  // namespace

Bytes buildHues() {
    std::vector<Entry> t = buildTable();
    Bytes b;
    b.reserve(265500);
    for (int i = 0; i < 3000; ++i) {
        if (i % 8 == 0) put32(b, 0);
        const Entry& e = t[size_t(i)];
        for (uint16_t c : e.colours) put16(b, c);
        put16(b, e.start);
        put16(b, e.end);
        putName(b, e.name, 20);
    }
    return b;
}

bool writeHues(const BuildSettings& s, COutputDir& out) {
    if (!out.write("hues.kdt", buildHues())) return false;
    for (const HueFile& f : kFiles) {
        std::string text;
        char line[64];
        for (auto& c : fileColours(f)) {
            std::snprintf(line, sizeof line, "(%d,%d,%d)\n", c[0], c[1], c[2]);
            text += line;
        }
        if (!out.writeText(f.file, text)) return false;
    }
    return true;
}

}  // namespace ks::wb
