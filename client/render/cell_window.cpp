/*
 * Computes each object's order within a cell, splits a tall creature below its anchor line into
 * bands filed down the diagonal, and keeps each cell's list sorted by key on insert.
 */
#include "render/cell_window.h"

#include <algorithm>

#include "data/tile_data.h"

namespace ks::render {

int drawKey(const world::CWorldObject& obj, const world::TileInfoSource& tiles) {
    if (obj.isLand()) {
        const auto& land = static_cast<const world::CLand&>(obj);
        if (!land.stretched) return land.z - 2;
        // A stretched tile uses the truncated mean of its corners: 10, 12, 14 and 16 sum to 52,
        // giving 13 - 2 = 11.
        int sum = land.corners[0] + land.corners[1] + land.corners[2] + land.corners[3];
        return sum / 4 - 2;
    }
    if (obj.isEffect()) return obj.z;
    if (obj.isCorpse() || obj.isMobile()) return obj.z + 1;  // a mobile is always 15 high
    world::StaticTileInfo tile = world::staticTileOf(tiles, obj.lookupGraphic());
    // E.g. z 5 with the Background flag and height 0 gives 4; without the flag and with height 3
    // it gives 6.
    return obj.z - ((tile.flags & TileFlag::Background) ? 1 : 0) + (tile.height > 0 ? 1 : 0);
}

int cutIntoBands(const WorldRect& bounds, int anchorY, int x, int y, const CellWindow& window,
                 std::array<Band, kMaxBands>& out) {
    int count = 0;
    for (int k = 1; k <= kMaxBands && int64_t(anchorY) + 44 * (k - 1) < bounds.bottom; ++k) {
        if (!window.contains(x + k, y + k)) break;
        int top = anchorY + 44 * (k - 1);
        // E.g. anchorY 100 and bottom 170: band 1 covers rows 100-144 and band 2 rows 144-170.
        // Band 3 would start at 188, which is not below 170, so the count is two.
        out[size_t(count++)] = {x + k, y + k, {bounds.left, top, bounds.right, std::min(bounds.bottom, top + 44)}};
    }
    return count;
}

void CellWindow::insert(int index, const ViewEntry& e) {
    auto& l = list(index);
    auto at = std::upper_bound(l.begin(), l.end(), e.key, [](int key, const ViewEntry& x) { return key < x.key; });
    l.insert(at, e);
}

bool CellWindow::remove(int index, const world::CWorldObject* obj, EntryKind kind, uint8_t band) {
    auto& l = list(index);
    auto at = std::find_if(l.begin(), l.end(),
                           [&](const ViewEntry& x) { return x.obj == obj && x.kind == kind && x.band == band; });
    if (at == l.end()) return false;
    l.erase(at);
    return true;
}

}  // namespace ks::render
