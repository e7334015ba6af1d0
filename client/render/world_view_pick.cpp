// What lies under a screen point: the frontmost object, or the land cell.

#include <climits>
#include <cstdlib>

#include "render/item_draw.h"
#include "render/land_draw.h"
#include "render/mobile_draw.h"
#include "render/world_view.h"

namespace ks::render {

// Turns the screen point into world pixels by adding the camera. It then walks the visible cells
// from last to first, and each cell's list from its end, so the first match is the frontmost.
// Bands, preview parts and effects are never picked. Returns null when nothing covers the point.
world::CWorldObject* WorldView::objectAt(int x, int y, bool includeLand) const {
    int wx = x + cameraX_, wy = y + cameraY_;
    auto cells = visibleCells();
    int cx = window_.cornerX(), cy = window_.cornerY();
    for (size_t i = cells.size(); i-- > 0;) {
        const auto& list = window_.at(cx + cells[i].dx, cy + cells[i].dy);
        for (size_t j = list.size(); j-- > 0;) {
            const ViewEntry& e = list[j];
            if (e.kind == EntryKind::Band || e.kind == EntryKind::Preview || e.kind == EntryKind::Effect) continue;
            if (!e.bounds.contains(wx, wy) || isHidden(*e.obj)) continue;
            world::CWorldObject* o = e.obj;
            switch (e.kind) {
            case EntryKind::Land:
                // Land is skipped unless asked for. In cave mode, land above the cut height is
                // skipped as well, to match what is drawn.
                if (!includeLand || (cave_ && o->z > cutHeight_)) continue;
                if (!landBounds(static_cast<const world::CLand&>(*o)).contains(wx, wy)) continue;
                return o;
            case EntryKind::Mobile:
                if (!o->isPlayer() && static_cast<const world::CItem*>(o)->hidden()) continue;
                if (mobileCovers(static_cast<const world::CMobile&>(*o), data_, wx, wy)) return o;
                continue;
            case EntryKind::Corpse:
                if (static_cast<const world::CItem*>(o)->hidden()) continue;
                if (corpseCovers(static_cast<const world::CCorpse&>(*o), data_, wx, wy)) return o;
                continue;
            default:
                if (o->isItem() && static_cast<const world::CItem*>(o)->hidden()) continue;
                // Items with these graphics are never picked, however their pixels lie.
                if (o->graphic == 1 || (o->graphic >= 8600 && o->graphic <= 8610)) continue;
                if (itemCovers(*o, e.bounds, data_, wx, wy)) return o;
                continue;
            }
        }
    }
    return nullptr;
}

// Among land cells whose own bounds hold the point, picks the one whose bounds centre is nearest
// by Manhattan distance. Example: bounds 0..44 across and 0..44 down give centre (22, 22), and the
// point (30, 10) is 8 + 12 = 20 away. On a tie the first found stays, and in this backward walk
// that is the later visible cell.
bool WorldView::cellAt(int x, int y, int& cellX, int& cellY) const {
    int wx = x + cameraX_, wy = y + cameraY_;
    cellX = cellY = -1;
    int best = INT_MAX;
    auto cells = visibleCells();
    int cx = window_.cornerX(), cy = window_.cornerY();
    for (size_t i = cells.size(); i-- > 0;) {
        for (const ViewEntry& e : window_.at(cx + cells[i].dx, cy + cells[i].dy)) {
            if (e.kind != EntryKind::Land) continue;
            // The land's own bounds, not the wider rectangle its drawing touches.
            WorldRect b = landBounds(static_cast<const world::CLand&>(*e.obj));
            if (!b.contains(wx, wy)) continue;
            int midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
            int d = std::abs(wx - midX) + std::abs(wy - midY);
            if (d < best) {
                best = d;
                cellX = e.obj->x, cellY = e.obj->y;
            }
        }
    }
    // best stays INT_MAX only when no land held the point, which leaves the outputs at (-1, -1).
    return best != INT_MAX;
}

}  // namespace ks::render
