#pragma once
// The pictures of graphic effects: a fireball and a magic bolt that fly, the
// explosion and the sparkle burst missiles leave where they land, a glitter
// that clings to a creature, and the ten lightning strikes (gump art).

#include <functional>
#include <vector>

#include "worldbuilder/draw.h"
#include "worldbuilder/effect_ids.h"
#include "worldbuilder/gump_art.h"

namespace ks::wb {


// The picture of effect graphic g (an effect record's variant is its graphic).
Image drawEffectArt(int g);
// Animation data of the animated effects: entry(graphic, frames, interval, start delay).
void addEffectAnimData(const std::function<void(int, int, int, int)>& entry);
void addLightningArt(const GumpAdder& add);

}  // namespace ks::wb
