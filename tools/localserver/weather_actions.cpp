// Weather on a client by trigger word: "rain", "snow", "clear", and
// "weather TYPE AMOUNT" for any 0x65 a test wants to send.

#include <sstream>

#include "game_world.h"
#include "net/message_ids.h"

namespace ks::server {

namespace {

constexpr uint8_t kRainAmount = 60;
constexpr uint8_t kSnowAmount = 40;

// The second body byte means nothing to the client; it carries the amount too.
std::vector<uint8_t> weatherBytes(uint8_t type, uint8_t amount) { return {msg::Weather, type, amount, amount}; }

}  // namespace

bool GameWorld::sendWeather(Player& p, const std::string& word) {
    std::vector<uint8_t> bytes;
    if (word == "rain") {
        bytes = weatherBytes(1, kRainAmount);
    } else if (word == "snow") {
        bytes = weatherBytes(2, kSnowAmount);
    } else if (word == "clear") {
        bytes = weatherBytes(0, 0);
    } else if (word.rfind("weather ", 0) == 0) {
        std::istringstream in(word.substr(8));
        unsigned type = 0, amount = 0;
        if (!(in >> type >> amount) || type > 255 || amount > 255) return false;
        bytes = weatherBytes(uint8_t(type), uint8_t(amount));
    } else {
        return false;
    }
    send_(p.session, bytes);
    return true;
}

}  // namespace ks::server
