#include "world_sources.h"

#include <algorithm>

namespace ks::server {

world::StaticTileInfo TileDataSource::staticTile(uint16_t graphic) const {
    const StaticTileData& t = tables_.statics(graphic);
    world::StaticTileInfo i;
    i.flags = t.flags;
    i.weight = t.weight;
    i.quality = t.quality;
    i.quantity = t.quantity;
    i.animation = t.animation;
    i.hue = t.hue;
    i.light = t.light;
    i.height = t.height;
    return i;
}

world::LandTileInfo TileDataSource::landTile(uint16_t graphic) const {
    const LandTileData& t = tables_.land(graphic);
    return {t.flags, t.textureId};
}

std::string TileDataSource::staticName(uint16_t graphic) const {
    return std::string(tables_.statics(graphic).nameView());
}

world::LandCellInfo MapDataSource::land(int x, int y) const {
    LandCell c = reader_.cell(x, y);
    return {uint16_t(c.graphic & 0x7FFF), c.z};
}

size_t MapDataSource::statics(int x, int y, size_t start, world::StaticInfo* out, size_t max) const {
    if (!insideMap(x, y)) return 0;
    uint32_t b = mapBlockNumber(x, y);
    if (b != cachedBlock_) {
        cached_ = reader_.staticsBlock(b);
        cachedBlock_ = b;
    }
    size_t seen = 0, n = 0;
    for (const StaticRecord& r : cached_) {
        if (r.x != x % 8 || r.y != y % 8) continue;
        if (seen++ < start) continue;
        if (n == max) break;
        out[n++] = {r.graphic, r.z, r.hue};
    }
    return n;
}

bool loadTerrain(const std::string& dataDir, WorldTerrain& out, std::string& error) {
    out = {};
    if (dataDir.empty()) {
        out.tiles = std::make_unique<FlatTiles>();
        out.map = std::make_unique<FlatMap>();
        return true;
    }
    auto tiles = std::make_unique<TileDataSource>();
    if (!tiles->load(joinDataPath(dataDir, "tiledata.kdt"))) {
        error = "cannot read the tile data in " + dataDir;
        return false;
    }
    auto store = std::make_unique<DataStore>();
    DataStoreOptions options;
    options.installDir = dataDir;
    options.hdUsageMax = true;  // read straight from the files
    std::vector<DataMessage> messages;
    bool opened = store->open(options, messages);
    if (!opened || !store->isMapped(Map0)) {
        error = "cannot open the map in " + dataDir;
        for (const DataMessage& m : messages) error += ": " + m.text;
        return false;
    }
    out.map = std::make_unique<MapDataSource>(*store);
    out.tiles = std::move(tiles);
    out.store = std::move(store);
    out.fromData = true;
    return true;
}

}  // namespace ks::server
