/*
 * Builds and keeps the land tiles and map statics around the player as world objects. loadAround
 * clears everything when the player crosses between the main world and the second region, then
 * loadLand calls loadStatics, which moves the statics window and swaps whole blocks in and out,
 * and creates each missing land tile in the square around the player. Stretched land tiles get
 * corner shading from shadeLand, which reads the corner heights of the tile and its eight
 * neighbours. The patch and setLandZ methods destroy the land or statics they affect, pass the
 * change to the map reader, and rebuild from the new data.
 */
#include "world/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "world/world.h"

namespace ks::world {

namespace {

// Number of statics block columns the main world spans, at eight cells per block.
constexpr int kStaticsBlockColumnsMain = kMainWorldWidth / 8;

bool inMainWorld(int px) { return px < kMainWorldWidth; }

// A stored coordinate as the signed cell it stands for (positions across the
// main world's edge are kept as x - 5120 in 16 bits).
int signedCell(uint16_t v) { return int16_t(v); }

struct Normal {
    int x = 0, y = 0, z = 0;
};

// Unnormalised surface normal of one cell from its four corner heights, each scaled by 4; z is
// fixed at 968, so a flat cell gives (0, 0, 968).
Normal cellNormal(const LandCorners& c) {
    int h0 = 4 * c[0], h1 = 4 * c[1], h2 = 4 * c[2], h3 = 4 * c[3];
    return {22 * (h3 - h1), 22 * (h0 - h2), 968};
}

}  // namespace

// around holds the 3×3 cells centred on the tile, row by row from the north-west, so index 4 is
// the tile itself. Example for a flat neighbourhood: every normal is (0, 0, 968), the average is
// the same, the unit vector scaled by 256 is (0, 0, 256), and (23 * 256) / 1000 gives a shade of
// 5.
LandShading shadeLand(const CornerNeighbourhood& around) {
    LandShading s;
    const LandCorners& c = around[4];
    s.backFace = c[2] - c[0] >= 11;
    s.splitTopBottom = std::abs(c[1] - c[3]) >= std::abs(c[0] - c[2]);

    std::array<Normal, 9> normals;
    for (size_t i = 0; i < 9; ++i) normals[i] = cellNormal(around[i]);
    // Looks up the normal of the cell at offset (dx, dy) from the centre, each offset in -1..1.
    auto at = [&](int dx, int dy) -> const Normal& { return normals[size_t((dy + 1) * 3 + dx + 1)]; };
    // The tiles sharing each corner point: the corner's own tile position
    // (dx, dy) and the three tiles to its west, north and north-west.
    static constexpr int kCornerPoint[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        int px = kCornerPoint[k][0], py = kCornerPoint[k][1];
        Normal sum;
        for (auto [dx, dy] : {std::pair{px - 1, py - 1}, {px, py - 1}, {px - 1, py}, {px, py}}) {
            const Normal& n = at(dx, dy);
            sum.x += n.x, sum.y += n.y, sum.z += n.z;
        }
        // The shift divides the sum of four normals by 4, rounding towards negative infinity.
        double nx = sum.x >> 2, ny = sum.y >> 2, nz = sum.z >> 2;
        double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        // z is always 968 before averaging, so the length is never 0.
        int sx = int(nx * 256 / length), sy = int(ny * 256 / length), sz = int(nz * 256 / length);
        // Weighted light from the unit normal, clamped next into the 0..15 shade range.
        int value = (100 * sx - 30 * sy + 23 * sz) / 1000;
        s.shade[size_t(k)] = uint8_t(std::clamp(value, 0, 15));
    }
    return s;
}

CMapView::CMapView(CWorld& world, MapReader& map, const TileDataTables& tiles)
    : world_(world), map_(map), tiles_(tiles) {}

// Collects first and destroys after, so the world list is never changed while forEach walks it.
void CMapView::reset() {
    std::vector<CWorldObject*> gone;
    world_.worldList().forEach([&](CWorldObject* o) {
        if (o->isLand() || o->fromMapStatics()) gone.push_back(o);
    });
    for (CWorldObject* o : gone) world_.destroy(o);
    window_.reset();
}

void CMapView::loadAround(int px, int py) {
    // Land and statics of one region mean nothing in the other: a move
    // between the regions starts afresh.
    if (loaded_ && inMainWorld(px) != loadedMain_) reset();
    loaded_ = true;
    loadedMain_ = inMainWorld(px);
    loadLand(px, py);
}

// Only block changes matter: if the window did not move, nothing is destroyed or loaded.
void CMapView::loadStatics(int px, int py) {
    StaticsWindow::Change change = window_.update(px, py);
    if (!change.moved) return;
    std::vector<CWorldObject*> gone;
    world_.worldList().forEach([&](CWorldObject* o) {
        if (!o->fromMapStatics()) return;
        // The arithmetic shift turns a cell into its block, so a cell west of the edge such as -3
        // falls in block -1 and is outside the window.
        int col = signedCell(o->x) >> 3, row = signedCell(o->y) >> 3;
        if (col < change.bx || col >= change.bx + StaticsWindow::kSize || row < change.by ||
            row >= change.by + StaticsWindow::kSize)
            gone.push_back(o);
    });
    for (CWorldObject* o : gone) world_.destroy(o);

    for (uint32_t b : change.toLoad) {
        // Block numbers run down each column first: column k is b / kMapBlocksY and row j is b %
        // kMapBlocksY.
        int k = int(b / kMapBlocksY), j = int(b % kMapBlocksY);
        // The main world's window never reaches into the second region, whose
        // blocks lie beyond its east edge.
        if (inMainWorld(px) && k >= kStaticsBlockColumnsMain) continue;
        for (const StaticRecord& r : map_.staticsBlock(b)) {
            CWorldObject* o = world_.createStatic(r.graphic, r.hue);
            // A failed allocation stops loading the rest of the window at once.
            if (!o) return;
            o->setFromMapStatics();
            const StaticTileData& tile = tiles_.statics(r.graphic);
            // A map light carries its light index where an item carries its light byte.
            if (tile.flags & TileFlag::LightSource) o->facing = tile.quality;
            world_.place(*o, uint16_t(k * 8 + r.x), uint16_t(j * 8 + r.y), r.z);
        }
    }
}

void CMapView::loadLand(int px, int py) {
    loadStatics(px, py);
    for (int y = py - kLandRange; y <= py + kLandRange; ++y)
        for (int x = px - kLandRange; x <= px + kLandRange; ++x)
            if (!hasLand(x, y)) createLand(px, x, y);
    // Sent after every load, whether or not any tile was created.
    world_.host().landReloaded();
}

bool CMapView::hasLand(int x, int y) const {
    const auto* here = world_.objectsAt(x, y);
    if (!here) return false;
    for (const CWorldObject* o : *here)
        if (o->isLand()) return true;
    return false;
}

// Turns a placed cell into the map cell its data comes from: wrapped in the main world, unchanged
// in the second region.
void CMapView::mapCell(int px, int x, int y, int& mx, int& my) const {
    mx = x, my = y;
    if (inMainWorld(px)) mx = wrapMainX(x), my = wrapMainY(y);
}

CLand* CMapView::createLand(int px, int x, int y) {
    // The tile is placed at the unwrapped (x, y), while its neighbours for shading are read from
    // wrapped map cells.
    LandTile t = map_.landTileFor(px, x, y, tiles_);
    auto* land = new (std::nothrow) CLand;
    if (!land) return nullptr;
    land->graphic = t.graphic;
    land->corners = t.corners;
    land->stretched = t.stretched;
    if (t.stretched) {
        int mx, my;
        mapCell(px, x, y, mx, my);
        CornerNeighbourhood around;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx, ny;
                mapCell(px, mx + dx, my + dy, nx, ny);
                around[size_t((dy + 1) * 3 + dx + 1)] = map_.landCorners(nx, ny);
            }
        // The centre takes the corners landTileFor returned for this tile rather than the corners
        // read from the map.
        around[4] = t.corners;
        LandShading s = shadeLand(around);
        land->backFace = s.backFace;
        land->splitTopBottom = s.splitTopBottom;
        land->shade = s.shade;
    }
    world_.place(*land, uint16_t(x), uint16_t(y), t.z);
    return land;
}

// insideMap is checked first so mapBlockNumber is only asked about cells on the map.
void CMapView::destroyStaticsOfBlock(uint32_t block) {
    std::vector<CWorldObject*> gone;
    world_.worldList().forEach([&](CWorldObject* o) {
        int x = signedCell(o->x), y = signedCell(o->y);
        if (o->fromMapStatics() && insideMap(x, y) && mapBlockNumber(x, y) == block) gone.push_back(o);
    });
    for (CWorldObject* o : gone) world_.destroy(o);
}

// The predicate gets the wrapped map cell, while the returned list holds the stored cells, so
// createLand rebuilds each tile exactly where it stood.
template <class F>
std::vector<std::pair<int, int>> CMapView::destroyLand(int px, F&& chosen) {
    std::vector<CWorldObject*> gone;
    std::vector<std::pair<int, int>> cells;
    world_.worldList().forEach([&](CWorldObject* o) {
        if (!o->isLand()) return;
        int x = signedCell(o->x), y = signedCell(o->y), mx, my;
        mapCell(px, x, y, mx, my);
        if (!chosen(mx, my)) return;
        gone.push_back(o);
        cells.emplace_back(x, y);
    });
    for (CWorldObject* o : gone) world_.destroy(o);
    return cells;
}

bool CMapView::patchMapBlock(uint32_t block, int32_t stamp, const std::array<LandCell, 64>& cells, int px,
                             std::vector<DataMessage>& messages) {
    if (block >= kMapBlockCount) return false;
    // The block's cells and the two rings of tiles whose corners or shading read them.
    int fx = int(block / kMapBlocksY) * 8, fy = int(block % kMapBlocksY) * 8;
    auto rebuilt = destroyLand(px, [&](int x, int y) { return x >= fx - 2 && x <= fx + 9 && y >= fy - 2 && y <= fy + 9; });
    // The old land is destroyed before the map changes and recreated after, so the rebuilt tiles
    // and their shading read the new heights.
    bool written = map_.patchMapBlock(block, stamp, cells, messages);
    for (auto [x, y] : rebuilt) createLand(px, x, y);
    return written;
}

bool CMapView::patchStaticsBlock(uint32_t block, int32_t stamp, std::span<const StaticRecord> records, int px,
                                 int py, std::vector<DataMessage>& messages) {
    if (block >= kMapBlockCount) return false;
    bool written = map_.patchStaticsBlock(block, stamp, records, messages);
    // The block is dropped from the window before its old statics are destroyed and loadStatics
    // runs again for the player's position.
    if (window_.holdsBlock(block)) window_.forgetBlock(block);
    destroyStaticsOfBlock(block);
    loadStatics(px, py);
    return written;
}

bool CMapView::setLandZ(int x, int y, int8_t z, int px, std::vector<DataMessage>& messages) {
    // Every placed land tile is rebuilt, not only those near (x, y).
    auto rebuilt = destroyLand(px, [](int, int) { return true; });
    bool written = map_.setLandZ(x, y, z, messages);
    for (auto [cx, cy] : rebuilt) createLand(px, cx, cy);
    return written;
}

}  // namespace ks::world
