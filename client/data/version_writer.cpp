/*
 * Carries out each record of the version exchange on the local data. Map, statics, art, multi and
 * skill records first have their number checked against the store's record count, then are patched
 * through the map or art reader or the store. Any messages those patches produce accumulate in
 * messages_. Tile data, animation data, hues and regions go to their tables together with the path
 * of their file under installDir. Each method returns the result of its check and patch.
 */
#include "data/version_writer.h"

#include "platform/debug.h"

namespace ks {

// Joins a table file's name to the install directory.
std::string DataVersionWriter::installPath(const char* name) const { return joinDataPath(t_.installDir, name); }

bool DataVersionWriter::mapBlock(uint32_t block, int32_t stamp, const std::array<LandCell, 64>& cells) {
    return hasMapBlock(block) && map_.patchMapBlock(block, stamp, cells, messages_);
}

bool DataVersionWriter::staticsBlock(uint32_t block, int32_t stamp, std::span<const StaticRecord> records) {
    // Statics blocks are checked against the StaIdx0 index, and map blocks against the Map0 record
    // count.
    return hasIndexRecord(StaIdx0, block) && map_.patchStaticsBlock(block, stamp, records, messages_);
}

bool DataVersionWriter::tileBlock(uint32_t block, int32_t stamp, std::span<const uint8_t> entries) {
    // Cleared on every call, so tileEffects describes only the latest block, including one that
    // was rejected.
    tileEffects_ = {};
    std::string path = installPath("tiledata.kdt");
    if (block < kTileBlocksPerSection) {
        if (entries.size() != kTileBlockEntries * kLandTileEntrySize) return false;
        std::array<LandTileData, 32> land{};
        for (size_t i = 0; i < land.size(); ++i)
            land[i] = parseLandTile(
                std::span<const uint8_t, kLandTileEntrySize>(entries.data() + i * kLandTileEntrySize, kLandTileEntrySize));
        return t_.tiles.patchLandBlock(path, block, stamp, land, &tileEffects_);
    }
    // Sizes are checked again here because this writer can be called without going through the
    // handlers.
    if (block >= 2 * kTileBlocksPerSection || entries.size() != kTileBlockEntries * kStaticTileEntrySize) return false;
    std::array<StaticTileData, 32> statics{};
    for (size_t i = 0; i < statics.size(); ++i)
        statics[i] = parseStaticTile(std::span<const uint8_t, kStaticTileEntrySize>(
            entries.data() + i * kStaticTileEntrySize, kStaticTileEntrySize));
    // Static blocks are renumbered within their section. With land below 512, block 600 becomes
    // static block 88.
    return t_.tiles.patchStaticBlock(path, block - kTileBlocksPerSection, stamp, statics, &tileEffects_);
}

bool DataVersionWriter::art(uint32_t n, int32_t stamp, std::span<const uint8_t> data, bool remove) {
    return hasIndexRecord(ArtIdx, n) && art_.replaceArt(n, data, remove, stamp, messages_);
}

bool DataVersionWriter::animBlock(uint32_t block, int32_t stamp,
                                  std::span<const uint8_t, 8 * kAnimDataEntrySize> entries) {
    // No record-count check here: the table's replace function receives the block number and the
    // file path.
    return t_.animData.replaceAnimDataBlock(installPath("animdata.kdt"), block, stamp, entries);
}

bool DataVersionWriter::hueBlock(uint32_t block, int32_t stamp, const std::array<HueEntry, 8>& entries) {
    return t_.hues.replaceHueBlock(installPath("hues.kdt"), block, stamp, entries);
}

bool DataVersionWriter::region(uint32_t slot, int32_t stamp, const RegionRecord& record) {
    std::string diagnostic;
    bool ok = t_.regions.replaceRegion(installPath("regions.kdt"), slot, record, stamp, &diagnostic);
    // The diagnostic is printed even when the replacement succeeded.
    if (!diagnostic.empty()) plat::debugOutput(diagnostic.c_str());
    return ok;
}

bool DataVersionWriter::multi(uint32_t n, int32_t stamp, std::span<const uint8_t> components) {
    return hasIndexRecord(MultiIdx, n) && t_.store.patchVariable(MultiIdx, Multi, n, stamp, components, messages_);
}

bool DataVersionWriter::skill(uint32_t n, int32_t stamp, std::span<const uint8_t> record) {
    return hasIndexRecord(SkillsIdx, n) && t_.store.patchVariable(SkillsIdx, Skills, n, stamp, record, messages_);
}

}  // namespace ks
