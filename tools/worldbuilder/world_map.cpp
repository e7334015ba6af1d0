/*
 * Builds the map the builder writes: a land graphic and height per cell, plus static objects
 * grouped into 8×8-cell blocks. The constructor runs three passes in order. Seeded lattice noise
 * lays the terrain, then layTown overwrites the town square with fixed ground and statics, then
 * plantTrees reads the finished land to scatter trees, bushes and rocks outside it. setLand and
 * addStatic ignore cells outside the map. Later writes to a cell's land replace earlier ones, so
 * the order of calls decides what shows.
 */
#include "worldbuilder/world_map.h"

#include <algorithm>
#include <cmath>

#include "worldbuilder/tile_ids.h"
#include "worldbuilder/util.h"
#include "worldbuilder/world_layout.h"

namespace ks::wb {

using namespace tiles;
using namespace layout;

namespace {

// Value noise on a lattice of the given period, read with smooth bilinear steps.
class CLattice {
public:
    // The lattice has two extra columns and rows so that at() can always read the node after a
    // cell. Each node is the low 16 bits of a hash of seed, position and period, scaled to 0..1.
    CLattice(uint64_t seed, int period) : period_(period) {
        cols_ = kMapWidth / period + 2;
        rows_ = kMapHeight / period + 2;
        v_.resize(size_t(cols_) * rows_);
        for (int y = 0; y < rows_; ++y)
            for (int x = 0; x < cols_; ++x)
                v_[size_t(y) * cols_ + x] = float(hash3(seed, x, y, period) & 0xFFFF) / 65535.0f;
    }
    float at(int x, int y) const {
        // x and y must be non-negative and inside the map for the node reads to stay in range.
        int gx = x / period_, gy = y / period_;
        float fx = float(x % period_) / period_, fy = float(y % period_) / period_;
        // The fraction is eased with 3f² - 2f³. With period 8 and x = 12, gx is 1 and fx stays
        // 0.5.
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const float* r0 = &v_[size_t(gy) * cols_ + gx];
        const float* r1 = r0 + cols_;
        float a = r0[0] + (r0[1] - r0[0]) * fx;
        float b = r1[0] + (r1[1] - r1[0]) * fx;
        return a + (b - a) * fy;
    }

private:
    int period_, cols_, rows_;
    std::vector<float> v_;
};

// Below 0.32 the height is 0, which is water. Up to 0.72 it rises gently, reaching at most 21 (e =
// 0.5 gives 9). Rock starts at 22 and reaches about 72 at e = 1.
int heightOf(float e) {
    if (e < 0.32f) return 0;
    if (e < 0.72f) return int((e - 0.32f) * 55.0f);
    return 22 + int((e - 0.72f) * 180.0f);
}

// Chebyshev distance from a cell to the town square's outline (0 inside).
int distanceToTown(int x, int y) {
    // The column just past the town, x = kTownX1, gets dx = 1.
    int dx = x < kTownX0 ? kTownX0 - x : x >= kTownX1 ? x - kTownX1 + 1 : 0;
    int dy = y < kTownY0 ? kTownY0 - y : y >= kTownY1 ? y - kTownY1 + 1 : 0;
    return std::max(dx, dy);
}

}  // namespace

CWorldMap::CWorldMap(uint64_t seed, bool small)
    : seed_(seed),
      small_(small),
      graphic_(size_t(kMapWidth) * kMapHeight),
      z_(size_t(kMapWidth) * kMapHeight),
      blocks_(size_t(kMapBlocks)) {
    // This order is needed: layTown overwrites the generated ground, and plantTrees decides from
    // the final land graphics.
    generateTerrain();
    layTown();
    plantTrees();
}

void CWorldMap::setLand(int x, int y, uint16_t base, int z, bool variants) {
    if (x < 0 || y < 0 || x >= kMapWidth || y >= kMapHeight) return;
    size_t i = size_t(y) * kMapWidth + x;
    // A cheap multiplicative hash picks one of the four variants: this runs for every cell.
    static_assert(kLandVariants == 4);
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ uint32_t(seed_);
    // The multiply comes before the shift, and >> 30 keeps the top two bits. That gives 0..3,
    // which is why the static_assert requires four variants. With variants false, the graphic is
    // exactly base.
    graphic_[i] = uint16_t(base + (variants ? (h ^ (h >> 15)) * 0x2C1B3C6Du >> 30 : 0));
    // Heights are clamped into int8_t's range.
    z_[i] = int8_t(std::clamp(z, -128, 127));
}

void CWorldMap::addStatic(uint16_t graphic, int x, int y, int z, uint16_t hue) {
    if (x < 0 || y < 0 || x >= kMapWidth || y >= kMapHeight) return;
    // Blocks are stored by block column x / 8 times 512 plus block row y / 8. Statics in a block
    // keep the order of their calls.
    blocks_[size_t(x / 8) * 512 + size_t(y / 8)].push_back(
        {graphic, x, y, int8_t(std::clamp(z, -128, 127)), hue});
}

// There is no bounds check here, so x and y must be inside the map.
bool CWorldMap::isDryLand(int x, int y) const {
    uint16_t g = graphic_[size_t(y) * kMapWidth + x];
    return !(g >= kLandWater && g < kLandWater + kLandVariants) && g != kLandVoid;
}

void CWorldMap::generateTerrain() {
    // Elevation mixes three octaves with periods 128, 32 and 8 and weights 0.6, 0.3 and 0.1.
    // Moisture uses a fourth lattice, and each lattice gets its own seed.
    CLattice o1(seed_ ^ 1, 128), o2(seed_ ^ 2, 32), o3(seed_ ^ 3, 8), wet(seed_ ^ 4, 64);
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x) {
            float e, m;
            int d = distanceToTown(x, y);
            if (small_ && d > 160) {
                // Plain rolling grass far from the town keeps test builds quick.
                e = 0.45f;
                m = 0.6f;
            } else {
                e = 0.6f * o1.at(x, y) + 0.3f * o2.at(x, y) + 0.1f * o3.at(x, y);
                m = wet.at(x, y);
            }
            // Around the town the land levels out into a grassy plain.
            if (d < 72) {
                // Within 24 cells of the town, e is pinned at 0.36, which is grass at height 2.
                // The noise returns linearly and is back in full by 72 cells; at d = 48 it is half
                // back.
                float t = d <= 24 ? 0.0f : float(d - 24) / 48.0f;
                e = 0.36f + (e - 0.36f) * t;
                m = 0.6f + (m - 0.6f) * t;
            }
            uint16_t base;
            // Water lies below 0.32 and a thin sand beach up to 0.345. Grass or dirt, chosen by
            // moisture, runs up to 0.72, with rock above.
            if (e < 0.32f) base = kLandWater;
            else if (e < 0.345f) base = kLandSand;
            else if (e < 0.72f) base = m < 0.35f ? kLandDirt : kLandGrass;
            else base = kLandRock;
            setLand(x, y, base, base == kLandWater ? 0 : heightOf(e));
        }
}

void CWorldMap::layTown() {
    // Flat grass everywhere first.
    for (int y = kTownY0; y < kTownY1; ++y)
        for (int x = kTownX0; x < kTownX1; ++x) setLand(x, y, kLandGrass, 0);
    // The hill: grass rising to rock at the top, with gentle slopes.
    for (int y = kHillY - 12; y <= kHillY + 12; ++y)
        for (int x = kHillX - 12; x <= kHillX + 12; ++x) {
            // The hill is a cone, z = 36 - 3.2d, which is about 0 at d = 11.25; cells beyond 11.5
            // keep their grass. At d = 5 it is dirt at z 20, and inside 3.5 it is rock.
            double d = std::hypot(x - kHillX, y - kHillY);
            if (d > 11.5) continue;
            int z = int(std::lround(std::max(0.0, 36.0 - 3.2 * d)));
            setLand(x, y, d < 3.5 ? kLandRock : d < 6 ? kLandDirt : kLandGrass, z);
        }
    // The pond with its sand shore.
    for (int y = kPondY - 8; y <= kPondY + 8; ++y)
        for (int x = kPondX - 10; x <= kPondX + 10; ++x) {
            // The pond is an ellipse with radii 8 across and 6 down. A sand ring extends out to
            // 1.3 times that.
            double r = std::hypot((x - kPondX) / 8.0, (y - kPondY) / 6.0);
            if (r < 1.0) setLand(x, y, kLandWater, 0);
            else if (r < 1.3) setLand(x, y, kLandSand, 0);
        }
    layMine();
    // Roads and the square.
    for (int i = 0; i < kTownSize; ++i)
        for (int w = 0; w < 3; ++w) {
            // Both roads are three cells wide and cross the whole town.
            setLand(kTownX0 + i, kRoadY0 + w, kLandCobble, 0);
            setLand(kRoadX0 + w, kTownY0 + i, kLandCobble, 0);
        }
    for (int y = kSquareY0; y < kSquareY0 + kSquareSize; ++y)
        for (int x = kSquareX0; x < kSquareX0 + kSquareSize; ++x) setLand(x, y, kLandCobble, 0);
    // A dirt path from the road to the house door.
    for (int y = kHouseY1; y < kRoadY0; ++y) {
        // The two-cell path under the doorway runs from the south wall's row down to the road's
        // first row.
        setLand(kHouseDoorX, y, kLandDirt, 0);
        setLand(kHouseDoorX + 1, y, kLandDirt, 0);
    }

    // Square furniture: the campfire and four lamp posts.
    addStatic(kCampfire, kCampfireX, kCampfireY, 0);
    // One lamp post stands on each corner cell of the square.
    addStatic(kLampPost, kSquareX0, kSquareY0, 0);
    addStatic(kLampPost, kSquareX0 + kSquareSize - 1, kSquareY0, 0);
    addStatic(kLampPost, kSquareX0, kSquareY0 + kSquareSize - 1, 0);
    addStatic(kLampPost, kSquareX0 + kSquareSize - 1, kSquareY0 + kSquareSize - 1, 0);

    // The stone house: walls on the cell edges, floor, roof, furniture.
    for (int y = kHouseY0; y < kHouseY1; ++y)
        for (int x = kHouseX0; x < kHouseX1; ++x) {
            addStatic(kWoodFloor, x, y, 0);
            // The roof covers the same cells as the floor, at z 20.
            addStatic(kRoofTile, x, y, 20);
        }
    // The walls on the two vertical lines use the west-facing piece and those on the horizontal
    // lines the north-facing piece. The south line leaves out the two door cells, and the four
    // corners get corner pieces.
    for (int y = kHouseY0 + 1; y < kHouseY1; ++y) {
        addStatic(kStoneWallWest, kHouseX0, y, 0);
        addStatic(kStoneWallWest, kHouseX1, y, 0);
    }
    for (int x = kHouseX0 + 1; x < kHouseX1; ++x) {
        addStatic(kStoneWallNorth, x, kHouseY0, 0);
        if (x != kHouseDoorX && x != kHouseDoorX + 1) addStatic(kStoneWallNorth, x, kHouseY1, 0);
    }
    addStatic(kStoneWallCorner, kHouseX0, kHouseY0, 0);
    addStatic(kStoneWallCorner, kHouseX1, kHouseY0, 0);
    addStatic(kStoneWallCorner, kHouseX0, kHouseY1, 0);
    addStatic(kStoneWallCorner, kHouseX1, kHouseY1, 0);
    addStatic(kTable, kTableX, kTableY, 0);
    addStatic(kTable, kTableX + 1, kTableY, 0);

    // The watch platform and its stairs (rising toward north).
    for (int y = kPlatformY0; y < kPlatformY0 + 3; ++y)
        for (int x = kPlatformX0; x < kPlatformX0 + 3; ++x) addStatic(kStoneBlock, x, y, 0);
    // The steps go down southward at z 15, 10, 5 and 0, from y = kPlatformY0 + 3 to kPlatformY0 +
    // 6.
    for (int i = 0; i < 4; ++i) addStatic(kStoneStairs, kPlatformX0 + 1, kPlatformY0 + 3 + i, 15 - 5 * i);

    plantCrowns();
    // The two banners get hues 0x21 and 0x59. The second crystal gets 0x59 and the first none.
    addStatic(kBanner, kBannerX, kBannerY, 0, 0x0021);
    addStatic(kBanner, kBannerX + 4, kBannerY, 0, 0x0059);
    addStatic(kCrystal, kCrystalX, kCrystalY, 0);
    addStatic(kCrystal, kCrystalX + 1, kCrystalY, 0, 0x0059);
    addStatic(kMist, kMistX, kMistY, 0);

    // A little park of trees, bushes and flowers in the north-east.
    Rng rng(0x7A11);  // the town does not depend on the seed
    // A fixed Rng seed places the park's 26 trees in x offsets 56 upward and y offsets 4 upward,
    // the same for every world seed.
    for (int i = 0; i < 26; ++i) {
        int x = kTownX0 + 56 + rng.below(34), y = kTownY0 + 4 + rng.below(18);
        bool pine = rng.chance(40);
        addStatic(pine ? kPineTrunk : kOakTrunk, x, y, 0);
        addStatic(pine ? kPineLeaves : kOakLeaves, x, y, 0);
    }
    // There are 30 tries, and spots that are not flat grass or that fall near the listed features
    // are skipped, so fewer than 30 may be placed.
    for (int i = 0; i < 30; ++i) {
        int x = kTownX0 + 4 + rng.below(88), y = kTownY0 + 4 + rng.below(88);
        LandCell c = land(x, y);
        if (c.z != 0 || !(c.graphic >= kLandGrass && c.graphic < kLandGrass + kLandVariants)) continue;
        // The rectangle test includes its bounds.
        auto near = [&](int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
        if (near(kHouseX0 - 1, kHouseY0 - 1, kHouseX1 + 1, kHouseY1 + 1) ||
            near(kBroadTreeX - 3, kBroadTreeY - 3, kSmallTreeX + 2, kSmallTreeY + 2) ||
            near(kWillowX - 3, kWillowY - 3, kWillowX + 3, kWillowY + 3) ||
            near(kPlatformX0 - 1, kPlatformY0 - 1, kPlatformX0 + 3, kPlatformY0 + 7) ||
            near(kHouseLotX - 6, kHouseLotY - 6, kHouseLotX + 6, kHouseLotY + 6))
            continue;
        addStatic(rng.chance(50) ? kBush : kFlowers, x, y, 0);
    }
    // Rocks at the foot of the hill.
    addStatic(kRock, kHillX - 9, kHillY + 2, land(kHillX - 9, kHillY + 2).z);
    // The rocks take the land height under them, so they sit on the hill's slope.
    addStatic(kBoulder, kHillX + 3, kHillY - 9, land(kHillX + 3, kHillY - 9).z);
}

void CWorldMap::layMine() {
    auto inside = [](int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    for (int y = kMineCoreY0 - 5; y <= kMineCoreY1 + 5; ++y)
        for (int x = kMineCoreX0 - 5; x <= kMineCoreX1 + 5; ++x) {
            int dx = x < kMineCoreX0 ? kMineCoreX0 - x : x > kMineCoreX1 ? x - kMineCoreX1 : 0;
            int dy = y < kMineCoreY0 ? kMineCoreY0 - y : y > kMineCoreY1 ? y - kMineCoreY1 : 0;
            // d is the Chebyshev distance to the core, so z steps 40, 32, 24, 16, 8 and then 0 at
            // five cells out.
            int d = std::max(dx, dy);
            // 8 per cell keeps every slope's far corner less than 11 above its near one.
            int z = std::max(0, kMineHeight - 8 * d);
            // The tunnel covers two columns from the entrance to the chamber's first row; the
            // chamber rectangle includes its bounds. The entrance lies four cells north of the
            // core, so its land is at z 8.
            bool tunnel = inside(x, y, kMineX, kMineEntranceY, kMineX + 1, kMineChamberY0) ||
                          inside(x, y, kMineChamberX0, kMineChamberY0, kMineChamberX1, kMineChamberY1);
            if (tunnel) {
                // Variants are turned off so the graphic is exactly kLandNoLand. The land keeps
                // the ridge's height while the walkable floor is a static at z 0.
                setLand(x, y, kLandNoLand, z, false);
                addStatic(kMineFloor, x, y, 0);
            } else if (z > 0) {
                // Rock covers z 24 and up, within two cells of the core; below that it is dirt.
                setLand(x, y, z >= 24 ? kLandRock : kLandDirt, z);
            }
        }
    // Rocks and a crate in the chamber.
    addStatic(kRock, kMineChamberX0, kMineChamberY1, 0);
    addStatic(kBoulder, kMineChamberX1, kMineChamberY0, 0);
    addStatic(kCrate, kMineChamberX0 + 1, kMineChamberY0, 0);
}

void CWorldMap::plantCrowns() {
    const struct {
        int x, y;
        uint16_t first;
        int strips;
        uint16_t trunk;
    } trees[] = {{kBroadTreeX, kBroadTreeY, kCrownBroad, kCrownBroadStrips, kOakTrunk},
                 {kSmallTreeX, kSmallTreeY, kCrownSmall, kCrownSmallStrips, kOakTrunk},
                 {kWillowX, kWillowY, kCrownWillow, kCrownWillowStrips, kPineTrunk}};
    for (const auto& t : trees) {
        // The trunk and every strip take the land height at the trunk's cell.
        int z = land(t.x, t.y).z;
        addStatic(t.trunk, t.x, t.y, z);
        for (int i = 0; i < t.strips; ++i)
            addStatic(uint16_t(t.first + i), t.x - t.strips / 2 + i, t.y + t.strips / 2 - i, z);
    }
}

void CWorldMap::plantTrees() {
    CLattice forest(seed_ ^ 5, 64);
    // The small build plants only around the town.
    int y0 = small_ ? kTownY0 - 128 : 0, y1 = small_ ? kTownY1 + 128 : kMapHeight;
    int x0 = small_ ? kTownX0 - 128 : 0, x1 = small_ ? kTownX1 + 128 : kMapWidth;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int d = distanceToTown(x, y);
            // The town and a two-cell margin around it stay free of trees.
            if (d < 3 || (small_ && d > 128)) continue;
            size_t i = size_t(y) * kMapWidth + x;
            uint16_t g = graphic_[i];
            // One hash per cell decides everything below, so the same seed gives the same forest.
            uint32_t h = hash3(seed_ ^ 0x5EED, x, y);
            if (g >= kLandGrass && g < kLandGrass + kLandVariants) {
                float f = forest.at(x, y);
                // Dense forest, where f > 0.6, gets 90 trees per thousand cells; the middle range
                // gets 12 and the rest 3.
                int chance = f > 0.6f ? 90 : f > 0.45f ? 12 : 3;  // per thousand
                if (int(h % 1000) < chance) {
                    bool pine = (h >> 12) % 3 == 0;
                    addStatic(pine ? kPineTrunk : kOakTrunk, x, y, z_[i]);
                    addStatic(pine ? kPineLeaves : kOakLeaves, x, y, z_[i]);
                } else if (int(h % 1000) < chance + 4) {
                    addStatic((h >> 16) & 1 ? kBush : kFlowers, x, y, z_[i]);
                }
            } else if (g >= kLandDirt && g < kLandDirt + kLandVariants) {
                // Dirt gets a rock on 3 cells per thousand.
                if (h % 1000 < 3) addStatic(kRock, x, y, z_[i]);
            }
        }
}

}  // namespace ks::wb
