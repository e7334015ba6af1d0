#pragma once
// The world part of a graphic effect: an object in the draw order that shows
// the effect's current picture (static art, or gump art for lightning),
// turned by its angle. The effect (windows/missile_gump.h) owns it and keeps
// its picture up to date.

#include <array>
#include <cstdint>

#include "render/view_types.h"
#include "world/objects.h"

namespace ks::render {

// What an effect shows now, in screen pixels.
struct EffectPicture {
    int pointX = 0, pointY = 0;  // the art's bottom centre
    uint16_t graphic = 0;        // static art, or gump art with lightning
    bool lightning = false;
    uint8_t angle = 0;           // 256 steps to a full turn; 0 unturned
};

class CEffectObject : public world::CWorldObject {
public:
    bool isEffect() const override { return true; }
    // Never a ceiling, never shading a light.
    uint32_t tileFlags(const world::TileInfoSource&) const override { return 0x4; }
    // The effect owns its world part; nothing returns it to a pool.
    void release(world::CWorld&) override {}

    // Sets the cell and height from the truncated position.
    void settle() {
        x = uint16_t(int(posX)), y = uint16_t(int(posY)), z = int16_t(int(posZ));
    }

    double posX = 0, posY = 0, posZ = 0;
    double stepX = 0, stepY = 0, stepZ = 0;
    EffectPicture picture;
};

// Fixed-point cosines and sines of the 256 angles (65536 is one).
struct RotationTables {
    std::array<int32_t, 256> ct{}, st{};
    RotationTables();
};
const RotationTables& rotationTables();

// The picture's bounds in world pixels for the camera: the art standing on
// its point, grown to hold the art turned by the angle. Empty without art.
WorldRect effectBounds(const EffectPicture& p, const RenderData& data, int cameraX, int cameraY);
void drawEffect(const CEffectObject& effect, const WorldRect& bounds, const DrawContext& ctx);

// Static art g centred on (cx, cy) in screen pixels (attached effects).
void drawArtCentred(uint16_t graphic, int cx, int cy, const DrawContext& ctx);

}  // namespace ks::render
