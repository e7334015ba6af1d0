#pragma once
// What the world model needs from the data files, as small interfaces so that
// the tile-data tables and the map reader can be wired in by a thin adapter.

#include <cstdint>
#include <string>

namespace ks::world {

// Named bits of the tile flags that the world and walking give a meaning to.
namespace TileFlag {
inline constexpr uint32_t Wall = 0x00000010;
inline constexpr uint32_t Impassable = 0x00000040;
inline constexpr uint32_t Surface = 0x00000200;
inline constexpr uint32_t Stair = 0x00000400;
inline constexpr uint32_t Stackable = 0x00000800;
inline constexpr uint32_t ArticleMask = 0x0000C000;
inline constexpr uint32_t Faint = 0x00020000;
inline constexpr uint32_t MapItem = 0x00100000;
inline constexpr uint32_t Container = 0x00200000;
inline constexpr uint32_t Wearable = 0x00400000;
inline constexpr uint32_t LightSource = 0x00800000;
inline constexpr uint32_t Animated = 0x01000000;
inline constexpr uint32_t StairDirectionMask = 0xC0000000;
}  // namespace TileFlag

// Tile-data graphics run from 0 to 0x3FFF; callers never ask outside that.
constexpr uint32_t kTileGraphicCount = 0x4000;

struct StaticTileInfo {
    uint32_t flags = 0;
    uint8_t weight = 0;
    uint8_t quality = 0;  // layer of a wearable, light index of a static light
    uint16_t quantity = 0;
    uint16_t animation = 0;
    uint16_t hue = 0;
    uint16_t light = 0;  // the word at byte 14 of the record
    uint8_t height = 0;
};

struct LandTileInfo {
    uint32_t flags = 0;
    uint16_t textureId = 0;  // 0: the cell is always flat
};

// The tile-data tables. Every graphic passed in is below kTileGraphicCount.
class TileInfoSource {
public:
    virtual ~TileInfoSource() = default;
    virtual StaticTileInfo staticTile(uint16_t graphic) const = 0;
    virtual LandTileInfo landTile(uint16_t graphic) const = 0;
    // The static tile's name as stored (at most 20 characters).
    virtual std::string staticName(uint16_t graphic) const = 0;
};

struct LandCellInfo {
    uint16_t graphic = 0;  // low 15 bits of the map's land graphic
    int8_t z = 0;
};

struct StaticInfo {
    uint16_t graphic = 0;  // already replaced by 1 when the file held a value above 0x3FFF
    int8_t z = 0;
    uint16_t hue = 0;
};

// The terrain and the fixed scenery. Coordinates are map cells as the caller
// has them (already wrapped into the main world when that applies).
class MapSource {
public:
    virtual ~MapSource() = default;
    virtual LandCellInfo land(int x, int y) const = 0;
    // Whether (x, y) lies on the map at all (6144 x 4096 cells).
    virtual bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < 6144 && y < 4096; }
    // Calls `fn` for each static standing on cell (x, y).
    template <class F>
    void forEachStatic(int x, int y, F&& fn) const {
        StaticInfo buf[kStaticBatch];
        size_t start = 0;
        for (;;) {
            size_t n = statics(x, y, start, buf, kStaticBatch);
            for (size_t i = 0; i < n; ++i) fn(buf[i]);
            if (n < kStaticBatch) return;
            start += n;
        }
    }
    static constexpr size_t kStaticBatch = 32;
    // Copies at most `max` statics of cell (x, y), skipping the first `start`;
    // returns how many were copied.
    virtual size_t statics(int x, int y, size_t start, StaticInfo* out, size_t max) const = 0;
};

}  // namespace ks::world
