// map0.kdt (768 x 512 blocks of 8 x 8 cells, 196 bytes each, block number
// b = bx * 512 + by), and the statics blocks in statics0.kdt with their index
// staidx0.kdt (one record per block, absent where a block has no statics).

#include <algorithm>
#include <cmath>
#include <vector>

#include "worldbuilder/catalog.h"
#include "worldbuilder/indexed_file.h"
#include "worldbuilder/world_layout.h"
#include "worldbuilder/world_map.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

bool writeMapAndStatics(const CWorldMap& world, COutputDir& out) {
    Bytes map(size_t(kMapBlocks) * 196, 0);
    for (int bx = 0; bx < kMapWidth / 8; ++bx)
        for (int by = 0; by < kMapHeight / 8; ++by) {
            uint8_t* blk = map.data() + size_t(bx * 512 + by) * 196;
            poke32(blk, 0);
            for (int cy = 0; cy < 8; ++cy)
                for (int cx = 0; cx < 8; ++cx) {
                    LandCell c = world.land(bx * 8 + cx, by * 8 + cy);
                    uint8_t* p = blk + 4 + 3 * (cy * 8 + cx);
                    poke16(p, c.graphic);
                    p[2] = uint8_t(c.z);
                }
        }
    if (!out.write("map0.kdt", map)) return false;
    map.clear();
    map.shrink_to_fit();

    CIndexedFile statics(kMapBlocks, 4096);
    Bytes rec;
    for (int bx = 0; bx < kMapWidth / 8; ++bx)
        for (int by = 0; by < kMapHeight / 8; ++by) {
            const std::vector<StaticPlacement>& list = world.staticsOfBlock(bx, by);
            if (list.empty()) continue;
            rec.clear();
            for (const StaticPlacement& p : list) {
                put16(rec, p.graphic);
                put8(rec, uint8_t(p.x & 7));
                put8(rec, uint8_t(p.y & 7));
                put8(rec, uint8_t(p.z));
                put16(rec, p.hue);
            }
            statics.add(bx * 512 + by, rec, 0);
        }
    return statics.writeTo(out, "staidx0.kdt", "statics0.kdt");
}

}  // namespace ks::wb

namespace ks::wb {

// Header: width and height (uint32); then runs in row order, each byte
// covering (b & 0x7F) pixels, marked (dry land) when bit 0x80 is set.
Bytes buildWorldOverview(const CWorldMap& world, int width, int height) {
    Bytes b;
    put32(b, uint32_t(width));
    put32(b, uint32_t(height));
    bool current = false;
    int run = 0;
    auto flush = [&] {
        if (run > 0) put8(b, uint8_t((current ? 0x80 : 0) | run));
        run = 0;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool marked = world.isDryLand(x * 5120 / width, y * 4096 / height);
            if (marked != current || run == 127) {
                flush();
                current = marked;
            }
            ++run;
        }
    flush();
    return b;
}

bool writeWorldOverview(const CWorldMap& world, COutputDir& out) {
    return out.write("worldmap.rle", buildWorldOverview(world, 1280, 1024));
}

}  // namespace ks::wb
