#pragma once
// "map0.kdt" (land cells in blocks of 8 x 8) and the statics blocks of
// "statics0.kdt": block addressing, the main world's wrap, the queries on land
// cells, the statics window around the player and the writing of replaced
// blocks.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/types.h"
#include "data/data_store.h"
#include "data/tile_data.h"

namespace ks {

constexpr int kMapWidth = 6144;
constexpr int kMapHeight = 4096;
constexpr int kMapBlocksX = 768;
constexpr int kMapBlocksY = 512;
constexpr uint32_t kMapBlockCount = kMapBlocksX * kMapBlocksY;
constexpr uint32_t kMapBlockSize = 196;
constexpr uint32_t kStaticRecordSize = 7;
constexpr uint16_t kOutsideMapGraphic = 0x8001;
constexpr uint16_t kSecondRegionOutsideGraphic = 580;

// Block of a cell inside the map: blocks run down the columns.
constexpr uint32_t mapBlockNumber(int x, int y) { return uint32_t(x / 8) * kMapBlocksY + uint32_t(y / 8); }
// Cell within its block.
constexpr int mapCellIndex(int x, int y) { return (y % 8) * 8 + (x % 8); }
constexpr bool insideMap(int x, int y) { return x >= 0 && y >= 0 && x < kMapWidth && y < kMapHeight; }

// Wraps a coordinate of the main world into 0..5119 x 0..4095 (one step).
int wrapMainX(int x);
int wrapMainY(int y);

struct StaticRecord {
    uint16_t graphic = 0;  // above 0x3FFF already replaced by 1
    uint8_t x = 0;         // within the block, 0 to 7
    uint8_t y = 0;
    int8_t z = 0;
    uint16_t hue = 0;
};

// The records of a statics block image; a trailing partial record is
// ignored, graphics above 0x3FFF become 1 and positions stay in the block.
std::vector<StaticRecord> parseStaticsBlock(std::span<const uint8_t> bytes);

struct LandCell {
    uint16_t graphic = 0;
    int8_t z = 0;
};

// Heights of the corners of a tile: (x, y), (x+1, y), (x+1, y+1), (x, y+1).
using LandCorners = std::array<int8_t, 4>;

// The land object the world makes for a cell around the player.
struct LandTile {
    int x = 0, y = 0;        // the unwrapped position used for drawing
    uint16_t graphic = 0;    // low 15 bits
    int8_t z = 0;            // flat: corner 0; stretched: the corners' average
    LandCorners corners{};
    bool stretched = false;
};

// The rectangle of cells the server versions, clamped to the map.
struct VersioningArea {
    int x = 0, y = 0, width = 0, height = 0;
    static VersioningArea clamped(int64_t x, int64_t y, int64_t width, int64_t height);
    uint32_t blockCount() const { return uint32_t(width / 8) * uint32_t(height / 8); }
    // Map block of area block a (column-major over the area), none when outside.
    std::optional<uint32_t> mapBlock(uint32_t a) const;
};

class MapReader {
public:
    explicit MapReader(DataStore& store) : store_(store) {}

    // The 196-byte block, or null when the block is absent or outside.
    const uint8_t* block(uint32_t b) const;
    LandCell cell(int x, int y) const;  // 0x8001, 0 outside the map or in an absent block

    uint16_t landGraphic(int x, int y) const;
    int8_t landZ(int x, int y) const;
    LandCorners landCorners(int x, int y) const;
    bool isFlatAround(int x, int y, int z) const;
    // The land's part of a cell's top: the heights of cells (x + 1, y) and
    // (x, y + 1) halved toward zero; the world raises it by what stands there.
    int landTop(int x, int y) const;
    int32_t mapBlockStamp(uint32_t b) const;

    // The records of statics block b (a record above 0x3FFF becomes graphic 1);
    // empty when absent. A trailing partial record is ignored.
    std::vector<StaticRecord> staticsBlock(uint32_t b) const;
    int32_t staticsBlockStamp(uint32_t b) const;

    // The land object for cell (x, y) with the player at playerX: the main
    // world wraps, the second region shows graphic 580 outside itself.
    LandTile landTileFor(int playerX, int x, int y, const TileDataTables& tiles) const;

    // Write a replaced block through the store (stamp first, then 64 cells).
    bool patchMapBlock(uint32_t b, int32_t stamp, const std::array<LandCell, 64>& cells,
                       std::vector<DataMessage>& messages);
    bool patchStaticsBlock(uint32_t b, int32_t stamp, std::span<const StaticRecord> records,
                           std::vector<DataMessage>& messages);
    // Replace the height of one cell (wrapped once into the map).
    bool setLandZ(int x, int y, int8_t z, std::vector<DataMessage>& messages);

private:
    DataStore& store_;
};

// The 6 x 6 statics blocks kept as world objects around the player.
class StaticsWindow {
public:
    static constexpr int kSize = 6;
    static constexpr int kNone = -9999;

    struct Change {
        bool moved = false;
        int bx = kNone, by = kNone;          // the new window's first block column and row
        std::vector<uint32_t> freed;        // blocks whose statics leave the world
        std::vector<uint32_t> toLoad;       // blocks to read and create statics for
    };

    StaticsWindow() { reset(); }
    // The window for the player at (px, py); toLoad lists the blocks of the
    // window inside the map that no slot holds yet, in row then column order.
    Change update(int px, int py);
    // Is block column/row (bx, by) inside the window last loaded?
    bool holdsColumnRow(int blockX, int blockY) const;
    bool holdsBlock(uint32_t b) const;
    // A replaced statics block: its slot is freed and the window reloads.
    void forgetBlock(uint32_t b);
    void reset();
    int windowX() const { return bx_; }
    int windowY() const { return by_; }

private:
    std::array<int32_t, kSize * kSize> slots_{};
    int bx_ = kNone, by_ = kNone;
};

}  // namespace ks
