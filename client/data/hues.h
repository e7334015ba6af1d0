#pragma once
// The hue table ("hues.kdt") and the hue groups made from the small hue text
// files, plus the colour-space helpers of the hue picker.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/pixel_ops.h"

namespace ks {

struct HueEntry {
    std::array<uint16_t, 32> colours{};  // 5-5-5, darkest first
    uint16_t tableStart = 0;
    uint16_t tableEnd = 0;
    std::array<char, 20> name{};
    std::string_view nameView() const;
};

constexpr uint32_t kHueCount = 3000;
constexpr uint32_t kHueBlockCount = 375;
constexpr uint32_t kHueEntrySize = 88;
constexpr uint32_t kHueBlockSize = 4 + 8 * kHueEntrySize;  // 708
constexpr uint32_t kHueFileSize = kHueBlockCount * kHueBlockSize;
constexpr size_t kMaxHueGroups = 256;
// A hue text file is read up to this size; a real one is a few kilobytes.
constexpr size_t kMaxHueTextBytes = 1u << 20;

HueEntry parseHueEntry(std::span<const uint8_t, kHueEntrySize> bytes);
void storeHueEntry(const HueEntry& e, std::span<uint8_t, kHueEntrySize> bytes);

// Fills the 32 shades from start to end (5-5-5) and sets the name.
void makeRamp(HueEntry& entry, uint16_t start, uint16_t end, std::string_view name);

class HueTable {
public:
    HueTable();

    // "hues.kdt" then the fourteen hue text files, all in installDir.
    void loadHues(const std::string& installDir);
    // Reads "hues.kdt"; when it does not exist it is created blank (written
    // aside and renamed into place). Returns false when it could be neither
    // read nor created (the table is blank); something that exists but cannot
    // be read as a file (unreadable, a folder, pipe or device) is left as it is.
    bool loadHueFile(const std::string& path);
    // Applies one hue text file; skin and hair files also record groups.
    enum class TextKind { Skin, Hair, Named };
    bool applyTextFile(const std::string& path, uint32_t firstEntry, TextKind kind, std::string_view label);
    // The same for the text of such a file.
    void applyText(std::string_view text, uint32_t firstEntry, TextKind kind, std::string_view label);

    // Table entry i (0 to 2999), or null.
    const HueEntry* entry(uint32_t i) const { return i < kHueCount ? &entries_[i] : nullptr; }
    // Items, statics, gumps and text: hue h uses entry h - 1; 0 is no hue.
    HueShades itemShades(uint32_t hue) const {
        return hue == 0 || hue > kHueCount ? nullptr : entries_[hue - 1].colours.data();
    }
    // Mobile bodies and what they wear: hue h uses entry h.
    HueShades bodyShades(uint32_t hue) const {
        return hue == 0 || hue >= kHueCount ? nullptr : entries_[hue].colours.data();
    }

    int32_t blockStamp(uint32_t k) const { return k < kHueBlockCount ? stamps_[k] : 0; }
    const std::vector<uint32_t>& skinGroups() const { return skinGroups_; }
    const std::vector<uint32_t>& hairGroups() const { return hairGroups_; }

    // A server's replacement of block k (0 to 374): memory and the file.
    bool replaceHueBlock(const std::string& path, uint32_t block, int32_t stamp, const std::array<HueEntry, 8>& entries);

    // Replace one entry (tests, the inspector).
    void setEntry(uint32_t i, const HueEntry& e) {
        if (i < kHueCount) entries_[i] = e;
    }

private:
    void setBlank();
    std::vector<HueEntry> entries_;
    std::array<int32_t, kHueBlockCount> stamps_{};
    std::vector<uint32_t> skinGroups_;
    std::vector<uint32_t> hairGroups_;
};

// Colour-space helpers of the hue picker; r, g, b 0 to 255 in, 0 to 1 out.
struct Hls {
    double hue = 0;  // degrees
    double lightness = 0;
    double saturation = 0;
};
Hls rgbToHls(int r, int g, int b);
struct Rgb {
    double r = 0, g = 0, b = 0;
};
Rgb hlsToRgb(const Hls& hls);

}  // namespace ks
