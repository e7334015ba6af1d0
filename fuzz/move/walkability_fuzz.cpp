// Random terrain, scenery and items around a cell near the map edge; every
// step direction is checked. The results must stay within the height range.
#include <cstdint>
#include <cstdlib>

#include "map_fixture.h"
#include "move/walkability.h"
#include "world_fixture.h"

using namespace ks;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    move::test::FakeMap map;
    world::test::FakeTiles tiles;
    world::test::RecordingHost host;
    world::test::RecordingSink sink;
    world::CWorld w(tiles, host, sink);
    uint8_t baseX = in.u8();
    // Bit 0 of the first byte picks x 5119 or 0, and bit 1 picks y 4095 or 100. The checked cell
    // therefore sits on a map edge, and its neighbours go through move::wrapX and move::wrapY.
    int cx = baseX & 1 ? 5119 : 0, cy = baseX & 2 ? 4095 : 100;
    w.setPlayerSerial(1);
    w.place(w.player(), uint16_t(cx), uint16_t(cy), 0);
    // Tile ids 0x100 to 0x107 get input-chosen values. The statics and items below use 0x100 +
    // (what >> 5), which is always within these eight.
    for (int i = 0; i < 8; ++i) tiles.set(uint16_t(0x100 + i), in.u32le(), in.u8());
    tiles.lands[3] = world::LandTileInfo{in.u32le(), in.u16le()};
    move::CWalkability walk(map, tiles, w, host);
    uint32_t serial = 0x40000001;
    // Each record takes four bytes: an x offset, a y offset (each -2 to 2), a kind byte and z.
    while (in.remaining() >= 4) {
        int x = move::wrapX(cx + int(in.u8() % 5) - 2), y = move::wrapY(cy + int(in.u8() % 5) - 2);
        uint8_t what = in.u8();
        int8_t z = in.i8();
        switch (what % 4) {
        case 0: map.setZ(x, y, z, uint16_t(what & 0x10 ? 3 : 430)); break;
        case 1: map.addStatic(x, y, uint16_t(0x100 + (what >> 5)), z); break;
        case 2: {
            world::ObjectUpdate u{serial++, uint16_t(0x100 + (what >> 5)), 0, 1, uint16_t(x), uint16_t(y), z, 0, 0, 0};
            w.updateObject(u);
            break;
        }
        default: {
            // The serial is the kind byte itself, so a repeated kind byte updates the same object
            // instead of adding one.
            world::ObjectUpdate u{what, 400, 0, 0, uint16_t(x), uint16_t(y), z, 0, 0, 0};
            w.updateObject(u);
            break;
        }
        }
    }
    for (int d = 0; d < 8; ++d)
        for (auto kind : {move::WalkKind::Living, move::WalkKind::Ghost, move::WalkKind::Everything}) {
            // Each direction is paired with the next one, wrapping around: d = 7 pairs with 0.
            move::StepResult r = walk.checkStep(cx, cy, 0, d, (d + 1) & 7, kind, true);
            // An allowed step's z must lie between -128 and 254.
            if (r.allowed && (r.z < -128 || r.z > 127 + 127) ) std::abort();
        }
    const int8_t corners[4] = {int8_t(baseX), 3, -7, 100};
    walk.GetZVal(corners, baseX & 1, baseX % 5 - 1, baseX % 11 - 1);
    if (tiles.outOfRange || host.boxes.size() > 2) std::abort();
    return 0;
}
