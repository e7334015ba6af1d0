/*
 * Decodes each message of the data version exchange and hands it on. Every handler first calls
 * begin, which ignores the message outside direct-server mode and positions the reader past the id
 * and any length. It then reads the fields in network order and checks the reader's state and
 * every number against the tree, the area or the section's size. Bad input only increments the
 * refusal count. A record that passes goes to the writer, and applied then gives its leaf the new
 * stamp through the exchange. areaGiven must run before map and statics records, because their
 * area block numbers resolve through area_.
 */
#include "data/version_records.h"

#include "data/tile_data.h"
#include "data/version_leaves.h"

namespace ks {

namespace {
// Where a message's body starts: variable-length messages carry their length after the id.
bool isVariableRecord(uint8_t id) {
    // These ids carry a 16-bit length after the id, which begin skips. Their handlers take the
    // body's size from the bytes left in the reader, not from that length.
    return id == version_msg::StaticsBlock || id == version_msg::TileData || id == version_msg::Art ||
           id == version_msg::Multi || id == version_msg::Skill;
}
}  // namespace

void CVersionHandlers::registerHandlers(const VersionHandlerRegistrar& reg) {
    using H = void (CVersionHandlers::*)(ByteReader&);
    // Each entry pairs a message id with the member that decodes it.
    const std::pair<uint8_t, H> table[] = {
        {version_msg::Start, &CVersionHandlers::startVersioning},  {version_msg::ChildHashes, &CVersionHandlers::childHashes},
        {version_msg::NodeDone, &CVersionHandlers::nodeDone},      {version_msg::StaticsBlock, &CVersionHandlers::staticsBlock},
        {version_msg::MapBlock, &CVersionHandlers::mapBlock},      {version_msg::TileData, &CVersionHandlers::tileData},
        {version_msg::Art, &CVersionHandlers::art},                {version_msg::AnimData, &CVersionHandlers::animData},
        {version_msg::HueBlock, &CVersionHandlers::hueBlock},      {version_msg::Region, &CVersionHandlers::region},
        {version_msg::Multi, &CVersionHandlers::multi},            {version_msg::Skill, &CVersionHandlers::skill},
    };
    for (const auto& entry : table) {
        H h = entry.second;
        // The lambda keeps `this` and the member pointer, so the registered handlers are only
        // valid while this object lives.
        reg(entry.first, [this, h](ByteReader& m) { (this->*h)(m); });
    }
}

void CVersionHandlers::areaGiven(const VersioningArea& area, const std::function<void(VersionTree&)>& fill) {
    area_ = area;
    // Resizing zeroes the area leaves before `fill` puts the new stamps in. rebuild then folds
    // every inner node, since putLeaf does not update ancestors.
    exchange_.tree().setAreaBlocks(area.blockCount());
    if (fill) fill(exchange_.tree());
    exchange_.rebuild();
}

bool CVersionHandlers::begin(ByteReader& m) {
    if (!exchange_.direct()) return false;
    uint8_t id = m.u8();
    if (isVariableRecord(id)) m.u16be();
    return m.ok();
}

// The writer's result is not consulted: the leaf takes the stamp whether or not anything was
// written.
void CVersionHandlers::applied(uint32_t leaf, int32_t stamp) { exchange_.leafReplaced(leaf, stamp); }

void CVersionHandlers::startVersioning(ByteReader& m) {
    if (begin(m)) exchange_.startVersioning();
}

void CVersionHandlers::childHashes(ByteReader& m) {
    if (!begin(m)) return;
    uint32_t first = m.u32be();
    // Eight hashes, one for each child starting at node `first`.
    std::array<int32_t, 8> hashes{};
    for (int32_t& h : hashes) h = m.i32be();
    if (m.ok()) exchange_.childHashes(first, hashes);
}

void CVersionHandlers::nodeDone(ByteReader& m) {
    if (!begin(m)) return;
    uint32_t node = m.u32be();
    // A node number past the tree is dropped silently rather than counted as refused.
    if (m.ok() && node < exchange_.tree().total()) exchange_.done(node);
}

void CVersionHandlers::mapBlock(ByteReader& m) {
    if (!begin(m)) return;
    uint32_t a = m.u32be();
    // Each cell reads 3 bytes, a 16-bit graphic then a signed z, so 192 bytes for the 64 cells.
    std::array<LandCell, 64> cells{};
    for (LandCell& c : cells) {
        c.graphic = m.u16be();
        c.z = m.i8();
    }
    int32_t stamp = m.i32be();
    std::optional<uint32_t> b = area_.mapBlock(a);
    // The block must be inside the tree's area section and mapped to a map block by the area. Both
    // checks run after all fields are read.
    if (!m.ok() || a >= exchange_.tree().areaBlocks() || !b) return refuse();
    writer_.mapBlock(*b, stamp, cells);
    applied(exchange_.tree().mapLeaf(a), stamp);
}

void CVersionHandlers::staticsBlock(ByteReader& m) {
    if (!begin(m)) return;
    uint32_t a = m.u32be();
    uint32_t count = m.u32be();
    int32_t stamp = m.i32be();
    std::optional<uint32_t> b = area_.mapBlock(a);
    if (!m.ok() || a >= exchange_.tree().areaBlocks() || !b) return refuse();
    // The count must describe exactly the rest of the message.
    if (uint64_t(count) * kStaticRecordSize != m.remaining()) return refuse();
    std::vector<StaticRecord> records(count);
    for (StaticRecord& s : records) {
        s.graphic = m.u16be();
        s.x = m.u8();
        s.y = m.u8();
        s.z = m.i8();
        s.hue = m.u16be();
        // A graphic above 0x3FFF becomes 1, and the offsets are masked into 0 to 7 instead of
        // being refused.
        if (s.graphic > 0x3FFF) s.graphic = 1;
        s.x &= 7;
        s.y &= 7;
    }
    if (!m.ok()) return refuse();
    writer_.staticsBlock(*b, stamp, records);
    applied(exchange_.tree().staticsLeaf(a), stamp);
}

void CVersionHandlers::tileData(ByteReader& m) {
    if (!begin(m)) return;
    uint32_t block = m.u32be();
    int32_t stamp = m.i32be();
    if (!m.ok() || block >= kVersionedTileBlocks) return refuse();
    // Blocks below kTileBlocksPerSection hold land entries and the rest static entries, each block
    // with kTileBlockEntries entries of its section's size.
    size_t entrySize = block < kTileBlocksPerSection ? kLandTileEntrySize : kStaticTileEntrySize;
    if (m.remaining() != kTileBlockEntries * entrySize) return refuse();
    writer_.tileBlock(block, stamp, m.view(m.remaining()));
    applied(version_leaf::kTileData + block, stamp);
}

void CVersionHandlers::art(ByteReader& m) {
    if (!begin(m)) return;
    uint32_t n = m.u32be();
    int32_t stamp = m.i32be();
    int32_t length = m.i32be();
    // Length -1 means removal. The comparison is done in 64 bits so a negative length and the
    // unsigned remaining count compare correctly.
    if (!m.ok() || n >= kVersionedArtCount || length < -1 || int64_t(length) > int64_t(m.remaining()))
        return refuse();
    bool remove = length == -1;
    std::span<const uint8_t> data = remove ? std::span<const uint8_t>{} : m.view(size_t(length));
    if (!m.ok()) return refuse();
    writer_.art(n, stamp, data, remove);
    applied(version_leaf::kArt + n, stamp);
}

void CVersionHandlers::animData(ByteReader& m) {
    if (!begin(m)) return;
    uint32_t block = m.u32be();
    int32_t stamp = m.i32be();
    // The fixed eight entries are viewed before the block check. A short body fails m.ok() and is
    // refused, so the fixed-extent span below always gets its full size.
    std::span<const uint8_t> entries = m.view(8 * kAnimDataEntrySize);
    if (!m.ok() || block >= kAnimDataBlockCount) return refuse();
    writer_.animBlock(block, stamp, std::span<const uint8_t, 8 * kAnimDataEntrySize>(entries.data(), entries.size()));
    applied(version_leaf::kAnimData + block, stamp);
}

void CVersionHandlers::hueBlock(ByteReader& m) {
    if (!begin(m)) return;
    uint32_t block = m.u32be();
    int32_t stamp = m.i32be();
    std::array<HueEntry, 8> entries{};
    for (HueEntry& e : entries) {
        // Each entry's bytes are checked before parsing, so parseHueEntry only sees whole entries.
        std::span<const uint8_t> bytes = m.view(kHueEntrySize);
        if (!m.ok()) return refuse();
        e = parseHueEntry(std::span<const uint8_t, kHueEntrySize>(bytes.data(), bytes.size()));
    }
    if (!m.ok() || block >= kHueBlockCount) return refuse();
    writer_.hueBlock(block, stamp, entries);
    applied(version_leaf::kHues + block, stamp);
}

void CVersionHandlers::region(ByteReader& m) {
    if (!begin(m)) return;
    RegionRecord r;
    // Fields follow the file's record order with the 32-bit slot after the name and the stamp in
    // the middle, ahead of the second name and the five values.
    m.bytes(r.name.data(), r.name.size());
    uint32_t slot = m.u32be();
    r.x = m.u16be();
    r.y = m.u16be();
    r.width = m.u16be();
    r.height = m.u16be();
    r.lowestZ = m.i16be();
    r.highestZ = m.i16be();
    int32_t stamp = m.i32be();
    m.bytes(r.secondName.data(), r.secondName.size());
    r.value1 = m.u16be();
    r.value2 = m.u16be();
    r.value3 = m.u16be();
    r.value4 = m.u8();
    r.value5 = m.u16be();
    if (!m.ok() || slot >= kRegionSlots) return refuse();
    writer_.region(slot, stamp, r);
    applied(version_leaf::kRegions + slot, stamp);
}

void CVersionHandlers::multi(ByteReader& m) {
    if (!begin(m)) return;
    uint32_t n = m.u32be();
    int32_t stamp = m.i32be();
    // Each component is 12 bytes: four 16-bit fields and one 32-bit field.
    if (!m.ok() || n >= kVersionedMultiCount || m.remaining() % 12 != 0) return refuse();
    // Components arrive in network order; the file keeps them little-endian.
    ByteWriter file;
    while (m.remaining() > 0) {
        file.u16le(m.u16be());
        file.u16le(m.u16be());
        file.u16le(m.u16be());
        file.u16le(m.u16be());
        file.u32le(m.u32be());
    }
    if (!m.ok()) return refuse();
    writer_.multi(n, stamp, file.data());
    applied(version_leaf::kMultis + n, stamp);
}

void CVersionHandlers::skill(ByteReader& m) {
    if (!begin(m)) return;
    // The skill number is a single byte, where the other records use 32 bits.
    uint32_t n = m.u8();
    int32_t stamp = m.i32be();
    if (!m.ok() || n >= kVersionedSkillCount) return refuse();
    writer_.skill(n, stamp, m.view(m.remaining()));
    applied(version_leaf::kSkills + n, stamp);
}

}  // namespace ks
