// Feeds a stream of random world messages to the handlers and checks that the
// store stays whole: the player survives, no object holds itself, and every
// serial finds the object that carries it.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "world/handlers.h"
#include "world_fixture.h"

using namespace ks;
using namespace ks::world;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkStore(CWorld& world, Serial player) {
    check(world.find(player) == &world.player());
    world.serialList().forEach([&](CWorldObject* o) {
        auto* item = static_cast<CItem*>(o);
        check(world.find(item->serial) == item);
        check(world.outermostHolder(*item) != nullptr);
        if (item->parent) check(!item->isMobile());
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::FakeTiles tiles;
    tiles.set(0x0E75, TileFlag::Container);
    tiles.set(0x14EB, TileFlag::MapItem);
    tiles.set(0x0A0F, TileFlag::LightSource | TileFlag::Animated | TileFlag::Faint);
    tiles.set(0x0EED, TileFlag::Stackable | TileFlag::Container);
    test::RecordingHost host;
    test::RecordingSink sink;
    CWorld world(tiles, host, sink);
    CWorldHandlers handlers(world, host, sink);
    std::map<uint8_t, std::function<void(ByteReader&)>> table;
    registerWorldHandlers([&](uint8_t id, std::function<void(ByteReader&)> fn) { table[id] = fn; }, handlers);
    std::vector<uint8_t> ids;
    for (auto& [id, fn] : table) ids.push_back(id);

    // Enter the world first so that positions are near the player.
    const Serial player = 0x00000005;
    test::Msg enter(0x1B);
    enter.u32(player).u32(0).u16(400).u16(10).u16(10).u16(0).u8(0).u8(0).u32(0).u16(0).u16(0).u16(5120).u16(4096)
        .zeros(6);
    std::vector<uint8_t> e = enter.bytes();
    ByteReader er(e.data(), e.size());
    table[0x1B](er);

    // Each message: id selector, length, then that many bytes. Serials in the
    // bytes are folded into a small range so that messages meet each other.
    size_t pos = 0;
    while (pos + 2 <= size) {
        uint8_t id = ids[data[pos] % ids.size()];
        size_t len = data[pos + 1];
        pos += 2;
        len = std::min(len, size - pos);
        std::vector<uint8_t> msg{id};
        msg.insert(msg.end(), data + pos, data + pos + len);
        pos += len;
        for (size_t i = 1; i + 4 <= msg.size(); i += 4)
            if (msg[i] == 0x40) msg[i + 1] = msg[i + 2] = 0;
        if (id == 0x78 || id == 0x3C || id == 0x11 || id == 0x98) {
            uint16_t total = uint16_t(msg.size() + 2);
            msg.insert(msg.begin() + 1, {uint8_t(total >> 8), uint8_t(total)});
        }
        ByteReader r(msg.data(), msg.size());
        table[id](r);
        checkStore(world, world.player().serial);
        check(!tiles.outOfRange);
        if (world.pendingTexts().size() > 0) world.agePendingTexts();
    }
    return 0;
}
