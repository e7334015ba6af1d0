#pragma once
// Writes the records of the version exchange through their owning readers:
// map and statics blocks, art, multis and skills through the data store;
// tile data, animation data, hues and regions into their tables and the
// files they were read from. Record numbers are checked against the files
// first: a number the file has no record for is refused.

#include <string>
#include <vector>

#include "data/anim.h"
#include "data/art.h"
#include "data/data_store.h"
#include "data/hues.h"
#include "data/map.h"
#include "data/regions.h"
#include "data/tile_data.h"
#include "data/version_records.h"

namespace ks {

struct VersionWriterTargets {
    DataStore& store;
    TileDataTables& tiles;
    AnimDataTable& animData;
    HueTable& hues;
    RegionTable& regions;
    std::string installDir;  // where the tables read whole live
};

class DataVersionWriter : public VersionRecordWriter {
public:
    explicit DataVersionWriter(VersionWriterTargets targets) : t_(std::move(targets)), map_(t_.store), art_(t_.store) {}

    bool mapBlock(uint32_t block, int32_t stamp, const std::array<LandCell, 64>& cells) override;
    bool staticsBlock(uint32_t block, int32_t stamp, std::span<const StaticRecord> records) override;
    bool tileBlock(uint32_t block, int32_t stamp, std::span<const uint8_t> entries) override;
    bool art(uint32_t n, int32_t stamp, std::span<const uint8_t> data, bool remove) override;
    bool animBlock(uint32_t block, int32_t stamp, std::span<const uint8_t, 8 * kAnimDataEntrySize> entries) override;
    bool hueBlock(uint32_t block, int32_t stamp, const std::array<HueEntry, 8>& entries) override;
    bool region(uint32_t slot, int32_t stamp, const RegionRecord& record) override;
    bool multi(uint32_t n, int32_t stamp, std::span<const uint8_t> components) override;
    bool skill(uint32_t n, int32_t stamp, std::span<const uint8_t> record) override;

    // What the writes had to say (boxes for the shell); taken by the caller.
    std::vector<DataMessage>& messages() { return messages_; }
    // Effects of the last tile-data block on what the world shows.
    const TilePatchEffects& tileEffects() const { return tileEffects_; }

protected:
    bool hasMapBlock(uint32_t block) const { return block < t_.store.recordCount(Map0); }
    bool hasIndexRecord(DataFileId index, uint32_t n) const { return n < t_.store.recordCount(index); }
    std::string installPath(const char* name) const;

    VersionWriterTargets t_;
    MapReader map_;
    ArtReader art_;
    std::vector<DataMessage> messages_;
    TilePatchEffects tileEffects_;
};

}  // namespace ks
