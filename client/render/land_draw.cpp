#include "render/land_draw.h"

#include <algorithm>

#include "data/art.h"

namespace ks::render {

WorldRect landBounds(const world::CLand& land) {
    int sx = worldPixelX(land.x, land.y);
    if (!land.stretched) {
        int sy = worldPixelY(land.x, land.y, land.z);
        return {sx - 22, sy, sx + 22, sy + 44};
    }
    int base = (land.x + land.y) * 22;
    const auto& c = land.corners;
    int ys[4] = {base - 4 * c[0], base + 22 - 4 * c[1], base + 44 - 4 * c[2], base + 22 - 4 * c[3]};
    return {sx - 22, *std::min_element(ys, ys + 4), sx + 22, *std::max_element(ys, ys + 4)};
}

void drawLandObject(const world::CLand& land, const DrawContext& ctx) {
    // Placeholder until the stretched rasteriser lands: flat tiles only.
    if (land.graphic == 2 || land.stretched) return;
    WorldRect b = landBounds(land);
    ctx.data->art->drawLand(ctx.surface, land.graphic, b.left - ctx.cameraX, b.top - ctx.cameraY, ctx.clip);
}

}  // namespace ks::render
