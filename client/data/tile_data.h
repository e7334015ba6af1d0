#pragma once
// "tiledata.kdt": the properties of every land graphic and static graphic,
// read whole at start-up into two tables.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

// Bits of the tile flags this system gives a meaning to.
namespace TileFlag {
inline constexpr uint32_t Background = 0x00000001;
inline constexpr uint32_t NoCeiling = 0x00000004;
inline constexpr uint32_t Translucent = 0x00000008;
inline constexpr uint32_t Wall = 0x00000010;
inline constexpr uint32_t Impassable = 0x00000040;
inline constexpr uint32_t Surface = 0x00000200;
inline constexpr uint32_t Stair = 0x00000400;
inline constexpr uint32_t Stackable = 0x00000800;
inline constexpr uint32_t ArticleA = 0x00004000;
inline constexpr uint32_t ArticleAn = 0x00008000;
inline constexpr uint32_t ArticleMask = 0x0000C000;  // both bits: "the "
inline constexpr uint32_t NoDraw = 0x00010000;
inline constexpr uint32_t Faint = 0x00020000;
inline constexpr uint32_t PartialHue = 0x00040000;
inline constexpr uint32_t MapItem = 0x00100000;
inline constexpr uint32_t Container = 0x00200000;
inline constexpr uint32_t Wearable = 0x00400000;
inline constexpr uint32_t LightSource = 0x00800000;
inline constexpr uint32_t Animated = 0x01000000;
inline constexpr uint32_t Roof = 0x10000000;
inline constexpr uint32_t StairDirectionMask = 0xC0000000;
}  // namespace TileFlag

// The article a name takes from the flags: "a ", "an ", "the " or none.
std::string_view tileArticle(uint32_t flags);

struct LandTileData {
    uint32_t flags = 0;
    uint16_t textureId = 0;  // 0: always drawn flat
    std::array<char, 20> name{};
    std::string_view nameView() const;  // up to the first NUL, at most 20 characters
};

struct StaticTileData {
    uint32_t flags = 0;
    uint8_t weight = 0;
    uint8_t quality = 0;  // layer of a wearable, light index, effect frame count
    uint16_t quantity = 0;
    uint16_t unread = 0;  // carried and written back, used by nothing
    uint16_t animation = 0;
    uint16_t hue = 0;
    uint16_t light = 0;
    uint8_t height = 0;
    std::array<char, 20> name{};
    std::string_view nameView() const;
};

constexpr uint32_t kTileGraphicCount = 16384;
constexpr uint32_t kTileBlockEntries = 32;
constexpr uint32_t kTileBlocksPerSection = 512;
constexpr uint32_t kLandTileEntrySize = 26;
constexpr uint32_t kStaticTileEntrySize = 37;
constexpr uint32_t kLandTileBlockSize = 4 + 32 * kLandTileEntrySize;      // 836
constexpr uint32_t kStaticTileBlockSize = 4 + 32 * kStaticTileEntrySize;  // 1188
constexpr uint32_t kStaticTileSectionStart = kTileBlocksPerSection * kLandTileBlockSize;  // 428,032
constexpr uint32_t kTileDataFileSize = kStaticTileSectionStart + kTileBlocksPerSection * kStaticTileBlockSize;

// Entries in the file's layout (little-endian).
LandTileData parseLandTile(std::span<const uint8_t, kLandTileEntrySize> bytes);
StaticTileData parseStaticTile(std::span<const uint8_t, kStaticTileEntrySize> bytes);
void storeLandTile(const LandTileData& t, std::span<uint8_t, kLandTileEntrySize> bytes);
void storeStaticTile(const StaticTileData& t, std::span<uint8_t, kStaticTileEntrySize> bytes);

// What a block replacement changed, for the world to rebuild what shows it.
struct TilePatchEffects {
    std::vector<uint16_t> landTextureChanged;  // land graphics whose textureId changed
    std::vector<uint16_t> staticsChanged;      // static graphics whose flags or hue changed
    bool animatedOrLightChanged = false;       // rebuild the animated list and the lights
};

class TileDataTables {
public:
    TileDataTables();

    // Reads the file; a missing file leaves zero entries (false). A short
    // file fills what it holds.
    bool load(const std::string& path);

    // Graphics outside 0 to 0x3FFF give an all-zero entry.
    const LandTileData& land(uint32_t g) const { return g < kTileGraphicCount ? land_[g] : emptyLand_; }
    const StaticTileData& statics(uint32_t g) const { return g < kTileGraphicCount ? statics_[g] : emptyStatic_; }

    // Version stamps: land blocks 0 to 511, static blocks 512 to 1023.
    int32_t blockStamp(uint32_t k) const { return k < stamps_.size() ? stamps_[k] : 0; }

    // Replace one block in memory and in the file at `path` (opened for
    // update; a file that cannot be opened leaves only memory changed).
    // A block outside 0 to 511 is refused.
    bool patchLandBlock(const std::string& path, uint32_t block, int32_t stamp,
                        const std::array<LandTileData, 32>& entries, TilePatchEffects* effects = nullptr);
    bool patchStaticBlock(const std::string& path, uint32_t block, int32_t stamp,
                          const std::array<StaticTileData, 32>& entries, TilePatchEffects* effects = nullptr);

private:
    std::vector<LandTileData> land_;
    std::vector<StaticTileData> statics_;
    std::array<int32_t, 2 * kTileBlocksPerSection> stamps_{};
    LandTileData emptyLand_;
    StaticTileData emptyStatic_;
};

}  // namespace ks
