/*
 * Adapts the tile-data tables and the map reader to the world's TileInfoSource and MapSource
 * interfaces, copying records field by field. Statics blocks sit in a small direct-mapped cache
 * indexed by block number modulo kCacheSlots, so two blocks with the same remainder evict each
 * other. forgetBlock and forgetAll drop entries so that a patched block is read again.
 */
#include "world/data_sources.h"

namespace ks::world {

StaticTileInfo CTileDataSource::staticTile(uint16_t graphic) const {
    const StaticTileData& d = tables_.statics(graphic);
    StaticTileInfo t;
    t.flags = d.flags;
    t.weight = d.weight;
    t.quality = d.quality;
    t.quantity = d.quantity;
    t.animation = d.animation;
    t.hue = d.hue;
    t.light = d.light;
    t.height = d.height;
    return t;
}

LandTileInfo CTileDataSource::landTile(uint16_t graphic) const {
    const LandTileData& d = tables_.land(graphic);
    return LandTileInfo{d.flags, d.textureId};
}

std::string CTileDataSource::staticName(uint16_t graphic) const {
    return std::string(tables_.statics(graphic).nameView());
}

LandCellInfo CMapDataSource::land(int x, int y) const {
    LandCell c = map_.cell(x, y);
    return LandCellInfo{uint16_t(c.graphic & 0x7FFF), c.z};
}

const std::vector<StaticRecord>& CMapDataSource::block(uint32_t b) const {
    Slot& s = cache_[b % kCacheSlots];
    if (s.block != b) {
        s.records = map_.staticsBlock(b);
        s.block = b;
    }
    return s.records;
}

size_t CMapDataSource::statics(int x, int y, size_t start, StaticInfo* out, size_t max) const {
    if (!insideMap(x, y)) return 0;
    const std::vector<StaticRecord>& records = block(mapBlockNumber(x, y));
    size_t seen = 0, n = 0;
    for (const StaticRecord& r : records) {
        // Only records of the requested cell count: cell (13, 20) matches records at (5, 4) within
        // its block. The first `start` matches are skipped so that forEachStatic can fetch in
        // batches.
        if (r.x != x % 8 || r.y != y % 8) continue;
        if (seen++ < start) continue;
        if (n == max) break;
        out[n++] = StaticInfo{r.graphic, r.z, r.hue};
    }
    return n;
}

void CMapDataSource::forgetBlock(uint32_t b) {
    Slot& s = cache_[b % kCacheSlots];
    if (s.block == b) s = Slot{};
}

void CMapDataSource::forgetAll() { cache_.fill(Slot{}); }

}  // namespace ks::world
