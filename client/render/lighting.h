#pragma once
// Darkness and light over the drawn world: each dirty rectangle, once the
// world is drawn into it, is darkened by the time of day and brightened
// around light sources (lamps and fires on the ground, lights carried by
// mobiles). Works in tiles of 64 x 48 pixels so the darkness buffer stays small.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "data/lights.h"
#include "render/view_types.h"

namespace ks::world {
class CWorldObject;
class CMobile;
}  // namespace ks::world

namespace ks::render {

class WorldView;

// Entry [a][v] = v * (32 - a) / 32: channel value v (0 to 31) at darkness a (0 to 31).
class DarkenTable {
public:
    DarkenTable();
    uint8_t at(int darkness, int value) const { return table_[size_t(darkness) * 32 + size_t(value)]; }

private:
    std::array<uint8_t, 32 * 32> table_{};
};

// The pixel with each colour channel v replaced by DarkenTable's entry
// [darkness][v] (darkness 0 to 31), in 5-5-5 or 5-6-5 (where green's lowest
// bit becomes 0). Computed rather than looked up: the same values, faster.
Pixel darkenPixel(Pixel p, int darkness, bool use565);

class Lighting {
public:
    static constexpr int kTileWidth = 64, kTileHeight = 48;
    // Darkness values at or above this leave a pixel as drawn.
    static constexpr int kNoDarkening = 32;
    // A light whose holder has something higher than this above its z in
    // the cell to the front (x + 1, y + 1) is shaded by it.
    static constexpr int kShadeClearance = 4;

    // data.world, data.tiles and data.poses must be set.
    Lighting(WorldView& view, const RenderData& data, const LightImages& images);

    // The global light level (0 is full daylight; larger is darker).
    void setGlobalLevel(uint8_t level) { global_ = level; }
    uint8_t globalLevel() const { return global_; }
    // The global level less the world's light sum, never below 0.
    int baseDarkness() const;

    // Lights screen rectangle r, drawn into surface: surface pixel (0, 0)
    // is screen pixel (r.left, r.top).
    void applyLighting(const ClipRect& r, const Surface& surface);

    // Marks the screen rectangle of the object's light image dirty (it
    // joined or left the light list).
    void markLightDirty(const world::CWorldObject& light);
    // The mobile's rectangle was marked dirty: so are where its worn lights
    // shone before and where they shine now.
    void wornLightsMoved(const world::CMobile& mobile);

private:
    struct Source {
        ClipRect rect;  // screen pixels
        LightImage image;
    };
    // The object whose place a light shines from: the light itself, or the
    // mobile or container holding it.
    const world::CWorldObject& holderOf(const world::CWorldObject& light) const;
    // The light's image and its rectangle on the screen; false when it has none.
    bool placeOf(const world::CWorldObject& light, Source& out) const;
    // Shown, in the draw order and not shaded by what stands in front.
    bool shines(const world::CWorldObject& light) const;
    bool shaded(const world::CWorldObject& holder) const;
    void lightTile(const ClipRect& tile, const ClipRect& r, const Surface& surface, int base,
                   const std::vector<Source>& sources);
    void markScreen(ClipRect rect);

    WorldView& view_;
    const RenderData& data_;
    const LightImages& images_;
    uint8_t global_ = 0;
    std::array<uint8_t, kTileWidth * kTileHeight> tile_{};
    std::vector<Source> sources_;
    // Where each worn light last shone, in world pixels (keys are only compared).
    std::unordered_map<const world::CWorldObject*, WorldRect> wornShone_;
};

}  // namespace ks::render
