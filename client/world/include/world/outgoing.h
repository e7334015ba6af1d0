#pragma once
// The messages the world model sends, one builder per id. Each returns the
// complete message (id first; a length word for the variable ones).

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/types.h"

namespace ks::world {

std::vector<uint8_t> buildUseObject(Serial serial);                   // 0x06
std::vector<uint8_t> buildPickUpItem(Serial serial, uint16_t amount);  // 0x07
std::vector<uint8_t> buildLookAtObject(Serial serial);                // 0x09
std::vector<uint8_t> buildTextCommand(uint8_t type, std::string_view text);  // 0x12
std::vector<uint8_t> buildResyncRequest();                            // 0x22
std::vector<uint8_t> buildWarModeRequest(bool war, const uint8_t style[3]);  // 0x72
std::vector<uint8_t> buildNameRequest(Serial serial);                 // 0x98

}  // namespace ks::world
