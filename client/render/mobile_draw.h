#pragma once
// Mobiles, the player and corpses on screen: the action chosen for the
// moment, bounds, drawing with shadow, hues and worn layers, and hit tests.

#include <cstdint>
#include <optional>
#include <span>

#include "data/anim.h"
#include "render/view_types.h"
#include "world/objects.h"

namespace ks::render {

// Anchor of a mobile in world pixels (its frames are placed relative to it).
struct WorldPoint {
    int x = 0, y = 0;
};
WorldPoint mobileAnchor(const world::CMobile& mobile, const MobilePose& pose);
// A corpse stands at its z with no step offsets.
WorldPoint corpseAnchor(const world::CCorpse& corpse);

// Nothing is drawn for animation bodies from here on.
constexpr uint32_t kFirstUndrawnBody = 1000;
// Hue of the grey in which ghosts and the living see each other, and in
// which the hidden player sees itself.
constexpr Hue kGreyHue = 946;
// Set on a hue: only the grey colours of the art are recoloured.
constexpr Hue kPartialHueBit = 0x8000;

// The body whose animations a mobile of this body is drawn with: ghosts
// (402, 403) use those of the living (400, 401).
uint32_t animationBody(uint32_t body);

// What one animation body of a mobile shows now: the action (after falling
// back to action 0 when the body has fewer actions), the frame and the record.
struct ActionChoice {
    uint32_t action = 0;
    int frame = 0;
    std::optional<AnimRecordRef> record;
};
// animBody is the mobile's own animation body or that of an item it wears:
// the action depends on it (a light in hand lights only its own layer).
ActionChoice chooseAction(const world::CMobile& mobile, uint32_t animBody, const MobilePose& pose,
                          const world::TileInfoSource& tiles);
// The resting pose of the death action, for the corpse's body and what it wears.
ActionChoice corpseAction(uint32_t corpseBody, uint32_t animBody, uint8_t facing);

// The order in which worn layers are drawn over a body of 400 or more.
std::span<const uint8_t> layerOrder(uint8_t facing);
// Whether a worn layer is drawn, given what else is worn (layers 0 to 25).
bool layerDrawn(int layer, std::span<const world::CItem* const> worn);

// Bounds in world pixels; a mobile that draws nothing collapses to its anchor.
WorldRect mobileBounds(const world::CMobile& mobile, const RenderData& data);
// Bounds grown to every pixel the figure draws: the shadow of the part below
// the anchor line leans left, beyond the room the bounds keep to the right.
WorldRect shadowedBounds(const WorldRect& bounds, int anchorY);
WorldRect corpseBounds(const world::CCorpse& corpse, const RenderData& data);
// How many cells further down the diagonal a wide figure is filed.
int diagonalShift(const WorldRect& bounds, WorldPoint anchor);

// Draws into ctx.clip. A band draws the part of a tall creature below its
// anchor line, so the anchor-line cut is off. Drawing a mobile stores the
// frame count of its body's record on it.
void drawMobile(const world::CMobile& mobile, const DrawContext& ctx, bool band);
void drawCorpse(const world::CCorpse& corpse, const DrawContext& ctx);

// Whether the drawn pixels cover world pixel (wx, wy) (worn layers included).
bool mobileCovers(const world::CMobile& mobile, const RenderData& data, int wx, int wy);
bool corpseCovers(const world::CCorpse& corpse, const RenderData& data, int wx, int wy);

}  // namespace ks::render
