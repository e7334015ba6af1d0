#include "world_sources.h"

namespace ks::server {

bool loadTerrain(const std::string& dataDir, WorldTerrain& out, std::string& error) {
    out = {};
    if (dataDir.empty()) {
        out.tiles = std::make_unique<FlatTiles>();
        out.map = std::make_unique<FlatMap>();
        return true;
    }
    auto tables = std::make_unique<TileDataTables>();
    if (!tables->load(joinDataPath(dataDir, "tiledata.kdt"))) {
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
    out.reader = std::make_unique<MapReader>(*store);
    out.map = std::make_unique<world::CMapDataSource>(*out.reader);
    out.tiles = std::make_unique<world::CTileDataSource>(*tables);
    out.tables = std::move(tables);
    out.store = std::move(store);
    out.fromData = true;
    return true;
}

}  // namespace ks::server
