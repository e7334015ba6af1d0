#pragma once
// The stepping of animated scenery (water, fire, clocks) on every world tick.

#include "data/anim.h"
#include "world/world.h"

namespace ks::world {

// One world tick: the table's tick counter moves on, and every object on the
// world's animated list that is not hidden, whose graphic's entry is due this
// tick, shows that entry's current frame (its graphic increment becomes the
// frame's offset). Each such object leaves and rejoins the draw order so its
// old and new pictures are redrawn.
void tickAnimatedStatics(CWorld& world, AnimDataTable& table);

}  // namespace ks::world
