#pragma once
// Mobiles, the player and corpses on screen: the action chosen for the
// moment, bounds, drawing with shadow, hues and worn layers, and hit tests.

#include <optional>

#include "render/view_types.h"
#include "world/objects.h"

namespace ks::render {

// Anchor of a mobile in world pixels (its frames are placed relative to it).
struct WorldPoint {
    int x = 0, y = 0;
};
WorldPoint mobileAnchor(const world::CMobile& mobile, const MobilePose& pose);

// Bounds in world pixels; a mobile that draws nothing collapses to its anchor.
WorldRect mobileBounds(const world::CMobile& mobile, const RenderData& data);
WorldRect corpseBounds(const world::CCorpse& corpse, const RenderData& data);

// Draws into ctx.clip. A band draws the part of a tall creature below its
// anchor line, so the anchor-line cut is off.
void drawMobile(const world::CMobile& mobile, const DrawContext& ctx, bool band);
void drawCorpse(const world::CCorpse& corpse, const DrawContext& ctx);

// Whether the drawn pixels cover world pixel (wx, wy) (worn layers included).
bool mobileCovers(const world::CMobile& mobile, const RenderData& data, int wx, int wy);
bool corpseCovers(const world::CCorpse& corpse, const RenderData& data, int wx, int wy);

}  // namespace ks::render
