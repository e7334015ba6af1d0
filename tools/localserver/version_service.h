#pragma once
// The server's side of the data version exchange: its own tree, built from
// the installation it serves with the client's code, and the answer to each
// "compare this node" (0x4B): "done" (0x45) for an equal node, the
// children's hashes (0x3E) for a differing inner node, the record for a
// differing leaf (0x3F to 0x44, 0x57, 0x92, 0x94).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/anim.h"
#include "data/data_store.h"
#include "data/hues.h"
#include "data/map.h"
#include "data/regions.h"
#include "data/tile_data.h"
#include "data/version_tree.h"

namespace ks::server {

class VersionService {
public:
    // Reads the installation in `dataDir`; false with a message when it cannot.
    bool open(const std::string& dataDir, const VersioningArea& area, std::string& error);

    const VersionTree& tree() const { return tree_; }
    const VersioningArea& area() const { return area_; }

    // The messages answering a request for `node` with the client's `hash`;
    // nothing for a node outside the tree.
    std::vector<std::vector<uint8_t>> answer(uint32_t node, int32_t hash);
    // The record message for a leaf.
    std::vector<uint8_t> record(uint32_t leaf);
    // Records sent so far.
    size_t recordsSent() const { return recordsSent_; }

private:
    // The message `id` of block k of a file read whole at start-up: its number,
    // its stamp, then the block's bytes after its own 4-byte stamp.
    std::vector<uint8_t> blockMessage(uint8_t id, uint32_t k, int32_t stamp, const std::string& name, size_t offset,
                                      size_t size) const;

    std::string dataDir_;
    VersioningArea area_;
    std::unique_ptr<DataStore> store_;
    TileDataTables tiles_;
    AnimDataTable animData_;
    HueTable hues_;
    RegionTable regions_;
    VersionTree tree_;
    size_t recordsSent_ = 0;
};

}  // namespace ks::server
