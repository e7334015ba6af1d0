/*
 * Serves the data version exchange from the installation in dataDir. open loads the data store and
 * the tile, animation, hue and region tables, fills the tree's fixed and area leaves, then
 * rebuilds it; answer can run only after open has succeeded. answer compares the client's hash for
 * a node: an equal node gets NodeDone, a differing leaf gets its record, and a differing inner
 * node gets its eight children's values. record chooses a leaf's section by testing the section
 * starts from the highest down, so the order of those tests matters.
 */
#include "version_service.h"

#include <fstream>

#include "common/bytes.h"
#include "data/version_leaves.h"
#include "data/version_records.h"
#include "net/message_writer.h"
#include "world_messages.h"

namespace ks::server {

namespace L = version_leaf;

bool VersionService::open(const std::string& dataDir, const VersioningArea& area, std::string& error) {
    dataDir_ = dataDir;
    area_ = area;
    store_ = std::make_unique<DataStore>();
    DataStoreOptions options;
    options.installDir = dataDir;
    options.hdUsageMax = true;
    std::vector<DataMessage> messages;
    if (!store_->open(options, messages)) {
        error = "cannot open the data files in " + dataDir;
        return false;
    }
    tiles_.load(joinDataPath(dataDir, "tiledata.kdt"));
    animData_.loadAnimData(joinDataPath(dataDir, "animdata.kdt"));
    hues_.loadHueFile(joinDataPath(dataDir, "hues.kdt"));
    regions_.loadRegions(joinDataPath(dataDir, "regions.kdt"));
    // Both fills come before rebuild, and rebuild comes before any answer.
    fillFixedLeaves(tree_, VersionedTables{*store_, tiles_, animData_, hues_, regions_});
    fillAreaLeaves(tree_, *store_, area_);
    tree_.rebuild();
    return true;
}

std::vector<std::vector<uint8_t>> VersionService::answer(uint32_t node, int32_t hash) {
    if (node >= tree_.total()) return {};
    // For a leaf, value is its stamp, the same value record sends. An equal value means the client
    // already matches that whole subtree.
    if (tree_.value(node) == hash) {
        CMessage done(version_msg::NodeDone);
        done.putLong(node);
        return {bytesOf(done)};
    }
    if (tree_.isLeaf(node)) return {record(node)};
    CMessage children(version_msg::ChildHashes);
    // The eight children are contiguous from firstChild, so the reply gives that index followed by
    // eight values.
    uint32_t first = VersionTree::firstChild(node);
    children.putLong(first);
    for (uint32_t k = 0; k < 8; ++k) children.putLong(uint32_t(tree_.value(first + k)));
    return {bytesOf(children)};
}

std::vector<uint8_t> VersionService::blockMessage(uint8_t id, uint32_t k, int32_t stamp, const std::string& name,
                                                  size_t offset, size_t size) const {
    // The block's first 4 bytes, its own stamp, are skipped; the tree's stamp is sent instead. For
    // example, offset 200 and size 100 read 96 bytes from offset 204. Bytes the read does not
    // reach stay zero.
    std::vector<uint8_t> bytes(size - 4, 0);
    std::ifstream in(joinDataPath(dataDir_, name), std::ios::binary);
    in.seekg(std::streamoff(offset + 4));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    CMessage m(id);
    m.putLong(k);
    m.putLong(uint32_t(stamp));
    m.putBytes(bytes.data(), bytes.size());
    return bytesOf(m);
}

std::vector<uint8_t> VersionService::record(uint32_t leaf) {
    // Counts every record built, including those built by answer.
    ++recordsSent_;
    int32_t stamp = tree_.value(leaf);
    auto u32 = [](CMessage& m, int32_t v) { m.putLong(uint32_t(v)); };
    uint32_t area = tree_.areaBlocks();
    if (leaf >= L::kArea) {
        // Area leaves hold `area` map blocks followed by the same number of statics blocks, and
        // the modulo gives the index within the area. For example, with area 16, leaf kArea+18
        // gives a=2 and takes the statics branch.
        uint32_t a = (leaf - L::kArea) % std::max<uint32_t>(area, 1);
        // An area index that mapBlock does not map falls back to map block 0.
        uint32_t b = area_.mapBlock(a).value_or(0);
        MapReader map(*store_);
        if (leaf < L::kArea + area) {
            CMessage m(version_msg::MapBlock);
            m.putLong(a);
            const uint8_t* block = map.block(b);
            ByteReader r(block, block ? kMapBlockSize : 0);
            r.skip(4);
            // After 4 skipped bytes, 64 cells are copied, each as a 16-bit value and a byte.
            for (int c = 0; c < 64; ++c) {
                m.putWord(r.u16le());
                m.putByte(r.u8());
            }
            u32(m, stamp);
            return bytesOf(m);
        }
        CMessage m(version_msg::StaticsBlock);
        std::vector<StaticRecord> statics = map.staticsBlock(b);
        m.putLong(a);
        // The count comes before the stamp, then each static follows as graphic, x, y, z and hue.
        m.putLong(uint32_t(statics.size()));
        u32(m, stamp);
        for (const StaticRecord& s : statics) {
            m.putWord(s.graphic);
            m.putByte(s.x);
            m.putByte(s.y);
            m.putByte(uint8_t(s.z));
            m.putWord(s.hue);
        }
        return bytesOf(m);
    }
    if (leaf >= L::kMultis) {
        uint32_t n = leaf - L::kMultis;
        CMessage m(version_msg::Multi);
        m.putLong(n);
        u32(m, stamp);
        DataRecord r = store_->variableRecord(MultiIdx, Multi, n);
        ByteReader in(r.bytes());
        // Multi records are read in 12-byte entries of four words and a long; a trailing partial
        // entry is ignored. For example, a length of 30 gives 2 entries.
        for (size_t c = 0; c < r.length / 12; ++c) {
            for (int w = 0; w < 4; ++w) m.putWord(in.u16le());
            m.putLong(in.u32le());
        }
        return bytesOf(m);
    }
    if (leaf >= L::kSkills) {
        uint32_t n = leaf - L::kSkills;
        CMessage m(version_msg::Skill);
        m.putByte(uint8_t(n));
        u32(m, stamp);
        DataRecord r = store_->variableRecord(SkillsIdx, Skills, n);
        // A missing skill record sends nothing after the stamp.
        m.putBytes(r.data, r.present() ? r.length : 0);
        return bytesOf(m);
    }
    if (leaf >= L::kRegions) {
        uint32_t slot = leaf - L::kRegions;
        RegionRecord empty;
        const RegionRecord* r = regions_.slot(slot);
        // A slot that regions_ does not fill is sent as a default-constructed region.
        if (!r) r = &empty;
        CMessage m(version_msg::Region);
        m.putBytes(r->name.data(), r->name.size());
        m.putLong(slot);
        for (uint16_t v : {r->x, r->y, r->width, r->height, uint16_t(r->lowestZ), uint16_t(r->highestZ)}) m.putWord(v);
        u32(m, stamp);
        m.putBytes(r->secondName.data(), r->secondName.size());
        m.putWord(r->value1);
        m.putWord(r->value2);
        m.putWord(r->value3);
        m.putByte(r->value4);
        m.putWord(r->value5);
        return bytesOf(m);
    }
    if (leaf >= L::kHues) {
        uint32_t k = leaf - L::kHues;
        return blockMessage(version_msg::HueBlock, k, stamp, "hues.kdt", size_t(k) * kHueBlockSize, kHueBlockSize);
    }
    if (leaf >= L::kAnimData) {
        uint32_t k = leaf - L::kAnimData;
        return blockMessage(version_msg::AnimData, k, stamp, "animdata.kdt", size_t(k) * kAnimDataBlockSize,
                            kAnimDataBlockSize);
    }
    if (leaf >= L::kTileData) {
        uint32_t k = leaf - L::kTileData;
        bool land = k < kTileBlocksPerSection;
        // The first kTileBlocksPerSection blocks are land blocks; later ones are static blocks
        // counted from kStaticTileSectionStart. For example, k = kTileBlocksPerSection + 2 reads
        // at that start plus twice the static block size.
        size_t offset = land ? size_t(k) * kLandTileBlockSize
                             : kStaticTileSectionStart + size_t(k - kTileBlocksPerSection) * kStaticTileBlockSize;
        return blockMessage(version_msg::TileData, k, stamp, "tiledata.kdt", offset,
                            land ? kLandTileBlockSize : kStaticTileBlockSize);
    }
    // Every leaf below kTileData is an art record, numbered from kArt.
    uint32_t n = leaf - L::kArt;
    CMessage m(version_msg::Art);
    m.putLong(n);
    u32(m, stamp);
    DataRecord r = store_->variableRecord(ArtIdx, Art, n);
    if (!r.present()) {
        // Absent art is sent as the length 0xFFFFFFFF with no bytes after it.
        m.putLong(0xFFFFFFFF);
    } else {
        m.putLong(uint32_t(r.length));
        m.putBytes(r.data, r.length);
    }
    return bytesOf(m);
}

}  // namespace ks::server
