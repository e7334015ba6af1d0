#pragma once
// Land cells on screen: their bounds and drawing, flat (the art diamond) or
// stretched over the corner heights with a shaded texture.

#include "render/view_types.h"
#include "world/objects.h"

namespace ks::render {

// Bounds in world pixels (what picking hits).
WorldRect landBounds(const world::CLand& land);
// Every pixel the land object draws lies in this rectangle: a stretched
// tile's vertices reach a row above and below its corners and two columns
// past its right corner.
WorldRect landDrawnBounds(const world::CLand& land);
// Draws the land object into ctx.clip; land graphic 2 and back-facing
// stretched tiles are never drawn.
void drawLandObject(const world::CLand& land, const DrawContext& ctx);

}  // namespace ks::render
