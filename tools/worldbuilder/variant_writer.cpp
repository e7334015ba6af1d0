/*
 * Builds the variant in two phases. First it copies the installation's files and opens the copy
 * through a DataStore, rewriting the dirt-patch map and statics blocks, the sand land art, a multi
 * and a skill, each with its stamp or extra raised by one. After the store is closed, it edits
 * tables that are read whole (tiledata, hues, animdata, regions) directly in the files. The steps
 * are chained with `ok && ...`, so after the first failure the later ones are skipped. All
 * collected messages end up in `error`.
 */
#include "worldbuilder/variant_writer.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/bytes.h"
#include "data/anim.h"
#include "data/art.h"
#include "data/data_store.h"
#include "data/hues.h"
#include "data/map.h"
#include "data/multi.h"
#include "data/regions.h"
#include "data/tile_data.h"
#include "platform/files.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

namespace ks::wb {

namespace fs = std::filesystem;
namespace T = tiles;
namespace L = layout;

namespace {

// North-east of the square, above the road: in view on entry.
constexpr int kPatchX = L::kStartX + 8, kPatchY = L::kStartY - 8;

bool readWhole(const fs::path& p, std::vector<uint8_t>& out) {
    // Reads at most 64 MiB (64u << 20); any status other than Ok counts as a failure.
    return plat::readFileStart(p.string(), 64u << 20, out) == plat::ReadFileStatus::Ok;
}

// Raises the little-endian stamp at `offset` of a file read whole by one.
bool raiseStamp(const fs::path& p, size_t offset, std::string& error) {
    std::vector<uint8_t> bytes;
    // The four stamp bytes must lie inside the file.
    if (!readWhole(p, bytes) || offset + 4 > bytes.size()) {
        error = "cannot read " + p.string();
        return false;
    }
    // Unsigned arithmetic wraps a stamp of 0xFFFFFFFF to 0; the new value is written back
    // little-endian.
    uint32_t stamp = ByteReader(bytes.data() + offset, 4).u32le() + 1;
    for (int i = 0; i < 4; ++i) bytes[offset + size_t(i)] = uint8_t(stamp >> (8 * i));
    // The comma expression sets the message and yields false.
    return plat::writeFileAtomically(p, bytes, 0644) || (error = "cannot write " + p.string(), false);
}

// A round patch of dirt in the block's grass, the rest as it was.
std::array<LandCell, 64> dirtPatch(const uint8_t* block) {
    std::array<LandCell, 64> cells{};
    ByteReader r(block, kMapBlockSize);
    // Skips the block's 4-byte header; 64 cells of graphic (2 bytes) and z (1 byte) follow, row by
    // row, 8 to a row.
    r.skip(4);
    for (int i = 0; i < 64; ++i) {
        cells[size_t(i)].graphic = r.u16le();
        cells[size_t(i)].z = r.i8();
        int dx = i % 8, dy = i / 8;
        double cx = dx - 3.5, cy = dy - 3.5;
        bool grass = cells[size_t(i)].graphic >= T::kLandGrass && cells[size_t(i)].graphic < T::kLandGrass + T::kLandVariants;
        // Only grass inside the circle about (3.5, 3.5) becomes dirt: cell (2, 1) gives 1.5² +
        // 2.5² = 8.5 < 11 and variant (2 * 3 + 1) % 4 = 3, graphic 116; cell (1, 1) gives 12.5 and
        // is kept.
        if (grass && cx * cx + cy * cy < 11.0) cells[size_t(i)].graphic = uint16_t(T::kLandDirt + (dx * 3 + dy) % T::kLandVariants);
    }
    return cells;
}

// Sand a little warmer: more red, less blue, in every drawn pixel.
std::vector<uint8_t> warmer(std::span<const uint8_t> land) {
    std::vector<uint8_t> out(land.begin(), land.end());
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        uint16_t p = uint16_t(out[i] | out[i + 1] << 8);
        // Zero pixels are transparent and stay untouched.
        if (p == 0) continue;
        int r = std::min(31, ((p >> 10) & 31) + 3), g = (p >> 5) & 31, b = std::max(0, (p & 31) - 2);
        p = uint16_t(r << 10 | g << 5 | b);
        if (p == 0) p = 1;
        out[i] = uint8_t(p);
        out[i + 1] = uint8_t(p >> 8);
    }
    return out;
}

bool rewriteVariable(DataStore& store, DataFileId index, uint32_t n, std::vector<DataMessage>& messages) {
    // An absent record is rewritten with no bytes; the data file is the id after the index.
    DataRecord r = store.variableRecord(index, DataFileId(index + 1), n);
    std::vector<uint8_t> bytes(r.data, r.data + (r.present() ? r.length : 0));
    // The same bytes go back with the record's extra raised by one.
    return store.patchVariable(index, DataFileId(index + 1), n, r.extra + 1, bytes, messages);
}

}  // namespace

uint32_t variantMapBlock() { return mapBlockNumber(kPatchX, kPatchY); }

bool writeVariant(const std::string& installDir, const std::string& variantDir, std::string& error) {
    std::error_code ec;
    fs::create_directories(variantDir, ec);
    for (const fs::directory_entry& e : fs::directory_iterator(installDir, ec))
        if (e.is_regular_file())
            fs::copy_file(e.path(), fs::path(variantDir) / e.path().filename(), fs::copy_options::overwrite_existing, ec);
    // The folder creation, the listing and each copy all report through the one `ec`, which is
    // checked only once, here.
    if (ec) {
        error = "cannot copy " + installDir + " to " + variantDir + ": " + ec.message();
        return false;
    }
    DataStore store;
    std::vector<DataMessage> messages;
    if (!store.open({variantDir, variantDir, true, 0}, messages)) {
        error = "cannot open the data in " + variantDir;
        return false;
    }
    MapReader map(store);
    uint32_t b = variantMapBlock();
    const uint8_t* block = map.block(b);
    if (!block) {
        error = "the variant's map block is missing";
        return false;
    }
    // The map block keeps its stamp number plus one.
    bool ok = map.patchMapBlock(b, map.mapBlockStamp(b) + 1, dirtPatch(block), messages);
    std::vector<StaticRecord> statics = map.staticsBlock(b);
    // The three new statics are appended after the block's existing ones.
    statics.push_back({T::kBush, 2, 5, 0, 0});
    statics.push_back({T::kFlowers, 5, 2, 0, 0});
    statics.push_back({T::kFlowers, 3, 3, 0, 0x0021});
    ok = ok && map.patchStaticsBlock(b, map.staticsBlockStamp(b) + 1, statics, messages);

    ArtReader art(store);
    DataRecord sand = art.artRecord(T::kLandSand);
    std::vector<uint8_t> warm = warmer(sand.bytes());
    ok = ok && sand.present() && art.replaceArt(T::kLandSand, warm, false, sand.extra + 1, messages);
    ok = ok && rewriteVariable(store, MultiIdx, 1, messages) && rewriteVariable(store, SkillsIdx, 7, messages);
    store.close();

    // The tables read whole: the apple's name, a hue block and an animation-data block.
    fs::path dir(variantDir);
    TileDataTables tiles;
    tiles.load((dir / "tiledata.kdt").string());
    uint32_t appleBlock = T::kApple / kTileBlockEntries;
    std::array<StaticTileData, 32> entries{};
    // patchStaticBlock takes a whole block, so all 32 entries are copied and only the apple's name
    // changes; with 32 entries a block, 2512 is block 78, entry 16.
    for (uint32_t i = 0; i < 32; ++i) entries[i] = tiles.statics(appleBlock * 32 + i);
    StaticTileData& apple = entries[T::kApple % 32];
    // Clearing first leaves no bytes of the old, longer name behind the new text.
    apple.name.fill(0);
    std::string_view name = "red apple";
    std::copy(name.begin(), name.end(), apple.name.begin());
    ok = ok && tiles.patchStaticBlock((dir / "tiledata.kdt").string(), appleBlock,
                                      tiles.blockStamp(kTileBlocksPerSection + appleBlock) + 1, entries);
    // Only the stamps of hue block 2 and animation-data block 5 rise; their contents stay as they
    // were.
    ok = ok && raiseStamp(dir / "hues.kdt", 2 * kHueBlockSize, error);
    ok = ok && raiseStamp(dir / "animdata.kdt", 5 * kAnimDataBlockSize, error);

    RegionTable regions;
    regions.loadRegions((dir / "regions.kdt").string());
    RegionRecord pond;
    pond.setName("Brightwater Pond");
    // A 12 x 12 region placed with its corner 6 cells up and left of the pond's point, over the
    // full z range -128..127.
    pond.x = uint16_t(L::kPondX - 6);
    pond.y = uint16_t(L::kPondY - 6);
    pond.width = pond.height = 12;
    pond.lowestZ = -128;
    pond.highestZ = 127;
    ok = ok && regions.replaceRegion((dir / "regions.kdt").string(), 3, pond, 1);
    // Messages are added even when every step succeeded.
    for (const DataMessage& m : messages) error += m.text + "; ";
    // The generic text is used only when no step left a message.
    if (!ok && error.empty()) error = "cannot change the variant's records";
    return ok;
}

}  // namespace ks::wb
