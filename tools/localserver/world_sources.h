#pragma once
// The terrain and tile data the game server checks steps against, behind the
// same interfaces the client's walking rules read: either the installation's
// files (tile data, map and statics) or, without an installation, endless flat
// ground with nothing on it.

#include <memory>
#include <string>

#include "data/data_store.h"
#include "data/map.h"
#include "data/tile_data.h"
#include "world/sources.h"

namespace ks::server {

// Tile data tables read from "tiledata.kdt".
class TileDataSource : public world::TileInfoSource {
public:
    bool load(const std::string& path) { return tables_.load(path); }
    world::StaticTileInfo staticTile(uint16_t graphic) const override;
    world::LandTileInfo landTile(uint16_t graphic) const override;
    std::string staticName(uint16_t graphic) const override;

private:
    TileDataTables tables_;
};

// Map cells and statics read through the data store. The statics of the last
// block asked for are kept, since a step asks for the same block many times.
class MapDataSource : public world::MapSource {
public:
    explicit MapDataSource(DataStore& store) : reader_(store) {}
    world::LandCellInfo land(int x, int y) const override;
    size_t statics(int x, int y, size_t start, world::StaticInfo* out, size_t max) const override;

private:
    MapReader reader_;
    mutable uint32_t cachedBlock_ = 0xFFFFFFFF;
    mutable std::vector<StaticRecord> cached_;
};

// Without an installation: flat grass at z 0 everywhere, no tile flags.
class FlatTiles : public world::TileInfoSource {
public:
    world::StaticTileInfo staticTile(uint16_t) const override { return {}; }
    world::LandTileInfo landTile(uint16_t) const override { return {}; }
    std::string staticName(uint16_t) const override { return {}; }
};

class FlatMap : public world::MapSource {
public:
    world::LandCellInfo land(int, int) const override { return {3, 0}; }
    size_t statics(int, int, size_t, world::StaticInfo*, size_t) const override { return 0; }
};

// Everything the walking rules read, loaded from an installation or flat.
struct WorldTerrain {
    std::unique_ptr<DataStore> store;
    std::unique_ptr<world::TileInfoSource> tiles;
    std::unique_ptr<world::MapSource> map;
    bool fromData = false;
};

// Loads the tile data and map of the installation in `dataDir`; an empty
// directory gives the flat world. False with a message when the files cannot
// be read.
bool loadTerrain(const std::string& dataDir, WorldTerrain& out, std::string& error);

}  // namespace ks::server
