#pragma once
// Filling the version tree's leaves from the data the stamps live in: the
// fixed sections from the index files and the tables read whole, the area
// sections from the map and statics blocks of the area the server serves.
// The local server fills its own tree with the same code.

#include "data/anim.h"
#include "data/data_store.h"
#include "data/hues.h"
#include "data/map.h"
#include "data/regions.h"
#include "data/tile_data.h"
#include "data/version_tree.h"

namespace ks {

constexpr uint32_t kVersionedArtCount = 65536;
constexpr uint32_t kVersionedTileBlocks = 1024;
constexpr uint32_t kVersionedHueLeaves = 128;
constexpr uint32_t kVersionedSkillCount = 50;
constexpr uint32_t kVersionedMultiCount = 4096;

struct VersionedTables {
    DataStore& store;
    const TileDataTables& tiles;
    const AnimDataTable& animData;
    const HueTable& hues;
    const RegionTable& regions;
};

// Art, multis, skills, tile data, hues, animation data and regions, in that
// order (the hue blocks past the hue section land on region leaves, which
// are written after them).
void fillFixedLeaves(VersionTree& tree, const VersionedTables& data);
// Resizes the area sections to the area and fills them (column-major).
void fillAreaLeaves(VersionTree& tree, DataStore& store, const VersioningArea& area);

}  // namespace ks
