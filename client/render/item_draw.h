#pragma once
// Statics, items, containers, map items and preview parts on screen: their
// bounds, the pixel operation their tile flags and hue choose, drawing, and
// whether their art covers a point.

#include <cstdint>

#include "data/pixel_ops.h"
#include "render/view_types.h"
#include "world/objects.h"

namespace ks::render {

constexpr Hue kGhostHue = 946;
constexpr Hue kHighestDrawnHue = 60000;

// Bounds in world pixels: the art standing on the cell's bottom corner, or
// 44 x 44 from the cell's top corner without art. A drawn-twice stack is
// 5 pixels wider and taller.
WorldRect itemBounds(const world::CWorldObject& obj, const RenderData& data);

// The operation for the tile flags (Translucent, Faint, PartialHue) and
// whether a hue is applied. Source pixels 0 always stay transparent.
PixelOp itemPixelOp(uint32_t tileFlags, bool hued);

// Hidden-flagged items, graphics 1 and 8600 to 8610, hues above 60000 and
// NoDraw tiles are never drawn.
bool itemNeverDrawn(const world::CWorldObject& obj, uint32_t tileFlags);

// Draws the object with its bounds into ctx.clip; a preview part is drawn
// translucent.
void drawItemObject(const world::CWorldObject& obj, const WorldRect& bounds, const DrawContext& ctx, bool preview);

// Whether the object's art has a visible pixel at world pixel (wx, wy).
bool itemCovers(const world::CWorldObject& obj, const WorldRect& bounds, const RenderData& data, int wx, int wy);

}  // namespace ks::render
