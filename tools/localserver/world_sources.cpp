/*
 * Supplies the tile and map data the walking rules read, either flat or from an installation.
 * FlatTiles answers static tiles from the world builder's catalogue. loadTerrain either builds the
 * flat pair or opens the tile data and map store, then wires a reader and the two sources over
 * them.
 */
#include "world_sources.h"

#include "worldbuilder/catalog.h"

namespace ks::server {

world::StaticTileInfo FlatTiles::staticTile(uint16_t graphic) const {
    world::StaticTileInfo t;
    const wb::StaticDef* d = wb::findStatic(graphic);
    if (!d) return t;
    t.flags = d->flags;
    t.weight = d->weight;
    t.quality = d->quality;
    t.quantity = d->quantity;
    t.animation = d->anim;
    t.hue = d->hue;
    t.light = d->light;
    t.height = d->height;
    return t;
}

std::string FlatTiles::staticName(uint16_t graphic) const {
    const wb::StaticDef* d = wb::findStatic(graphic);
    // Names are cut to 20 characters; an unknown graphic gives an empty name.
    return d ? d->name.substr(0, 20) : std::string();
}

bool loadTerrain(const std::string& dataDir, WorldTerrain& out, std::string& error) {
    // Cleared first; every failure path below returns before anything is moved into out, so a
    // failed load leaves it empty.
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
    // The reader is built over the store, and the sources over the reader and tables, before
    // ownership moves into out; the heap objects keep their addresses through the move.
    out.reader = std::make_unique<MapReader>(*store);
    out.map = std::make_unique<world::CMapDataSource>(*out.reader);
    out.tiles = std::make_unique<world::CTileDataSource>(*tables);
    out.tables = std::move(tables);
    out.store = std::move(store);
    out.fromData = true;
    return true;
}

}  // namespace ks::server
