// A hostile server against the walker: acknowledgements, refusals, path
// requests, idle steps, mobile moves and player updates in any order, mixed
// with the player's own requests and world ticks.
#include <cstdint>
#include <vector>

#include "walk_fixture.h"

using namespace ks;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    move::test::WalkerFixture f;
    for (int i = 0; i < 6; ++i) {
        // Places six statics within cells 98 to 103 on each axis, and bit 7 picks wall or crate.
        // For example, cell 0x85 (133) gives x 98 + 1 = 99, y 98 + (22 % 6) = 102, and a wall.
        uint8_t cell = in.u8();
        f.map.addStatic(98 + cell % 6, 98 + (cell / 6) % 6, cell & 0x80 ? f.kWall : f.kCrate, in.i8());
    }
    // Speeds come from signed bytes, so they can be zero or negative.
    f.speeds.walk = in.i8();
    f.speeds.run = in.i8();
    // Sent messages are cleared after every op, so the 4096 cap only stops the loop when a single
    // op produces that many.
    while (in.remaining() > 0 && f.sink.sent.size() < 4096) {
        uint8_t op = in.u8();
        switch (op % 10) {
        case 0: f.ack(in.u8()); break;
        case 1: f.refuse(in.u8(), in.u16be(), in.u16be(), in.u8(), in.i8()); break;
        case 2: {
            std::vector<uint8_t> m{0x38};
            for (int k = 0; k < 6; ++k) m.push_back(in.u8());
            // The same 0x38 message, with six input bytes, is delivered 19 times in a row.
            for (int k = 0; k < 19; ++k) f.deliver(m);
            break;
        }
        case 3: f.deliver({0x97, in.u8()}); break;
        // Serials 2 to 5, placed at 95 to 106 on each axis.
        case 4: f.mobileMoved(in.u8() % 4 + 2, uint16_t(95 + in.u8() % 12), uint16_t(95 + in.u8() % 12), in.i8(),
                              in.u8(), in.u16be());
            break;
        case 5: f.playerUpdate(uint16_t(100 + in.u8() % 3), 100, in.i8(), in.u8()); break;
        case 6: f.walker.requestStep(in.u8()); break;
        case 7: f.walker.autoWalk(); break;
        case 8: {
            auto* m = f.w.find(in.u8() % 4 + 2);
            // followClick only gets objects that report isMobile.
            if (m && m->isMobile()) f.walker.followClick(*static_cast<world::CMobile*>(m));
            break;
        }
        // Advances the host clock by 0 to 25500, then ticks the walker.
        default: f.host.now += in.u8() * 100u; f.walker.tick(); break;
        }
        f.sink.sent.clear();
    }
    return 0;
}
