// tiledata.kdt: 512 land blocks of 32 entries (26 bytes) then 512 static
// blocks of 32 entries (37 bytes), each block led by a 4-byte stamp.

#include "worldbuilder/catalog.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

namespace {
// Each land block is a 4-byte stamp and 32 entries of 26 bytes (flags 4, texture 2, name 20), 836
// bytes in all; the static blocks start after all 512 land blocks, at 512 * 836 = 428032.
constexpr size_t kLandBlock = 4 + 32 * 26;
constexpr size_t kStaticBlock = 4 + 32 * 37;
constexpr size_t kStaticSection = 512 * kLandBlock;
}  // namespace

Bytes buildTileData() {
    Bytes b(kStaticSection + 512 * kStaticBlock, 0);
    // Graphic 35 lies in block 1, entry 3: 836 + 4 + 3 * 26 = 918 bytes in.
    auto landAt = [&](uint16_t g) { return b.data() + (g / 32) * kLandBlock + 4 + (g % 32) * 26; };
    auto staticAt = [&](uint16_t g) {
        return b.data() + kStaticSection + (g / 32) * kStaticBlock + 4 + (g % 32) * 37;
    };
    auto name = [](uint8_t* p, const std::string& s) {
        // Names longer than 20 bytes are cut; shorter ones are NUL-padded.
        for (size_t i = 0; i < 20; ++i) p[i] = i < s.size() ? uint8_t(s[i]) : 0;
    };
    for (const LandDef& d : landCatalog()) {
        uint8_t* p = landAt(d.id);
        poke32(p, d.flags);
        poke16(p + 4, d.texture);
        name(p + 6, d.name);
    }
    for (const StaticDef& d : staticCatalog()) {
        // Only 512 * 32 = 16384 static entries exist, so higher ids have no slot.
        if (d.id > 0x3FFF) continue;
        uint8_t* p = staticAt(d.id);
        poke32(p, d.flags);
        p[4] = d.weight;
        p[5] = d.quality;
        poke16(p + 6, d.quantity);
        // Bytes 8..9 are always written as zero.
        poke16(p + 8, 0);
        poke16(p + 10, d.anim);
        poke16(p + 12, d.hue);
        poke16(p + 14, d.light);
        p[16] = d.height;
        name(p + 17, d.name);
    }
    return b;
}

}  // namespace ks::wb
