#pragma once
// The terrain and tile data the game server checks steps against, behind the
// same interfaces the client's walking rules read: either the installation's
// files (tile data, map and statics) or, without an installation, endless flat
// ground with nothing on it and the builder's own tile catalogue.

#include <memory>
#include <string>

#include "data/data_store.h"
#include "data/map.h"
#include "data/tile_data.h"
#include "world/data_sources.h"
#include "world/sources.h"

namespace ks::server {

// Without an installation: flat grass at z 0 everywhere (no land flags), and
// the items' tiles as the world builder writes them, so that names, weights,
// piles and layers are the same with or without an installation.
class FlatTiles : public world::TileInfoSource {
public:
    world::StaticTileInfo staticTile(uint16_t graphic) const override;
    world::LandTileInfo landTile(uint16_t) const override { return {}; }
    std::string staticName(uint16_t graphic) const override;
};

class FlatMap : public world::MapSource {
public:
    world::LandCellInfo land(int, int) const override { return {3, 0}; }
    size_t statics(int, int, size_t, world::StaticInfo*, size_t) const override { return 0; }
};

// Everything the walking rules read, loaded from an installation or flat.
// The sources read the readers, the readers the store: each is held by
// pointer so a moved terrain keeps them where they are, and each is declared
// before what reads it, so it is destroyed after.
struct WorldTerrain {
    std::unique_ptr<DataStore> store;
    std::unique_ptr<TileDataTables> tables;
    std::unique_ptr<MapReader> reader;
    std::unique_ptr<world::TileInfoSource> tiles;
    std::unique_ptr<world::MapSource> map;
    bool fromData = false;
};

// Loads the tile data and map of the installation in `dataDir`; an empty
// directory gives the flat world. False with a message when the files cannot
// be read.
bool loadTerrain(const std::string& dataDir, WorldTerrain& out, std::string& error);

}  // namespace ks::server
