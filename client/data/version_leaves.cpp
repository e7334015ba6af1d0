/*
 * Puts the stamp of every versioned record into the tree's leaves without folding, so the caller
 * must rebuild the tree afterwards. Fixed sections take the extra field of each index record or
 * the stamp a table keeps per block or slot. Area sections take the map and statics stamps of each
 * area block the area maps to a map block.
 */
#include "data/version_leaves.h"

namespace ks {

namespace {
int32_t indexExtra(DataStore& store, DataFileId index, uint32_t n) {
    IndexRecord rec;
    // A record the store cannot find counts as stamp 0.
    return store.indexRecord(index, n, rec) ? rec.extra : 0;
}
}  // namespace

void fillFixedLeaves(VersionTree& tree, const VersionedTables& d) {
    namespace L = version_leaf;
    for (uint32_t n = 0; n < kVersionedArtCount; ++n) tree.putLeaf(L::kArt + n, indexExtra(d.store, ArtIdx, n));
    for (uint32_t n = 0; n < kVersionedMultiCount; ++n)
        tree.putLeaf(L::kMultis + n, indexExtra(d.store, MultiIdx, n));
    for (uint32_t n = 0; n < kVersionedSkillCount; ++n)
        tree.putLeaf(L::kSkills + n, indexExtra(d.store, SkillsIdx, n));
    for (uint32_t k = 0; k < kVersionedTileBlocks; ++k) tree.putLeaf(L::kTileData + k, d.tiles.blockStamp(k));
    for (uint32_t k = 0; k < kHueBlockCount; ++k) tree.putLeaf(L::kHues + k, d.hues.blockStamp(k));
    for (uint32_t k = 0; k < kAnimDataBlockCount; ++k) tree.putLeaf(L::kAnimData + k, d.animData.blockStamp(k));
    // Regions go last, so where hue blocks beyond the 128 hue leaves share region leaves, the
    // region stamp is the one that stays.
    for (uint32_t n = 0; n < kRegionSlots; ++n) tree.putLeaf(L::kRegions + n, d.regions.stamp(n));
}

void fillAreaLeaves(VersionTree& tree, DataStore& store, const VersioningArea& area) {
    uint32_t count = area.blockCount();
    // setAreaBlocks may clamp the count and zeroes every area leaf, so the loop bounds on the
    // tree's count and unmapped blocks stay 0.
    tree.setAreaBlocks(count);
    MapReader map(store);
    for (uint32_t a = 0; a < tree.areaBlocks(); ++a) {
        std::optional<uint32_t> b = area.mapBlock(a);
        if (!b) continue;
        tree.putLeaf(tree.mapLeaf(a), map.mapBlockStamp(*b));
        tree.putLeaf(tree.staticsLeaf(a), map.staticsBlockStamp(*b));
    }
}

}  // namespace ks
