/*
 * Builds the in-memory table of colour ramps. The binary hue file is read first: blocks of eight
 * entries, each block after a 4-byte stamp. Text files of "(r,g,b)" lines then overwrite fixed
 * ranges of entries with ramps made by makeRamp, and the skin and hair files also record where
 * their groups start. replaceHueBlock rewrites one block both in memory and in place in the file.
 * rgbToHls and hlsToRgb convert between RGB and hue, lightness and saturation.
 */
#include "data/hues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/bytes.h"
#include "data/colour.h"
#include "data/data_files.h"
#include "platform/files.h"

namespace ks {

std::string_view HueEntry::nameView() const {
    size_t n = 0;
    while (n < name.size() && name[n] != 0) ++n;
    return std::string_view(name.data(), n);
}

HueEntry parseHueEntry(std::span<const uint8_t, kHueEntrySize> bytes) {
    ByteReader r(bytes);
    HueEntry e;
    // Field order is the colours, tableStart, tableEnd, then the name bytes; storeHueEntry writes
    // the same order, so the two round-trip.
    for (auto& c : e.colours) c = r.u16le();
    e.tableStart = r.u16le();
    e.tableEnd = r.u16le();
    r.bytes(e.name.data(), e.name.size());
    return e;
}

void storeHueEntry(const HueEntry& e, std::span<uint8_t, kHueEntrySize> bytes) {
    ByteWriter w;
    for (auto c : e.colours) w.u16le(c);
    w.u16le(e.tableStart);
    w.u16le(e.tableEnd);
    w.bytes(e.name.data(), e.name.size());
    std::copy(w.data().begin(), w.data().end(), bytes.begin());
}

void makeRamp(HueEntry& entry, uint16_t start, uint16_t end, std::string_view name) {
    // Takes a 5-bit field of a 5-5-5 colour and scales it to 0 to 248.
    auto channel = [](uint16_t c, int shift) { return ((c >> shift) & 31) << 3; };
    int sr = channel(start, 10), sg = channel(start, 5), sb = channel(start, 0);
    // Each step is a 32nd of the distance, so shade 31 falls one step short of the end. For
    // example, blue 8 up to red 248 gives dr = 7.75, and shade 31 gets red 240, which stores as
    // 30, not 31.
    double dr = (channel(end, 10) - sr) / 32.0, dg = (channel(end, 5) - sg) / 32.0, db = (channel(end, 0) - sb) / 32.0;
    for (int i = 0; i < 32; ++i) {
        int r = static_cast<int>(sr + i * dr), g = static_cast<int>(sg + i * dg), b = static_cast<int>(sb + i * db);
        entry.colours[i] = static_cast<uint16_t>(((r / 8) << 10) | ((g / 8) << 5) | (b / 8));
    }
    // The two table fields keep the endpoint colours, not indices.
    entry.tableStart = start;
    entry.tableEnd = end;
    entry.name.fill(0);
    // A name as long as the field is stored without a terminator.
    std::copy_n(name.begin(), std::min(name.size(), entry.name.size()), entry.name.begin());
}

HueTable::HueTable() : entries_(kHueCount) { setBlank(); }

void HueTable::setBlank() {
    HueEntry blank;
    std::memcpy(blank.name.data(), "Blank Color", 11);
    std::fill(entries_.begin(), entries_.end(), blank);
    stamps_.fill(0);
}

bool HueTable::loadHueFile(const std::string& path) {
    std::vector<uint8_t> file;
    switch (plat::readFileStart(path, kHueFileSize, file)) {
    case plat::ReadFileStatus::Ok: break;
    case plat::ReadFileStatus::Missing: {
        setBlank();
        // A missing file is created blank in the layout the parser reads: each block has a zero
        // stamp slot, then its eight entries.
        std::vector<uint8_t> blank(kHueFileSize, 0);
        for (uint32_t i = 0; i < kHueCount; ++i)
            storeHueEntry(entries_[i], std::span<uint8_t, kHueEntrySize>(
                                           &blank[(i / 8) * kHueBlockSize + 4 + (i % 8) * kHueEntrySize], kHueEntrySize));
        return plat::writeFileAtomically(path, blank, kDataFileMode);
    }
    default:
        // There but unreadable, or not a file at all: never replaced by a blank file.
        setBlank();
        return false;
    }
    size_t got = file.size();
    for (uint32_t i = 0; i < kHueCount; ++i) {
        size_t block = size_t(i / 8) * kHueBlockSize;
        // A stamp is read only at a block's first entry, and only if all four of its bytes are
        // present.
        if (i % 8 == 0 && block + 4 <= got) stamps_[i / 8] = static_cast<int32_t>(ByteReader(&file[block], 4).u32le());
        size_t at = block + 4 + size_t(i % 8) * kHueEntrySize;
        if (at + kHueEntrySize > got) break;  // a short file keeps the rest blank
        HueEntry e = parseHueEntry(std::span<const uint8_t, kHueEntrySize>(&file[at], kHueEntrySize));
        // A ramp's shades are never transparent.
        if (e.tableStart != 0 || e.tableEnd != 0)
            for (auto& c : e.colours)
                if (c == 0) c = 1;
        // Entries whose two ends are both zero keep any zero shades, which stay transparent.
        entries_[i] = e;
    }
    return true;
}

namespace {

// "(r,g,b)" with optional blanks; each component clamped to 0 to 255.
bool parseColourLine(const std::string& line, int& r, int& g, int& b) {
    // Text after the closing bracket is ignored. Out-of-range values are clamped, so "( 300, -4
    // ,12)" gives 255, 0, 12.
    const char* p = line.c_str();
    auto blanks = [&] {
        while (*p == ' ' || *p == '\t') ++p;
    };
    auto expect = [&](char c) {
        blanks();
        if (*p != c) return false;
        ++p;
        return true;
    };
    auto number = [&](int& out) {
        blanks();
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p) return false;
        p = end;
        out = static_cast<int>(std::clamp<long>(v, 0, 255));
        return true;
    };
    return expect('(') && number(r) && expect(',') && number(g) && expect(',') && number(b) && expect(')');
}

}  // namespace

bool HueTable::applyTextFile(const std::string& path, uint32_t firstEntry, TextKind kind, std::string_view label) {
    std::vector<uint8_t> bytes;
    if (plat::readFileStart(path, kMaxHueTextBytes, bytes) != plat::ReadFileStatus::Ok) return false;
    applyText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), firstEntry, kind, label);
    return true;
}

void HueTable::applyText(std::string_view text, uint32_t firstEntry, TextKind kind, std::string_view label) {
    // Only skin and hair files keep groups; each load restarts them with a group at offset 0.
    std::vector<uint32_t>* groups = kind == TextKind::Skin ? &skinGroups_ : kind == TextKind::Hair ? &hairGroups_ : nullptr;
    if (groups) {
        groups->clear();
        groups->push_back(0);
    }
    uint32_t next = firstEntry;
    uint32_t position = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        // Without a newline, the rest of the text is the last line; a carriage return is left
        // after the bracket, where it is ignored.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        int r, g, b;
        // A line that does not parse uses up neither an entry nor a position.
        if (!parseColourLine(line, r, g, b)) continue;
        // A (0,0,0) line marks where the next group starts, given as an offset from firstEntry.
        // For example, after 10 ramps in skinhue.txt it pushes 10.
        if (groups && r == 0 && g == 0 && b == 0) {
            if (groups->size() < kMaxHueGroups) groups->push_back(next - firstEntry);
            continue;
        }
        if (next < kHueCount) {
            char name[32];
            // Skin and hair names use the absolute entry index, while the other files use the
            // line's position in the file.
            if (kind == TextKind::Skin)
                std::snprintf(name, sizeof name, "SkinHue #%u", next);
            else if (kind == TextKind::Hair)
                std::snprintf(name, sizeof name, "HairHue #%u", next);
            else
                std::snprintf(name, sizeof name, "%.*s #%u", static_cast<int>(std::min<size_t>(label.size(), 16)),
                              label.data(), position);
            // Each ramp runs from 0x0001, a near-black blue, up to the colour on the line.
            makeRamp(entries_[next], 0x0001, rgbTo555(r, g, b), name);
        }
        // Lines past the table are read and dropped.
        if (next < kHueCount) ++next;
        ++position;
    }
}

void HueTable::loadHues(const std::string& installDir) {
    auto at = [&](const char* name) {
        std::string p = installDir;
        if (!p.empty() && p.back() != '/') p += '/';
        return p + name;
    };
    // The binary file comes first, so the text-file ramps overwrite its entries. The return values
    // are not checked, so a missing text file leaves its range as the binary file set it.
    loadHueFile(at("hues.kdt"));
    struct TextFile {
        const char* file;
        uint32_t first;
        TextKind kind;
        const char* label;
    };
    // Each row gives the first entry a file fills. A file longer than the gap before the next
    // start runs into that range, and the later file in this list then overwrites the overlap.
    static const TextFile kFiles[] = {
        {"skinhue.txt", 1001, TextKind::Skin, ""},      {"hairhue.txt", 1101, TextKind::Hair, ""},
        {"pinkpur.txt", 1200, TextKind::Named, "Pinks"}, {"blues.txt", 1300, TextKind::Named, "Blues"},
        {"greens.txt", 1400, TextKind::Named, "Greens"}, {"oranges.txt", 1500, TextKind::Named, "Oranges"},
        {"reds.txt", 1600, TextKind::Named, "Reds"},     {"yellows.txt", 1700, TextKind::Named, "Yellows"},
        {"neutrals.txt", 1800, TextKind::Named, "Neutrals"}, {"snakes.txt", 2000, TextKind::Named, "Snakes"},
        {"birds.txt", 2100, TextKind::Named, "Birds"},   {"slimes.txt", 2200, TextKind::Named, "Slimes"},
        {"animals.txt", 2300, TextKind::Named, "Animals"}, {"metals.txt", 2400, TextKind::Named, "Metals"},
    };
    for (const TextFile& f : kFiles) applyTextFile(at(f.file), f.first, f.kind, f.label);
}

bool HueTable::replaceHueBlock(const std::string& path, uint32_t block, int32_t stamp,
                               const std::array<HueEntry, 8>& entries) {
    if (block >= kHueBlockCount) return false;
    // The stamp and the entries change in memory before the file is touched, and the result is
    // true whether or not the file write happens.
    stamps_[block] = stamp;
    std::vector<uint8_t> image(kHueBlockSize);
    ByteWriter w;
    w.u32le(static_cast<uint32_t>(stamp));
    std::copy(w.data().begin(), w.data().end(), image.begin());
    for (uint32_t e = 0; e < 8; ++e) {
        uint32_t i = block * 8 + e;
        if (i >= kHueCount) break;
        entries_[i] = entries[e];
        storeHueEntry(entries[e], std::span<uint8_t, kHueEntrySize>(&image[4 + e * kHueEntrySize], kHueEntrySize));
    }
    // Opening with "r+b" needs an existing file, so none is created here. The offset block *
    // kHueBlockSize matches the layout loadHueFile reads.
    if (std::FILE* f = std::fopen(path.c_str(), "r+b")) {
        if (std::fseek(f, static_cast<long>(block * kHueBlockSize), SEEK_SET) == 0)
            std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
    }
    return true;
}

Hls rgbToHls(int r8, int g8, int b8) {
    // Channels are divided by 256, so 255 maps to about 0.996. For a grey, hue and saturation keep
    // their default values.
    double r = r8 / 256.0, g = g8 / 256.0, b = b8 / 256.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    Hls out;
    out.lightness = (mx + mn) / 2;
    if (mx == mn) return out;
    double d = mx - mn;
    // For example, (255,0,0) gives lightness 0.498, saturation 1 and hue 0.
    out.saturation = out.lightness > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    double h;
    if (r == mx)
        h = (g - b) / d;
    else if (g == mx)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h *= 60;
    if (h < 0) h += 360;
    out.hue = h;
    return out;
}

namespace {
double hlsValue(double m1, double m2, double h) {
    while (h > 360) h -= 360;
    while (h < 0) h += 360;
    if (h < 60) return m1 + (m2 - m1) * h / 60;
    if (h < 180) return m2;
    if (h < 240) return m1 + (m2 - m1) * (240 - h) / 60;
    return m1;
}
}  // namespace

Rgb hlsToRgb(const Hls& hls) {
    double l = hls.lightness, s = hls.saturation;
    // A near-zero saturation gives a grey at the given lightness.
    if (s > -0.001 && s < 0.001) return {l, l, l};
    double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    double m1 = 2 * l - m2;
    // Angles far outside 0..360 are brought in by whole turns first.
    double h = std::isfinite(hls.hue) ? std::fmod(hls.hue, 360.0) : 0.0;
    // For example, with hue 0, lightness 0.5 and saturation 1, m2 is 1 and m1 is 0. Red reads at
    // 120 and gives 1, green at 0 gives 0, and blue at -120, wrapped to 240, gives 0: pure red.
    return {hlsValue(m1, m2, h + 120), hlsValue(m1, m2, h), hlsValue(m1, m2, h - 120)};
}

}  // namespace ks
