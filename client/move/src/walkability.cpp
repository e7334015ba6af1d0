/*
 * Decides where a walker can stand and step in the world's cells, and at what height a moving
 * mobile is drawn. For one cell, collectSurfaces gathers land, map statics, items, multi parts
 * and, for living walkers, mobiles, as WalkSurfaces flagged by what the walker kind may do with
 * each. sortForStep orders them and caps them with a ceiling. stepHeight compares the limits of
 * the current cell with the gaps in the target cell to pick a new z, and checkStep applies that to
 * straight and diagonal steps. CStepCache keeps each cell's collected and sorted lists for one
 * path search, so repeated step tests reuse them.
 */
#include "move/walkability.h"

#include <algorithm>
#include <cstdlib>

namespace ks::move {

namespace TileFlag = world::TileFlag;

namespace {

// The shift rounds down, so avg(-3, 0) is -2, not -1.
int avg(int a, int b) { return (a + b) >> 1; }

// Land with these graphics counts as no land at all. landShape marks it not present, so
// collectSurfaces, ghostFloor and drawingHeight skip it.
bool ignoredLand(uint16_t g) { return g == 2 || (g >= 430 && g <= 437) || g == 475; }

// A stair's walkable top is half its height: z 10 with height 20 gives 20. Anything else tops out
// at z + height.
int objectTop(int z, const world::StaticTileInfo& t) {
    return (t.flags & TileFlag::Stair) ? z + t.height / 2 : z + t.height;
}

// Surface flags of scenery or an item with non-zero tile flags.
uint16_t objectFlags(uint32_t tf, int height, WalkKind kind, bool dynamic) {
    uint16_t f = 0;
    switch (kind) {
    case WalkKind::Living:
        // A living walker is blocked by anything impassable or a surface. It may stand on or climb
        // it only when it is not impassable.
        if (tf & (TileFlag::Impassable | TileFlag::Surface)) f |= SurfaceFlag::Blocks;
        if (!(tf & TileFlag::Impassable)) {
            if (tf & TileFlag::Surface) f |= SurfaceFlag::Stand;
            if (tf & TileFlag::Stair) f |= SurfaceFlag::Stair;
        }
        break;
    case WalkKind::Ghost:
        // A ghost is blocked only by scenery, because items pass dynamic as true. It may stand on
        // anything under 20 high that is not a wall, even without the surface flag.
        if ((tf & (TileFlag::Impassable | TileFlag::Surface)) && !dynamic) f |= SurfaceFlag::Blocks;
        if (height < 20 && !(tf & TileFlag::Wall)) f |= SurfaceFlag::Stand;
        if (tf & TileFlag::Stair) f |= SurfaceFlag::Stair;
        break;
    case WalkKind::Everything:
        // For this kind an object never blocks; it only offers somewhere to stand or climb.
        f = SurfaceFlag::Stand | SurfaceFlag::Stair;
        break;
    }
    return f;
}

}  // namespace

// Wraps by one world size only: -1 becomes kMainWorldWidth - 1, but a value two sizes out stays
// out of range.
int wrapX(int x) { return x < 0 ? x + kMainWorldWidth : x >= kMainWorldWidth ? x - kMainWorldWidth : x; }
int wrapY(int y) { return y < 0 ? y + kMainWorldHeight : y >= kMainWorldHeight ? y - kMainWorldHeight : y; }

// --- land ---------------------------------------------------------------------

int LandShape::bottom() const {
    // An unstretched cell is flat at corner 0, whatever the other corners hold.
    if (!stretched) return corners[0];
    return std::min(std::min(corners[0], corners[1]), std::min(corners[2], corners[3]));
}

int LandShape::top() const {
    if (!stretched) return corners[0];
    // Averages the flatter diagonal, with ties going to corners 0 and 2. Corners {0,10,20,10} have
    // |10-10| < |0-20|, giving avg(10,10) = 10; corners {5,0,5,20} give avg(5,5) = 5.
    if (std::abs(corners[1] - corners[3]) >= std::abs(corners[0] - corners[2])) return avg(corners[0], corners[2]);
    return avg(corners[1], corners[3]);
}

// d names a point on the cell's rim. An even d is the midpoint of corners d/2 and d/2+1, and an
// odd d is corner (d/2+1)&3. So d 0 gives avg(c0,c1), d 3 gives c2, and d 7 wraps to c0.
int LandShape::edgeHeight(int d) const {
    if (!stretched) return corners[0];
    d &= 7;
    int a = d >> 1, b = ((d >> 1) + 1) & 3;
    return (d & 1) ? corners[b] : avg(corners[a], corners[b]);
}

LandShape CWalkability::landShape(int x, int y) const {
    LandShape s;
    // The top bit of the graphic is dropped before any lookup, and the tile table is indexed with
    // 14 bits.
    world::LandCellInfo cell = map_.land(x, y);
    s.graphic = cell.graphic & 0x7FFF;
    s.present = !ignoredLand(s.graphic);
    world::LandTileInfo info = tiles_.landTile(uint16_t(s.graphic & 0x3FFF));
    s.flags = info.flags;
    // Corner 0 is this cell's z, 1 is the x+1 cell's, 2 is the diagonal cell's and 3 is the y+1
    // cell's. Off the map the corners are not read.
    if (map_.contains(x, y)) {
        s.corners[0] = cell.z;
        s.corners[1] = map_.land(x + 1, y).z;
        s.corners[2] = map_.land(x + 1, y + 1).z;
        s.corners[3] = map_.land(x, y + 1).z;
    }
    bool equal = s.corners[0] == s.corners[1] && s.corners[0] == s.corners[2] && s.corners[0] == s.corners[3];
    bool flatAround = true;
    // Equal corners still stretch unless every cell of the 4x4 block from (x-1,y-1) to (x+2,y+2)
    // has corner 0's height. Reaching a cell off the map ends the scan with the block taken as
    // flat.
    if (equal && info.textureId != 0) {
        for (int yy = y - 1; yy <= y + 2 && flatAround; ++yy)
            for (int xx = x - 1; xx <= x + 2; ++xx) {
                if (!map_.contains(xx, yy)) {
                    // Pushing yy past the outer bound ends both loops while flatAround stays true.
                    yy = y + 3;  // one cell off the map counts as flat
                    break;
                }
                if (map_.land(xx, yy).z != s.corners[0]) {
                    flatAround = false;
                    break;
                }
            }
    }
    // A tile with texture 0 never stretches, whatever its corners.
    s.stretched = !(info.textureId == 0 || (equal && flatAround));
    return s;
}

// --- surfaces -------------------------------------------------------------------

template <class F>
void CWalkability::forEachPlaced(int x, int y, F&& fn) const {
    // An object across the map edge is stored unwrapped (x - 5120 as 16 bits,
    // or x + 5120), so look under those names too.
    int xs[2] = {x, x}, ys[2] = {y, y};
    // Within kVisibleRange of an edge, a second alias one world size away is looked up too. The
    // uint16_t casts turn x - width into its 16-bit value, so up to four cells are read.
    if (x < world::kVisibleRange) xs[1] = x + kMainWorldWidth;
    else if (x >= kMainWorldWidth - world::kVisibleRange) xs[1] = x - kMainWorldWidth;
    if (y < world::kVisibleRange) ys[1] = y + kMainWorldHeight;
    else if (y >= kMainWorldHeight - world::kVisibleRange) ys[1] = y - kMainWorldHeight;
    for (int i = 0; i < 2; ++i) {
        // An axis with no second alias is not read twice.
        if (i == 1 && xs[1] == xs[0]) continue;
        for (int j = 0; j < 2; ++j) {
            if (j == 1 && ys[1] == ys[0]) continue;
            const auto* list = world_.objectsAt(uint16_t(xs[i]), uint16_t(ys[j]));
            if (!list) continue;
            // Map statics the store holds are read from the map instead.
            for (const world::CWorldObject* o : *list)
                if (o->isItem() || o->isMultiPart()) fn(*o);
        }
    }
}

// For callers that need only the surfaces; the land shape is filled and thrown away.
size_t CWalkability::collectSurfaces(int x, int y, const Stepper& who, SurfaceList& out) const {
    LandShape land;
    return collectSurfaces(x, y, who, out, land);
}

size_t CWalkability::collectSurfaces(int x, int y, const Stepper& who, SurfaceList& out, LandShape& land) const {
    // Surfaces past kMaxSurfaces are dropped, so the count returned never exceeds it. That leaves
    // sortForStep's extra slot free for the ceiling.
    size_t n = 0;
    auto add = [&](const WalkSurface& s) {
        if (n < kMaxSurfaces) out[n++] = s;
    };
    const WalkKind kind = who.kind;

    // The land shape is handed back even when the land is not present, so callers can still read
    // its corners.
    land = landShape(x, y);
    if (land.present) {
        WalkSurface s;
        s.origin = SurfaceOrigin::Land;
        switch (kind) {
        case WalkKind::Living: s.flags = (land.flags & TileFlag::Impassable) ? 1 : 7; break;
        case WalkKind::Ghost: s.flags = (land.flags & TileFlag::Wall) ? 1 : 7; break;
        case WalkKind::Everything: s.flags = 6; break;
        }
        s.bottom = int16_t(land.bottom());
        s.top = int16_t(land.top());
        // Land's height is its rise from the lowest corner to top(), which is 0 for an unstretched
        // cell.
        s.height = int16_t(s.top - s.bottom);
        add(s);
    }

    map_.forEachStatic(x, y, [&](const world::StaticInfo& st) {
        // Graphics past the tile table are skipped, and so are tiles with no flags, which offer
        // nothing to stand on and block nothing.
        if (st.graphic >= world::kTileGraphicCount) return;
        world::StaticTileInfo t = tiles_.staticTile(st.graphic);
        if (t.flags == 0) return;
        WalkSurface s;
        s.origin = SurfaceOrigin::Static;
        s.flags = objectFlags(t.flags, t.height, kind, false);
        s.bottom = st.z;
        s.top = int16_t(objectTop(st.z, t));
        s.height = t.height;
        add(s);
    });

    forEachPlaced(x, y, [&](const world::CWorldObject& o) {
        // The walker's own object never counts against it. A mobile is a fixed block 16 high from
        // its z, and only for living walkers.
        if (o.skipForWalking() || &o == who.self) return;
        if (o.isMobile()) {
            if (kind != WalkKind::Living) return;
            WalkSurface s;
            s.origin = SurfaceOrigin::Mobile;
            s.object = &o;
            s.flags = SurfaceFlag::Blocks;
            s.bottom = o.z;
            s.top = int16_t(o.z + 16);
            s.height = 16;
            add(s);
            return;
        }
        uint32_t tf = o.tileFlags(tiles_);
        if (tf == 0) return;
        int h = o.height(tiles_);
        WalkSurface s;
        // A multi's part is scenery like a map static; only an item has a serial.
        s.origin = o.isItem() ? SurfaceOrigin::Item : SurfaceOrigin::Static;
        s.object = &o;
        // Passing isItem as dynamic means a ghost is blocked by multi parts but never by items.
        s.flags = objectFlags(tf, h, kind, o.isItem());
        s.bottom = o.z;
        s.top = int16_t(o.top(tiles_));
        s.height = int16_t(h);
        add(s);
    });
    return n;
}

// Orders by bottom, then by height, and equal pairs keep their collection order. out needs
// kMaxSurfaces + 1 slots, and the count returned is the clamped input size plus one.
size_t CWalkability::sortForStep(std::span<const WalkSurface> collected, SurfaceList& out) {
    // A stable insertion sort: a cell holds a handful of things.
    size_t n = std::min(collected.size(), kMaxSurfaces);
    for (size_t i = 0; i < n; ++i) {
        const WalkSurface& s = collected[i];
        size_t at = i;
        while (at > 0 && (out[at - 1].bottom != s.bottom ? s.bottom < out[at - 1].bottom
                                                          : s.height < out[at - 1].height)) {
            out[at] = out[at - 1];
            --at;
        }
        out[at] = s;
    }
    // The ceiling always fits: the list has one slot more than collection fills.
    out[n++] = WalkSurface{SurfaceFlag::Blocks, 128, 128, 128, SurfaceOrigin::Ceiling, nullptr};
    return n;
}

// floor is the highest blocking bottom at or below z, or the land's rim height toward d. reach is
// the highest point the walker can step up to, plus 2. Example: at z 0 on a stair with bottom 0
// and height 10, reach becomes 10 + 2 = 12.
void CWalkability::currentLimits(const CellSurfaces& here, int z, int d, int& floor, int& reach) {
    floor = -128;
    reach = z;
    for (const WalkSurface& s : here.collected) {
        if (s.origin == SurfaceOrigin::Land) {
            // Land starting above the feet is ignored. Otherwise its rim toward d raises both
            // limits, even above z.
            if (s.bottom > z) continue;
            int edge = here.land.edgeHeight(d);
            floor = std::max(floor, edge);
            reach = std::max(reach, edge);
            continue;
        }
        if ((s.flags & SurfaceFlag::Blocks) && s.bottom <= z) floor = std::max<int>(floor, s.bottom);
        // Only a stair whose bottom is exactly z lifts reach by its full rise, and it pulls floor
        // back down to that bottom.
        if ((s.flags & SurfaceFlag::Stair) && s.bottom == z) {
            reach = std::max(reach, s.bottom + s.height);
            floor = std::min<int>(floor, s.bottom);
        }
    }
    reach += 2;
}

// Collects the current cell afresh on every call; CStepCache::stepHeight reuses cached cells
// instead.
void CWalkability::currentLimits(int x, int y, int z, int d, const Stepper& who, int& floor, int& reach) const {
    SurfaceList list;
    CellSurfaces here;
    size_t n = collectSurfaces(x, y, who, list, here.land);
    here.collected = std::span<const WalkSurface>(list.data(), n);
    currentLimits(here, z, d, floor, reach);
}

// Both cells are collected fresh, and only the target cell needs the sorted list.
bool CWalkability::stepHeight(int x, int y, int z, int nx, int ny, int d, const Stepper& who, int& newZ) const {
    SurfaceList hereList, thereList, sorted;
    CellSurfaces here, there;
    here.collected = std::span<const WalkSurface>(hereList.data(), collectSurfaces(x, y, who, hereList, here.land));
    there.collected =
        std::span<const WalkSurface>(thereList.data(), collectSurfaces(nx, ny, who, thereList, there.land));
    there.sorted = std::span<const WalkSurface>(sorted.data(), sortForStep(there.collected, sorted));
    return stepHeight(here, there, nx, ny, z, d, who, newZ);
}

// Picks the standing height in the target cell closest to z. A candidate is a Stand or Stair
// surface below a gap of more than 15 up to the next blocking surface, and it must be within
// reach. Cost is the distance from z; the lowest cost wins, and the first one found keeps a tie.
bool CWalkability::stepHeight(const CellSurfaces& here, const CellSurfaces& there, int nx, int ny, int z, int d,
                              const Stepper& who, int& newZ) const {
    int floor, reach;
    currentLimits(here, z, d, floor, reach);

    bool ghost = who.kind == WalkKind::Ghost;
    // A ghost measures from the highest floor at or below z in the target cell, plus 4.
    if (ghost) z = ghostFloor(nx, ny, z) + 4;
    z = std::max(z, floor);
    long best = 1000000;
    int result = -128;
    bool found = false;
    int lastTop = floor, seenTop = -128;
    const std::span<const WalkSurface> list = there.sorted;
    for (size_t i = 0; i < list.size(); ++i) {
        const WalkSurface& s = list[i];
        if (!(s.flags & SurfaceFlag::Blocks)) continue;
        // A gap counts as room only when it is over 15. A blocker 16 above lastTop opens a gap, 15
        // does not. Every earlier standable surface is then tested under this blocker.
        if (s.bottom - lastTop > 15) {
            for (size_t j = i; j-- > 0;) {
                const WalkSurface& e = list[j];
                if (!(e.flags & (SurfaceFlag::Stand | SurfaceFlag::Stair))) continue;
                // Skips surfaces buried below a top already passed, and any that leave 15 or less
                // under this blocker.
                if (e.top < seenTop || s.bottom - e.top <= 15) continue;
                bool reachable = ((e.flags & SurfaceFlag::Stand) && e.top <= reach) ||
                                 ((e.flags & SurfaceFlag::Stair) && e.bottom <= reach);
                if (!reachable) continue;
                int cand = e.top;
                long cost;
                if (e.top >= z) {
                    cost = e.top - z;
                } else if (!ghost) {
                    cost = z - e.top;
                } else if (s.bottom < z + 16) {
                    cand = s.bottom - 16;
                    cost = s.bottom - 16 - z;
                } else {
                    cand = z;
                    cost = 0;
                }
                if (cost < best) {
                    best = cost;
                    result = cand;
                    found = true;
                }
            }
        }
        // Both track the highest top so far. lastTop starts at floor, so the first gap is measured
        // from the current cell's floor.
        lastTop = std::max<int>(lastTop, s.top);
        seenTop = std::max<int>(seenTop, s.top);
    }
    // On failure newZ is left as it was.
    if (found) newZ = result;
    return found;
}

StepResult CWalkability::checkStep(int x, int y, int z, int d, int facing, const Stepper& who, bool wrap) const {
    d &= 7;
    facing &= 7;
    // With wrap, the start and each neighbour are mapped back onto the main world before any
    // surface is read.
    if (wrap) x = wrapX(x), y = wrapY(y);
    auto neighbour = [&](int dir, int& nz) {
        int nx = x + kDirectionDx[dir], ny = y + kDirectionDy[dir];
        if (wrap) nx = wrapX(nx), ny = wrapY(ny);
        return stepHeight(x, y, z, nx, ny, dir, who, nz);
    };
    StepResult r;
    // A refused step toward a new direction becomes a turn in place at z. If the walker already
    // faces that way, the step is not allowed.
    auto turnOrRefuse = [&]() {
        r.direction = uint8_t(d);
        r.allowed = d != facing;
        r.turnOnly = r.allowed;
        r.z = z;
        return r;
    };
    int nz = z;
    // Even directions test a single step.
    if ((d & 1) == 0) {
        if (!neighbour(d, nz)) return turnOrRefuse();
        r.allowed = true;
        r.direction = uint8_t(d);
        r.z = nz;
        return r;
    }
    // An odd direction also tests d-1 and d+1. All three must pass to move along d. Otherwise the
    // step slides to d+1 if it is open, else to d-1, even when d itself is open; with both sides
    // shut it becomes a turn or a refusal.
    int left = (d + 7) & 7, right = (d + 1) & 7;
    int zd = z, zl = z, zr = z;
    bool okD = neighbour(d, zd), okL = neighbour(left, zl), okR = neighbour(right, zr);
    if (okD && okL && okR) {
        r.allowed = true;
        r.direction = uint8_t(d);
        r.z = zd;
        return r;
    }
    if (!okL && !okR) return turnOrRefuse();
    r.allowed = true;
    r.direction = uint8_t(okR ? right : left);
    r.z = okR ? zr : zl;
    return r;
}

// --- the cells of one path search -------------------------------------------------

namespace {
// Neighbouring cells must not fall on neighbouring slots: every bit is mixed.
uint32_t cellHash(int x, int y) {
    // x takes the high 32 bits and y the low 32, so every cell has its own key before mixing.
    uint64_t k = (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
    k = (k ^ (k >> 30)) * 0xBF58476D1CE4E5B9ull;
    k = (k ^ (k >> 27)) * 0x94D049BB133111EBull;
    return uint32_t(k ^ (k >> 31));
}
}  // namespace

// Resets per-walker state for one search. The window is forgotten by bumping the stamp, and the
// outside table is cleared only if it was used. cellIndex calls this itself if the window was
// never allocated.
void CStepCache::begin(const Stepper& who, bool wrap) {
    who_ = who;
    wrap_ = wrap;
    lastHere_ = 0;
    cells_.clear();
    surfaces_.clear();
    // The window is allocated once and kept across searches.
    if (window_.empty()) window_.resize(kWindow * kWindow);
    // A new stamp forgets the window at once; only a wrapped stamp clears it.
    if (++stamp_ == 0) {
        std::fill(window_.begin(), window_.end(), WindowSlot{});
        stamp_ = 1;
    }
    if (outsideCount_) std::fill(outside_.begin(), outside_.end(), OutsideSlot{});
    outsideCount_ = 0;
}

// Stores the collected surfaces and, right after them, the sorted list of count + 1 entries,
// contiguous in surfaces_ from first. view relies on this layout. scratch_ and sorted_ are reused
// between calls.
uint32_t CStepCache::addCell(int x, int y) {
    Cell c;
    c.x = x, c.y = y;
    c.count = uint32_t(walk_.collectSurfaces(x, y, who_, scratch_, c.land));
    size_t sortedCount = CWalkability::sortForStep(std::span<const WalkSurface>(scratch_.data(), c.count), sorted_);
    c.first = uint32_t(surfaces_.size());
    surfaces_.insert(surfaces_.end(), scratch_.begin(), scratch_.begin() + c.count);
    surfaces_.insert(surfaces_.end(), sorted_.begin(), sorted_.begin() + sortedCount);
    cells_.push_back(c);
    return uint32_t(cells_.size() - 1);
}

uint32_t CStepCache::cellIndex(int x, int y) {
    if (window_.empty()) begin(who_, wrap_);
    // The window is centred on the first cell asked for: the search's start.
    if (cells_.empty()) originX_ = x - kWindow / 2, originY_ = y - kWindow / 2;
    // The unsigned casts make cells left of or above the origin wrap to huge values, so one
    // comparison per axis rejects them.
    unsigned wx = unsigned(x - originX_), wy = unsigned(y - originY_);
    if (wx < unsigned(kWindow) && wy < unsigned(kWindow)) {
        WindowSlot& slot = window_[wy * kWindow + wx];
        // A slot with an older stamp holds a cell from an earlier search, so the cell is collected
        // again.
        if (slot.stamp != stamp_) slot = WindowSlot{stamp_, addCell(x, y)};
        return slot.index;
    }
    // Farther out: open addressing, kept at most half full.
    if (2 * (outsideCount_ + 1) > outside_.size()) {
        std::vector<OutsideSlot> old = std::move(outside_);
        outside_.assign(std::max<size_t>(256, old.size() * 2), OutsideSlot{});
        for (const OutsideSlot& o : old)
            if (o.index) *findOutside(o.x, o.y) = o;
    }
    OutsideSlot* slot = findOutside(x, y);
    if (!slot->index) {
        *slot = OutsideSlot{x, y, addCell(x, y) + 1};
        ++outsideCount_;
    }
    return slot->index - 1;
}

CStepCache::OutsideSlot* CStepCache::findOutside(int x, int y) {
    // Linear probing from the hashed slot ends at the cell's slot or the first empty one, and
    // there is always an empty one because the table is kept at most half full.
    size_t mask = outside_.size() - 1;
    size_t at = cellHash(x, y) & mask;
    while (outside_[at].index && (outside_[at].x != x || outside_[at].y != y)) at = (at + 1) & mask;
    return &outside_[at];
}

CellSurfaces CStepCache::view(uint32_t index) const {
    const Cell& c = cells_[index];
    CellSurfaces v;
    v.land = c.land;
    v.collected = std::span<const WalkSurface>(surfaces_.data() + c.first, c.count);
    // The sorted list is count + 1 long, because collection never exceeds kMaxSurfaces and
    // sortForStep adds the ceiling.
    v.sorted = std::span<const WalkSurface>(surfaces_.data() + c.first + c.count, c.count + 1);
    return v;
}

bool CStepCache::stepHeight(int x, int y, int z, int nx, int ny, int d, int& newZ) {
    if (wrap_) x = wrapX(x), y = wrapY(y), nx = wrapX(nx), ny = wrapY(ny);
    // A search tests the eight steps out of one cell in a row.
    if (cells_.empty() || cells_[lastHere_].x != x || cells_[lastHere_].y != y) lastHere_ = cellIndex(x, y);
    uint32_t here = lastHere_;
    uint32_t there = cellIndex(nx, ny);
    return walk_.stepHeight(view(here), view(there), nx, ny, z, d, who_, newZ);
}

int CWalkability::heightAt(int x, int y) const {
    // Starts from the average of corners 1 and 3, then raises it to the highest static (z plus
    // full height, stairs included) or non-mobile object (z plus height).
    LandShape land = landShape(x, y);
    int h = (land.corners[1] + land.corners[3]) / 2;
    map_.forEachStatic(x, y, [&](const world::StaticInfo& st) {
        if (st.graphic < world::kTileGraphicCount) h = std::max(h, st.z + tiles_.staticTile(st.graphic).height);
    });
    forEachPlaced(x, y, [&](const world::CWorldObject& o) {
        if (!o.isMobile()) h = std::max(h, o.z + o.height(tiles_));
    });
    return h == -127 ? 0 : h;
}

int CWalkability::ghostFloor(int x, int y, int z) const {
    // Returns the highest top at or below z among land, statics and non-mobile objects that are
    // surfaces, stairs or under 2 high. With none it returns -128, so stepHeight starts a ghost
    // from -124.
    int best = -128;
    auto consider = [&](int top) {
        if (top <= z) best = std::max(best, top);
    };
    LandShape land = landShape(x, y);
    if (land.present) consider(land.top());
    auto usable = [](uint32_t tf, int height) {
        return (tf & (TileFlag::Surface | TileFlag::Stair)) || height < 2;
    };
    map_.forEachStatic(x, y, [&](const world::StaticInfo& st) {
        if (st.graphic >= world::kTileGraphicCount) return;
        world::StaticTileInfo t = tiles_.staticTile(st.graphic);
        if (usable(t.flags, t.height)) consider(objectTop(st.z, t));
    });
    forEachPlaced(x, y, [&](const world::CWorldObject& o) {
        if (o.isMobile()) return;
        if (usable(o.tileFlags(tiles_), o.height(tiles_))) consider(o.top(tiles_));
    });
    return best;
}

// --- drawing height -----------------------------------------------------------------

int CWalkability::drawingHeight(const MovingPose& pose) {
    // m is frames per tile, at least 1, and p is the frames still to go, clamped to [0, m].
    int m = std::max(1, pose.movesPerTile);
    int p = std::clamp(pose.remaining, 0, m);
    // A fall is straight interpolation: m 8, p 2, prevZ 20 and z 0 give 20 - 20*6/8 = 5.
    if (pose.falling) return pose.prevZ + (pose.z - pose.prevZ) * (m - p) / m;

    int cx = pose.x, cy = pose.y, refZ = pose.z, offset = 0, dir = pose.facing & 7;
    // While more than half the step remains, the height comes from the previous cell, offset by
    // the frames done toward the facing. After that it comes from the new cell, offset by the
    // frames left back toward the old one. With m 4, p 3 gives the previous cell at offset 1, and
    // p 1 gives the new cell at offset 1 with the direction reversed.
    if (p > m / 2) {
        cx = pose.prevX, cy = pose.prevY, refZ = pose.prevZ, offset = m - p;
    } else if (p > 0) {
        offset = p;
        dir = (dir + 4) & 7;
    }
    // Moves-per-tile figures come from a data file: keep the offset in range.
    offset = std::clamp(offset, 0, 2);

    // The thing the mobile stands on: the highest one starting at or below its
    // feet whose top is within a step of them (a stair: anywhere along its rise).
    enum { None, Land, Flat, Stair } kind = None;
    int bestTop = -1000;
    int stairBottom = 0, stairHeight = 0;
    uint32_t stairFlags = 0;
    // A stair counts while the feet are anywhere from its bottom to its top; anything else counts
    // only when its top is at most 2 above the feet. The highest top wins. On equal tops, land
    // never replaces what is already chosen, but an object replaces land or an earlier object.
    auto consider = [&](int bottom, int top, int height, uint32_t tf, bool land) {
        bool stair = !land && (tf & TileFlag::Stair);
        if (bottom > refZ) return;
        if (stair ? refZ > bottom + height : top > refZ + 2) return;
        if (top < bestTop || (top == bestTop && land)) return;
        bestTop = top;
        kind = land ? Land : stair ? Stair : Flat;
        stairBottom = bottom, stairHeight = height, stairFlags = tf;
    };
    LandShape land = landShape(cx, cy);
    if (land.present) consider(land.bottom(), land.top(), 0, 0, true);
    map_.forEachStatic(cx, cy, [&](const world::StaticInfo& st) {
        if (st.graphic >= world::kTileGraphicCount) return;
        world::StaticTileInfo t = tiles_.staticTile(st.graphic);
        consider(st.z, objectTop(st.z, t), t.height, t.flags, false);
    });
    forEachPlaced(cx, cy, [&](const world::CWorldObject& o) {
        if (o.isMobile()) return;
        consider(o.z, o.top(tiles_), o.height(tiles_), o.tileFlags(tiles_), false);
    });

    switch (kind) {
    case None: return refZ;
    case Flat: return bestTop;
    case Land: {
        if (!land.stretched) return land.corners[0];
        // Uses the same diagonal as LandShape::top: which 1 bases the height on corners 0 and 2.
        int which = std::abs(land.corners[1] - land.corners[3]) >= std::abs(land.corners[0] - land.corners[2]) ? 1 : 0;
        return GetZVal(land.corners, which, offset, dir);
    }
    case Stair: {
        // A stair rises across its cell toward the north edge, turned by its
        // direction bits; it is interpolated like a land tile with those corners.
        static constexpr int kTurn[4] = {0, 6, 2, 4};
        // Bits 30–31 of the flags pick the rising edge. rise 0 raises corners 0 and 1, 2 raises 1
        // and 2, 4 raises 2 and 3, and 6 raises 3 and 0. Heights are clamped to int8 for GetZVal.
        int rise = kTurn[(stairFlags >> 30) & 3];
        int8_t low = int8_t(std::clamp(stairBottom, -128, 127));
        int8_t high = int8_t(std::clamp(stairBottom + stairHeight, -128, 127));
        int8_t c[4] = {low, low, low, low};
        // The corners on the rising edge: north (0, 1), east (1, 2), south (2, 3), west (3, 0).
        c[rise >> 1] = high;
        c[((rise >> 1) + 1) & 3] = high;
        return GetZVal(c, 0, offset, dir);
    }
    }
    return refZ;
}

// --- GetZVal ----------------------------------------------------------------------

int getZValue(const int8_t c[4], int which, int offset, int d, bool* directionOk, bool* offsetOk) {
    // which 0 bases on corners 1 and 3, otherwise on 0 and 2. Offset 1 goes halfway to the rim
    // point toward d, and offset 2 reaches it. Example: corners {0,10,20,10}, which 0, d 3, offset
    // 1 give base 10, edge 20, result 15.
    int base = which == 0 ? avg(c[1], c[3]) : avg(c[0], c[2]);
    bool dOk = d >= 0 && d <= 7, oOk = offset >= 0 && offset <= 2;
    if (directionOk) *directionOk = dOk;
    if (offsetOk) *offsetOk = oOk;
    if (!dOk || !oOk) return base;
    if (offset == 0) return base;
    int edge;
    switch (d) {
    case 0: edge = avg(c[0], c[1]); break;
    case 1: edge = c[1]; break;
    case 2: edge = avg(c[1], c[2]); break;
    case 3: edge = c[2]; break;
    case 4: edge = avg(c[2], c[3]); break;
    case 5: edge = c[3]; break;
    case 6: edge = avg(c[3], c[0]); break;
    default: edge = c[0]; break;
    }
    return offset == 1 ? avg(base, edge) : edge;
}

int CWalkability::GetZVal(const int8_t corners[4], int which, int offset, int direction) {
    bool dOk, oOk;
    int z = getZValue(corners, which, offset, direction, &dOk, &oOk);
    // A caller's fault: say it once, then keep drawing at the base height.
    if (!dOk && !directionBoxShown_) {
        directionBoxShown_ = true;
        host_.messageBox("Bugger", "Someone tried to call GetZVal with theDir not between 0 and 7");
    } else if (dOk && !oOk && !offsetBoxShown_) {
        offsetBoxShown_ = true;
        host_.messageBox("Bugger", "Someone tried to call GetZVal with theOffset not between 0 and 2");
    }
    return z;
}

}  // namespace ks::move
