#include "render/mobile_draw.h"

#include "world/world.h"

namespace ks::render {

// Placeholder until mobile drawing lands: nothing is drawn and the bounds are
// the anchor point.

WorldPoint mobileAnchor(const world::CMobile& m, const MobilePose& pose) {
    return {worldPixelX(m.x, m.y) + 1 - pose.offsetX, (m.x + m.y) * 22 - 4 * pose.drawHeight + 20 - pose.offsetY};
}

WorldRect mobileBounds(const world::CMobile& m, const RenderData& data) {
    WorldPoint a = mobileAnchor(m, data.poses ? data.poses->pose(m) : MobilePose{});
    return {a.x, a.y, a.x, a.y};
}

WorldRect corpseBounds(const world::CCorpse& c, const RenderData&) {
    int x = worldPixelX(c.x, c.y) + 1, y = worldPixelY(c.x, c.y, c.z) + 20;
    return {x, y, x, y};
}

void drawMobile(const world::CMobile&, const DrawContext&, bool) {}
void drawCorpse(const world::CCorpse&, const DrawContext&) {}
bool mobileCovers(const world::CMobile&, const RenderData&, int, int) { return false; }
bool corpseCovers(const world::CCorpse&, const RenderData&, int, int) { return false; }

}  // namespace ks::render
