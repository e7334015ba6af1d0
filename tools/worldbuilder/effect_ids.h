#pragma once
// Graphic numbers of the effects and their tile data records.

#include <cstdint>
#include <vector>

#include "worldbuilder/catalog.h"

namespace ks::wb {

namespace effects {
constexpr uint16_t kExplosion = 14001;  // 9 frames, animated: lands at a place
constexpr uint16_t kSparkBurst = 14027; // 9 frames, animated: lands on a mobile
constexpr int kBurstFrames = 9;
constexpr uint16_t kFireball = 14036;   // 4 frames, animated, flies
constexpr int kFireballFrames = 4;
constexpr uint16_t kBolt = 14040;       // one picture, turned with its flight
constexpr uint16_t kGlitter = 14041;    // 8 frames by tile quality: clings to a mobile
constexpr int kGlitterFrames = 8;
constexpr int kLightningFirst = 20000;  // gump art 20000..20009
constexpr int kLightningCount = 10;
}  // namespace effects

// Tile data records of every effect graphic (the variant is the graphic).
void addEffectStatics(std::vector<StaticDef>& v);

}  // namespace ks::wb
