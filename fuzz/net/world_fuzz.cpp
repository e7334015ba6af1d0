// Random requests from a player in the game server's world: steps, resyncs,
// use and speech with any bytes must be answered or ignored cleanly, and
// wandering must go on whatever the players did.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20000) return 0;
    ks::server::WorldTerrain flat;
    std::string error;
    if (!ks::server::loadTerrain("", flat, error)) return 0;
    ks::server::GameWorld world(std::move(flat), [](int, const std::vector<uint8_t>&) {});
    world.setWanderInterval(0);
    world.enter(1, 0x100, "Tam", 0);
    // Each chunk: a selector byte, a length byte, then that many bytes of body.
    static constexpr uint8_t kIds[] = {0x02, 0x22, 0x06, 0x03, 0x73};
    size_t at = 0;
    while (at + 2 <= size) {
        uint8_t selector = data[at], length = data[at + 1];
        at += 2;
        size_t n = std::min<size_t>(length, size - at);
        if (selector >= 0xF0) {
            world.wander();
        } else if (selector >= 0xE0) {
            world.teleport(uint16_t(data[at - 1] * 20), uint16_t(selector * 16), 0);
        } else {
            std::vector<uint8_t> m;
            m.push_back(kIds[selector % std::size(kIds)]);
            if (m[0] == 0x03) {  // the length word of the variable message, true or not
                m.push_back(uint8_t((n + 3) >> 8));
                m.push_back(uint8_t(n + 3));
            }
            m.insert(m.end(), data + at, data + at + n);
            world.handle(1, m);
        }
        at += n;
    }
    world.leave(1);
    return 0;
}
