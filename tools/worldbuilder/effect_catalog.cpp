/*
 * Appends one tile data record per effect graphic frame to the static catalogue, each of kind
 * Effect, flagged kNoCeiling, with its frame count in quality and its own graphic number as the
 * variant that drawEffectArt draws.
 */
#include "worldbuilder/effect_ids.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/util.h"

namespace ks::wb {

using namespace effects;

void addEffectStatics(std::vector<StaticDef>& v) {
    auto add = [&](uint16_t id, const char* name, uint16_t colour, uint8_t frames, bool animated) {
        // Only the first frame of the explosion, sparkle and fireball is flagged animated; glitter
        // frames and the bolt never are.
        uint32_t flags = tiles::kNoCeiling | (animated ? uint32_t(tiles::kAnimated) : 0u);
        StaticDef d;
        d.id = id;
        d.name = name;
        d.flags = flags;
        d.kind = ArtKind::Effect;
        d.colour = colour;
        d.variant = id;
        d.quality = frames;
        v.push_back(d);
    };
    for (int i = 0; i < kBurstFrames; ++i) {
        add(uint16_t(kExplosion + i), "explosion", solidRgb(250, 160, 40), kBurstFrames, i == 0);
        add(uint16_t(kSparkBurst + i), "sparkle", solidRgb(120, 180, 255), kBurstFrames, i == 0);
    }
    for (int i = 0; i < kFireballFrames; ++i)
        add(uint16_t(kFireball + i), "fireball", solidRgb(250, 140, 30), kFireballFrames, i == 0);
    add(kBolt, "magic bolt", solidRgb(190, 120, 255), 1, false);
    for (int i = 0; i < kGlitterFrames; ++i)
        add(uint16_t(kGlitter + i), "glitter", solidRgb(200, 230, 255), kGlitterFrames, false);
}

}  // namespace ks::wb
