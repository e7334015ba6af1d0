#pragma once
// What the game world's files share: message bytes, distances, the flags of
// the mobile messages.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/types.h"
#include "net/message_ids.h"
#include "net/message_writer.h"
#include "world/world.h"
#include "worldbuilder/tile_ids.h"

namespace ks::server {

constexpr int kVisible = world::kVisibleRange;
// The flags byte of the mobile messages.
constexpr uint8_t kHiddenFlag = 0x80, kWarFlag = 0x40;
constexpr uint16_t kPlayerHits = 60;
// A status pull: message 0x34 with this marker and kind.
constexpr uint32_t kQueryMarker = 0xEDEDEDEDu;
constexpr uint8_t kStatusQuery = 4;

inline std::vector<uint8_t> bytesOf(const CMessage& m) { return {m.bytes().begin(), m.bytes().end()}; }

inline int distance(int ax, int ay, int bx, int by) { return std::max(std::abs(ax - bx), std::abs(ay - by)); }

// Message 0x1D: an object is gone.
inline std::vector<uint8_t> deleteBytes(Serial s) {
    return {msg::DeleteObject, uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s)};
}

inline bool isHumanBody(Graphic body) {
    return body >= wb::tiles::kBodyMale && body <= wb::tiles::kBodyGhostFemale;
}

}  // namespace ks::server
