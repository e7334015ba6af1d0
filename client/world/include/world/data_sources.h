#pragma once
// The world's views of the data readers: the tile-data tables and the map with
// its statics blocks, behind the small interfaces the world and walking use.

#include <array>
#include <cstdint>
#include <vector>

#include "data/map.h"
#include "data/tile_data.h"
#include "world/sources.h"

namespace ks::world {

class CTileDataSource : public TileInfoSource {
public:
    explicit CTileDataSource(const TileDataTables& tables) : tables_(tables) {}
    StaticTileInfo staticTile(uint16_t graphic) const override;
    LandTileInfo landTile(uint16_t graphic) const override;
    std::string staticName(uint16_t graphic) const override;

private:
    const TileDataTables& tables_;
};

// Statics blocks are read once and kept in a small cache, since walking and
// path searches ask for the same few blocks over and over. A replaced statics
// block must be forgotten (forgetBlock) so the next look-up reads it again.
class CMapDataSource : public MapSource {
public:
    explicit CMapDataSource(const MapReader& map) : map_(map) {}
    LandCellInfo land(int x, int y) const override;
    bool contains(int x, int y) const override { return insideMap(x, y); }
    size_t statics(int x, int y, size_t start, StaticInfo* out, size_t max) const override;

    void forgetBlock(uint32_t block);
    void forgetAll();

private:
    static constexpr size_t kCacheSlots = 256;
    struct Slot {
        uint32_t block = UINT32_MAX;
        std::vector<StaticRecord> records;
    };
    const std::vector<StaticRecord>& block(uint32_t b) const;

    const MapReader& map_;
    mutable std::array<Slot, kCacheSlots> cache_{};
};

}  // namespace ks::world
