// The light of the hour and the lantern's own light: trigger words said in
// the world ("day", "dusk", "night", "glow", "glow off") and the test calls
// behind them. The level chosen last is also what a player entering gets.

#include "game_world.h"
#include "net/message_ids.h"
#include "worldbuilder/tile_ids.h"

namespace ks::server {

namespace {

namespace T = wb::tiles;

constexpr uint8_t kPersonalLight = 0x4E;
constexpr uint8_t kDayLevel = 0, kDuskLevel = 12, kNightLevel = 24;
// What the lantern on the ground adds to the world's light sum while it glows.
constexpr int8_t kGlowLevel = 8;

}  // namespace

void GameWorld::setLightForAll(uint8_t level) {
    globalLight_ = level;
    for (const auto& [s, p] : players_) send_(s, {msg::GlobalLight, level});
}

bool GameWorld::sendPersonalLight(int8_t level) {
    for (const auto& [serial, it] : items_) {
        if (it.graphic != T::kLantern || it.parent != 0) continue;
        std::vector<uint8_t> m{kPersonalLight, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8),
                               uint8_t(serial), uint8_t(level)};
        for (const auto& [s, p] : players_) send_(s, m);
        return true;
    }
    return false;
}

bool GameWorld::lightWord(const std::string& word) {
    if (word == "day")
        setLightForAll(kDayLevel);
    else if (word == "dusk")
        setLightForAll(kDuskLevel);
    else if (word == "night")
        setLightForAll(kNightLevel);
    else if (word == "glow")
        sendPersonalLight(kGlowLevel);
    else if (word == "glow off")
        sendPersonalLight(0);
    else
        return false;
    return true;
}

}  // namespace ks::server
