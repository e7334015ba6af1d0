/*
 * Reads and patches the tile property file, which holds 512 land blocks followed by 512 static
 * blocks. Each block is a 4-byte version stamp and 32 fixed-size entries. load parses the file
 * into two 16,384-entry tables and 1024 stamps. The patch methods replace one block in memory,
 * report what changed through TilePatchEffects, and write the block image back at its offset. The
 * parse and store functions share one byte layout and must stay in step.
 */
#include "data/tile_data.h"

#include <cstdio>
#include <cstring>

#include "common/bytes.h"
#include "platform/files.h"

namespace ks {

namespace {

std::string_view nameOf(const std::array<char, 20>& name) {
    size_t n = 0;
    while (n < name.size() && name[n] != 0) ++n;
    return std::string_view(name.data(), n);
}

// Least significant byte first, the same order the parse functions read.
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Only the two article bits count: 0x4000 gives "a ", 0x8000 gives "an ", both give "the ", and
// neither gives nothing.
std::string_view tileArticle(uint32_t flags) {
    switch (flags & TileFlag::ArticleMask) {
    case TileFlag::ArticleA: return "a ";
    case TileFlag::ArticleAn: return "an ";
    case TileFlag::ArticleMask: return "the ";
    default: return "";
    }
}

std::string_view LandTileData::nameView() const { return nameOf(name); }
std::string_view StaticTileData::nameView() const { return nameOf(name); }

LandTileData parseLandTile(std::span<const uint8_t, kLandTileEntrySize> bytes) {
    ByteReader r(bytes);
    LandTileData t;
    t.flags = r.u32le();
    t.textureId = r.u16le();
    r.bytes(t.name.data(), t.name.size());
    return t;
}

// Fields in file order: 4 + 1 + 1 + 5×2 + 1 + 20 = 37 bytes. storeStaticTile writes the same
// offsets.
StaticTileData parseStaticTile(std::span<const uint8_t, kStaticTileEntrySize> bytes) {
    ByteReader r(bytes);
    StaticTileData t;
    t.flags = r.u32le();
    t.weight = r.u8();
    t.quality = r.u8();
    t.quantity = r.u16le();
    t.unread = r.u16le();
    t.animation = r.u16le();
    t.hue = r.u16le();
    t.light = r.u16le();
    t.height = r.u8();
    r.bytes(t.name.data(), t.name.size());
    return t;
}

// All 20 name bytes are copied, so a 20-character name is stored with no NUL.
void storeLandTile(const LandTileData& t, std::span<uint8_t, kLandTileEntrySize> b) {
    put32(&b[0], t.flags);
    put16(&b[4], t.textureId);
    std::memcpy(&b[6], t.name.data(), 20);
}

void storeStaticTile(const StaticTileData& t, std::span<uint8_t, kStaticTileEntrySize> b) {
    put32(&b[0], t.flags);
    b[4] = t.weight;
    b[5] = t.quality;
    put16(&b[6], t.quantity);
    put16(&b[8], t.unread);
    put16(&b[10], t.animation);
    put16(&b[12], t.hue);
    put16(&b[14], t.light);
    b[16] = t.height;
    std::memcpy(&b[17], t.name.data(), 20);
}

TileDataTables::TileDataTables() : land_(kTileGraphicCount), statics_(kTileGraphicCount) {}

bool TileDataTables::load(const std::string& path) {
    std::vector<uint8_t> file;
    // When the file can't be read, this returns false and the tables stay as they were. The read
    // is capped at the full file size.
    if (plat::readFileStart(path, kTileDataFileSize, file) != plat::ReadFileStatus::Ok) return false;
    size_t got = file.size();
    // Only whole entries that the file holds are taken; the rest stay zero.
    for (uint32_t k = 0; k < kTileBlocksPerSection; ++k) {
        // Graphic k*32+e lies at byte k*836 + 4 + e*26. For example, block 3, entry 5 is graphic
        // 101 at byte 2642.
        size_t block = size_t(k) * kLandTileBlockSize;
        // The stamp is taken only when all four of its bytes are in the file.
        if (block + 4 <= got) stamps_[k] = static_cast<int32_t>(ByteReader(&file[block], 4).u32le());
        for (uint32_t e = 0; e < kTileBlockEntries; ++e) {
            size_t at = block + 4 + size_t(e) * kLandTileEntrySize;
            // The first entry that runs past the end stops this block. Later blocks start further
            // on and are skipped the same way.
            if (at + kLandTileEntrySize > got) break;
            land_[k * 32 + e] = parseLandTile(std::span<const uint8_t, kLandTileEntrySize>(&file[at], kLandTileEntrySize));
        }
    }
    for (uint32_t k = 0; k < kTileBlocksPerSection; ++k) {
        // Static stamps go to indices 512 to 1023, after the land stamps.
        size_t block = kStaticTileSectionStart + size_t(k) * kStaticTileBlockSize;
        if (block + 4 <= got) stamps_[512 + k] = static_cast<int32_t>(ByteReader(&file[block], 4).u32le());
        for (uint32_t e = 0; e < kTileBlockEntries; ++e) {
            size_t at = block + 4 + size_t(e) * kStaticTileEntrySize;
            if (at + kStaticTileEntrySize > got) break;
            statics_[k * 32 + e] =
                parseStaticTile(std::span<const uint8_t, kStaticTileEntrySize>(&file[at], kStaticTileEntrySize));
        }
    }
    return true;
}

namespace {

// Writes a block image at its place in the file if the file opens for update.
void writeBlock(const std::string& path, size_t at, const std::vector<uint8_t>& block) {
    // Mode r+b never creates the file, so a missing file stays missing, and nothing here is
    // reported to the caller.
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f) return;
    if (std::fseek(f, static_cast<long>(at), SEEK_SET) == 0) std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
}

}  // namespace

bool TileDataTables::patchLandBlock(const std::string& path, uint32_t block, int32_t stamp,
                                    const std::array<LandTileData, 32>& entries, TilePatchEffects* effects) {
    if (block >= kTileBlocksPerSection) return false;
    // Memory, stamp included, changes before the write, so it changes even when the file cannot be
    // opened.
    stamps_[block] = stamp;
    std::vector<uint8_t> image(kLandTileBlockSize);
    put32(image.data(), static_cast<uint32_t>(stamp));
    for (uint32_t e = 0; e < 32; ++e) {
        uint32_t g = block * 32 + e;
        // The old entry is compared before it is overwritten. Graphic numbers reach at most
        // 16,383, so they fit the 16-bit list.
        if (effects && land_[g].textureId != entries[e].textureId) effects->landTextureChanged.push_back(static_cast<uint16_t>(g));
        land_[g] = entries[e];
        storeLandTile(entries[e], std::span<uint8_t, kLandTileEntrySize>(&image[4 + e * kLandTileEntrySize], kLandTileEntrySize));
    }
    writeBlock(path, size_t(block) * kLandTileBlockSize, image);
    return true;
}

bool TileDataTables::patchStaticBlock(const std::string& path, uint32_t block, int32_t stamp,
                                      const std::array<StaticTileData, 32>& entries, TilePatchEffects* effects) {
    if (block >= kTileBlocksPerSection) return false;
    stamps_[512 + block] = stamp;
    std::vector<uint8_t> image(kStaticTileBlockSize);
    put32(image.data(), static_cast<uint32_t>(stamp));
    constexpr uint32_t kAnimOrLight = TileFlag::Animated | TileFlag::LightSource;
    for (uint32_t e = 0; e < 32; ++e) {
        uint32_t g = block * 32 + e;
        const StaticTileData& was = statics_[g];
        if (effects) {
            // A change in any flag bit or in the hue lists the graphic.
            if (was.flags != entries[e].flags || was.hue != entries[e].hue)
                effects->staticsChanged.push_back(static_cast<uint16_t>(g));
            // The XOR keeps only the bits that differ, so turning Animated or LightSource on or
            // off sets the flag. For example, old 0x00800000 and new 0 give 0x00800000.
            if ((was.flags ^ entries[e].flags) & kAnimOrLight) effects->animatedOrLightChanged = true;
        }
        statics_[g] = entries[e];
        storeStaticTile(entries[e],
                        std::span<uint8_t, kStaticTileEntrySize>(&image[4 + e * kStaticTileEntrySize], kStaticTileEntrySize));
    }
    // Static blocks follow the 428,032-byte land section. Block 2 starts at 428,032 + 2×1188 =
    // 430,408.
    writeBlock(path, kStaticTileSectionStart + size_t(block) * kStaticTileBlockSize, image);
    return true;
}

}  // namespace ks
