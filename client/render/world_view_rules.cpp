// The world view's hidden rules: cave mode, the ceiling over the player,
// roofs, covered mobiles and foliage in front of the player.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <deque>

#include "data/tile_data.h"
#include "render/world_view.h"

namespace ks::render {

namespace {

// Foliage drawn in groups of graphics, each group one tree or bush seen
// from its parts.
constexpr std::array<std::pair<uint16_t, uint16_t>, 9> kFoliageGroups{{{0x0D45, 0x0D4C},
                                                                        {0x0D4D, 0x0D53},
                                                                        {0x0D5C, 0x0D62},
                                                                        {0x0D63, 0x0D69},
                                                                        {0x0D73, 0x0D79},
                                                                        {0x0D7A, 0x0D7F},
                                                                        {0x0D87, 0x0D8B},
                                                                        {0x0D8C, 0x0D90},
                                                                        {0x12BE, 0x12C7}}};

// Returns the index of the first group whose inclusive graphic range holds the graphic, or -1 when
// none does.
int foliageGroup(uint16_t graphic) {
    for (size_t i = 0; i < kFoliageGroups.size(); ++i)
        if (graphic >= kFoliageGroups[i].first && graphic <= kFoliageGroups[i].second) return int(i);
    return -1;
}

// Distance along one axis, the short way round the main world.
int wrappedDistance(int a, int b, int size) {
    // The difference is cut to 16 bits and read as signed. Its absolute value is taken modulo
    // size, and the shorter of the two ways round is kept. Example: with size 100, a = 95 and b =
    // 5 give d = 90, so the result is min(90, 10) = 10.
    int d = std::abs(int(int16_t(uint16_t(a - b)))) % size;
    return std::min(d, size - d);
}

// Distance in cells is the larger of the two wrapped axis distances, so a diagonal step counts as
// one.
int tileDistance(const world::CWorldObject& a, const world::CWorldObject& b) {
    return std::max(wrappedDistance(a.x, b.x, kMainWorldWidth), wrappedDistance(a.y, b.y, kMainWorldHeight));
}

// Items and corpses are the scenery among which roofs, ceilings and covers are looked for.
bool sceneryKind(EntryKind k) { return k == EntryKind::Item || k == EntryKind::Corpse; }

}  // namespace

// Returns the height of the first land entry in the cell's list. It is 0 outside the window or
// when the cell has no land entry.
int WorldView::landHeightAt(int x, int y) const {
    if (!window_.contains(x, y)) return 0;
    for (const ViewEntry& e : window_.at(x, y))
        if (e.kind == EntryKind::Land) return e.obj->z;
    return 0;
}

// Objects not in the world are always hidden, and effects never are. Land and mobiles follow their
// own rules, and anything else follows the item rule with the ceiling applied.
bool WorldView::isHidden(const world::CWorldObject& obj) const {
    if (obj.location != world::Location::World) return true;
    if (obj.isEffect()) return false;
    if (obj.isLand()) return landHidden(static_cast<const world::CLand&>(obj));
    if (obj.isMobile()) return mobileHidden(static_cast<const world::CMobile&>(obj));
    return itemHidden(obj, true);
}

// Same dispatch as isHidden, except that items ignore the ceiling. This lets roofs that the
// current ceiling hides still count while the region search works out the ceiling.
bool WorldView::hiddenIgnoringCeiling(const world::CWorldObject& obj) const {
    if (obj.location != world::Location::World) return true;
    if (obj.isEffect()) return false;
    if (obj.isLand()) return landHidden(static_cast<const world::CLand&>(obj));
    if (obj.isMobile()) return mobileHidden(static_cast<const world::CMobile&>(obj));
    return itemHidden(obj, false);
}

// Outside cave mode, land always shows, and flat land hides when it is above the cut. A stretched
// cell is split into two triangles along the diagonal that splitTopBottom chooses. It hides only
// when the cut lies below the highest corner of both triangles. Example: corners 10, 30, 12, 8
// split top-bottom give triangle maxima 30 and 12. A cut of 20 is not below 12, so the land shows.
bool WorldView::landHidden(const world::CLand& land) const {
    if (!cave_) return false;
    if (!land.stretched) return land.z > cutHeight_;
    const auto& c = land.corners;
    auto highest = [&](int a, int b, int d) { return std::max({int(c[size_t(a)]), int(c[size_t(b)]), int(c[size_t(d)])}); };
    int first = land.splitTopBottom ? highest(0, 1, 2) : highest(0, 1, 3);
    int second = land.splitTopBottom ? highest(2, 3, 0) : highest(1, 2, 3);
    return cutHeight_ < first && cutHeight_ < second;
}

bool WorldView::itemHidden(const world::CWorldObject& obj, bool withCeiling) const {
    // In cave mode, an item hides when it is at or above the cut, or when it stands on a cell
    // whose land is at or above the cut.
    if (cave_) {
        if (obj.z >= cutHeight_) return true;
        if (window_.contains(obj.x, obj.y))
            for (const ViewEntry& e : window_.at(obj.x, obj.y))
                if (e.kind == EntryKind::Land && e.obj->z >= cutHeight_) return true;
    }
    uint32_t flags = obj.tileFlags(*data_.tiles);
    if (withCeiling) {
        // While any ceiling is in effect, every roof hides, and so does anything at or above the
        // ceiling height.
        if ((flags & TileFlag::Roof) && ceiling_ != kNoCeiling) return true;
        if (obj.z >= ceiling_) return true;
    }
    if (flags & TileFlag::NoDraw) return true;
    // Faint objects hide only when updateFoliage has set their placement's flag. Objects not filed
    // in the view always show.
    if (flags & TileFlag::Faint) {
        auto it = placements_.find(&obj);
        return it != placements_.end() && it->second.faintHidden;
    }
    return false;
}

// True when the cell holds visible scenery at least 20 above z that is a roof or a surface. Cells
// outside the window count as uncovered.
bool WorldView::coveredAt(int x, int y, int z) const {
    if (!window_.contains(x, y)) return false;
    for (const ViewEntry& e : window_.at(x, y)) {
        if (!sceneryKind(e.kind) || e.obj->z < z + 20) continue;
        if (!(e.obj->tileFlags(*data_.tiles) & (TileFlag::Roof | TileFlag::Surface))) continue;
        if (!isHidden(*e.obj)) return true;
    }
    return false;
}

bool WorldView::mobileHidden(const world::CMobile& m) const {
    // Any mobile at or above the ceiling hides. In cave mode, every mobile except the player also
    // hides when its cell's land is above the cut.
    if (m.z >= ceiling_) return true;
    // Underground the player stands in a cell whose land lies above the cut:
    // the cave rule would hide the one figure cave mode is there to show.
    if (cave_ && !m.isPlayer() && window_.contains(m.x, m.y))
        for (const ViewEntry& e : window_.at(m.x, m.y))
            if (e.kind == EntryKind::Land && e.obj->z > cutHeight_) return true;
    int x = m.x, y = m.y;
    // All five cells must be covered: the mobile's own cell, the three cells one step on in x, y
    // or both, and the cell at (+2, +2). One open cell keeps the mobile shown.
    return coveredAt(x, y, m.z) && coveredAt(x + 1, y + 1, m.z) && coveredAt(x + 1, y, m.z) &&
           coveredAt(x, y + 1, m.z) && coveredAt(x + 2, y + 2, m.z);
}

// Flood fill from the start cell, spreading through cells that hold a visible roof within 6 of the
// roof it came from. Returns the lowest roof height found, or h when none is found. Because each
// step compares against its neighbour's roof, a sloped roof is followed: roofs at 20, 25 and 30
// join, while a direct jump from 20 to 30 does not.
int WorldView::roofRegionMinimum(int startX, int startY, int h) const {
    // Breadth first over the window, each cell once.
    std::bitset<CellWindow::kCells> visited;
    struct Step {
        int x, y, ref;
    };
    std::deque<Step> queue{{startX, startY, h}};
    int lowest = h;
    while (!queue.empty()) {
        Step s = queue.front();
        queue.pop_front();
        // Cells outside the window and cells already seen are dropped, so the fill always ends.
        if (!window_.contains(s.x, s.y)) continue;
        int index = CellWindow::index(s.x, s.y);
        if (visited[size_t(index)]) continue;
        visited[size_t(index)] = true;
        const ViewEntry* roof = nullptr;
        for (const ViewEntry& e : window_.list(index)) {
            if (!sceneryKind(e.kind) || std::abs(e.obj->z - s.ref) > 6) continue;
            if (!(e.obj->tileFlags(*data_.tiles) & TileFlag::Roof) || hiddenIgnoringCeiling(*e.obj)) continue;
            roof = &e;
            break;
        }
        if (!roof) continue;
        int z = roof->obj->z;
        lowest = std::min(lowest, z);
        queue.push_back({s.x - 1, s.y, z});
        queue.push_back({s.x + 1, s.y, z});
        queue.push_back({s.x, s.y - 1, z});
        queue.push_back({s.x, s.y + 1, z});
    }
    return lowest;
}

// Takes the ceiling from the lowest qualifying scenery more than 14 above the player over the
// player's own cell. Scenery that is faint, flagged NoCeiling, or a roof that is not also a
// surface does not qualify.
void WorldView::updateCeiling() {
    const world::CPlayer& player = world_.player();
    int px = player.x, py = player.y, pz = player.z;
    int ceiling = kNoCeiling;
    if (window_.contains(px, py))
        for (const ViewEntry& e : window_.at(px, py)) {
            int z = e.obj->z;
            // Entries at or above the current ceiling are skipped, so each accepted entry lowers
            // the ceiling.
            if (!sceneryKind(e.kind) || z <= pz + 14 || z >= ceiling) continue;
            uint32_t f = e.obj->tileFlags(*data_.tiles);
            if (f & (TileFlag::Faint | TileFlag::NoCeiling)) continue;
            if ((f & TileFlag::Roof) && !(f & TileFlag::Surface)) continue;
            ceiling = z;
        }
    // In the diagonal cell, the first plain roof below the current ceiling starts a region fill.
    // The ceiling becomes the lowest roof of that connected region, so this step can only lower
    // the ceiling.
    if (window_.contains(px + 1, py + 1))
        for (const ViewEntry& e : window_.at(px + 1, py + 1)) {
            int z = e.obj->z;
            if (!sceneryKind(e.kind) || z <= pz + 14 || z >= ceiling) continue;
            uint32_t f = e.obj->tileFlags(*data_.tiles);
            if (!(f & TileFlag::Roof) || (f & (TileFlag::Surface | TileFlag::NoCeiling))) continue;
            ceiling = roofRegionMinimum(px + 1, py + 1, z);
            break;
        }
    // Foliage is reworked on every call, before the early-out below.
    updateFoliage();
    // Underground the cut is cave mode's, which lies at or below this one.
    int cut = cave_ ? cutHeight_ : std::max(ceiling, pz + 16);
    // The whole picture is redrawn only when either value changes.
    if (ceiling != ceiling_ || cut != cutHeight_) {
        ceiling_ = ceiling;
        cutHeight_ = cut;
        redrawAll();
    }
}

// Works only on faint-list objects filed in the view, measured against the player's filed bounds,
// and does nothing while the player is not filed. The first pass collects the faint objects that
// overlap the player and lie on a greater x + y diagonal. The second pass sets each object's flag.
void WorldView::updateFoliage() {
    const world::CPlayer& player = world_.player();
    auto self = placements_.find(&player);
    if (self == placements_.end()) return;
    const WorldRect& playerBounds = self->second.bounds;
    int playerDiagonal = player.x + player.y;
    // The foliage that stands in front of the player and covers its picture.
    std::vector<const world::CWorldObject*> covering;
    world_.faintList().forEach([&](world::CWorldObject* o) {
        auto it = placements_.find(o);
        if (it != placements_.end() && it->second.bounds.intersects(playerBounds) && o->x + o->y > playerDiagonal)
            covering.push_back(o);
    });
    world_.faintList().forEach([&](world::CWorldObject* o) {
        auto it = placements_.find(o);
        if (it == placements_.end()) return;
        bool hidden = false;
        int group = foliageGroup(o->graphic);
        if (group < 0) {
            // A faint object outside every group hides when it overlaps the player and has a
            // greater x + y than the player.
            hidden = it->second.bounds.intersects(playerBounds) && playerDiagonal < o->x + o->y;
        } else {
            // A grouped part hides when a covering part of the same group sits on the same x + y
            // diagonal, as many cells away as their graphics differ. Example: a part whose graphic
            // is 2 above a covering part's hides when it lies 2 cells from it.
            for (const world::CWorldObject* c : covering) {
                if (foliageGroup(c->graphic) != group || c->x + c->y != o->x + o->y) continue;
                if (tileDistance(*c, *o) == std::abs(int(c->graphic) - int(o->graphic))) {
                    hidden = true;
                    break;
                }
            }
        }
        // Bounds are marked dirty only when the flag changes, so unchanged foliage causes no
        // redraw.
        if (hidden != it->second.faintHidden) {
            it->second.faintHidden = hidden;
            markWorldDirty(it->second.bounds);
        }
    });
}

// Cave mode goes first, because updateCeiling keeps cave mode's cut while the player is
// underground.
void WorldView::landReloaded() {
    updateCaveMode();
    updateCeiling();
}

// Cave mode is on while the land in the player's cell lies more than 16 above the player, and the
// cut is then at player z + 16. Entering clears the screen to 0 before redrawing. Moving while
// underground only moves the cut. Leaving turns cave mode off, and the next updateCeiling sets the
// cut again. Example: a player at z 0 on land at 20 is in cave mode, since 20 > 16, with a cut of
// 16.
void WorldView::updateCaveMode() {
    const world::CPlayer& player = world_.player();
    int d = landHeightAt(player.x, player.y);
    int e = player.z + 16;
    if (d > e && !cave_) {
        screen_.fill(0);
        cave_ = true;
        cutHeight_ = e;
        redrawAll();
    } else if (d > e && cutHeight_ != e) {
        cutHeight_ = e;
        redrawAll();
    } else if (d <= e && cave_) {
        cave_ = false;
        redrawAll();
    }
}

}  // namespace ks::render
