#include <gtest/gtest.h>

#include <cstdlib>

#include "terrain_fixture.h"

namespace ks::world::test {
namespace {

constexpr size_t kLandArea = 37 * 37;

// An even slope: every cell's height rises by `step` per cell eastward.
CornerNeighbourhood slope(int step) {
    CornerNeighbourhood n;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int8_t w = int8_t(step * dx), e = int8_t(step * (dx + 1));
            n[size_t((dy + 1) * 3 + dx + 1)] = LandCorners{w, e, e, w};
        }
    return n;
}

// Every tile of the neighbourhood with the same corners.
CornerNeighbourhood uniform(LandCorners c) {
    CornerNeighbourhood n;
    n.fill(c);
    return n;
}

TEST(LandShading, CornerShadesFollowTheSlope) {
    struct Case {
        const char* name;
        CornerNeighbourhood around;
        uint8_t shade;
    } cases[] = {
        {"flat", slope(0), 5},
        {"rising eastward (away from the light)", slope(2), 2},
        {"falling eastward (toward the light)", slope(-2), 8},
        {"a steep fall to the east is clamped at 15", uniform({0, -40, 0, 40}), 15},
        {"a steep rise is clamped at 0", slope(40), 0},
    };
    for (const Case& c : cases) {
        LandShading s = shadeLand(c.around);
        EXPECT_EQ(s.shade, (std::array<uint8_t, 4>{c.shade, c.shade, c.shade, c.shade})) << c.name;
    }
}

TEST(LandShading, OneCornerAveragesTheFourTilesAroundIt) {
    // Only the north-west tile leans: it counts for corner 0 alone.
    CornerNeighbourhood n = slope(0);
    n[0] = LandCorners{0, -8, -8, 0};
    LandShading s = shadeLand(n);
    // Its normal (704, 704, 968) averaged with three flat ones: (176, 176, 968)
    // scaled to 256: (45, 45, 247); (4500 - 1350 + 5681) / 1000 = 8.
    EXPECT_EQ(s.shade, (std::array<uint8_t, 4>{8, 5, 5, 5}));
}

TEST(LandShading, BackFaceAndSplit) {
    struct Case {
        LandCorners corners;
        bool backFace, splitTopBottom;
    } cases[] = {
        {{0, 0, 11, 0}, true, false},   // bottom 11 above top: faces away
        {{0, 0, 10, 0}, false, false},  // one less: drawn
        {{20, 0, 0, 0}, false, false},  // a fall toward the viewer is never a back face
        {{0, 5, 0, 0}, false, true},    // left-right differs more: cut top to bottom
        {{5, 0, 0, 0}, false, false},
        {{0, 3, 3, 0}, false, true},    // equal differences: top to bottom
    };
    for (const Case& c : cases) {
        CornerNeighbourhood n = slope(0);
        n[4] = c.corners;
        LandShading s = shadeLand(n);
        EXPECT_EQ(s.backFace, c.backFace) << int(c.corners[0]) << int(c.corners[1]) << int(c.corners[2]);
        EXPECT_EQ(s.splitTopBottom, c.splitTopBottom) << int(c.corners[0]) << int(c.corners[1]);
    }
}

class TerrainTest : public ::testing::Test {
protected:
    // Files are written by each test after it has set its cells and statics.
    TerrainWorld& open() {
        EXPECT_TRUE(files.open());
        world = std::make_unique<TerrainWorld>(files);
        return *world;
    }
    TerrainFiles files;
    std::unique_ptr<TerrainWorld> world;
};

TEST_F(TerrainTest, LandAroundThePlayerIsMadeOnceForEachCell) {
    files.setHeights(95, 95, 110, 110, [](int x, int) { return 2 * (x - 95); });  // rises eastward
    files.setCell(105, 100, kPlainLand, 7);  // no texture: flat whatever its corners
    TerrainWorld& t = open();
    t.loadAt(100, 100);
    EXPECT_EQ(t.lands(), kLandArea);
    EXPECT_EQ(t.host.landReloads, 1);
    ASSERT_TRUE(t.landAt(82, 82) && t.landAt(118, 118));
    EXPECT_FALSE(t.landAt(81, 100) || t.landAt(119, 100) || t.landAt(100, 81) || t.landAt(100, 119));

    const CLand* flat = t.landAt(82, 82);
    EXPECT_FALSE(flat->stretched);
    EXPECT_EQ(flat->z, 0);
    const CLand* plain = t.landAt(105, 100);
    EXPECT_FALSE(plain->stretched);
    EXPECT_EQ(plain->z, 7);
    EXPECT_EQ(plain->graphic, kPlainLand);
    const CLand* hill = t.landAt(100, 100);
    ASSERT_TRUE(hill->stretched);
    EXPECT_EQ(hill->corners, (std::array<int8_t, 4>{10, 12, 12, 10}));
    EXPECT_EQ(hill->z, (10 + 12 + 12 + 10) >> 2);
    EXPECT_EQ(hill->shade, (std::array<uint8_t, 4>{2, 2, 2, 2}));
    EXPECT_FALSE(hill->backFace);

    // Loading again, or one cell on, adds only what is missing.
    t.view.loadAround(100, 100);
    EXPECT_EQ(t.lands(), kLandArea);
    EXPECT_EQ(t.landAt(100, 100), hill);
    t.view.loadAround(101, 100);
    EXPECT_EQ(t.lands(), kLandArea + 37);
    EXPECT_EQ(t.landAt(100, 100), hill);
}

TEST_F(TerrainTest, DestroyedLandIsMadeAgainByTheNextLoad) {
    TerrainWorld& t = open();
    t.loadAt(100, 100);
    t.world.destroy(const_cast<CLand*>(t.landAt(100, 100)));
    EXPECT_EQ(t.landAt(100, 100), nullptr);
    EXPECT_EQ(t.lands(), kLandArea - 1);
    t.view.loadAround(100, 100);
    EXPECT_EQ(t.lands(), kLandArea);
    EXPECT_NE(t.landAt(100, 100), nullptr);
}

TEST_F(TerrainTest, TheMainWorldWrapsAndTheSecondRegionShowsItsEdge) {
    files.setCell(5112, 100, kPlainLand, 7);
    files.setCell(5125, 5, kPlainLand, 3);
    TerrainWorld& t = open();
    t.loadAt(10, 100);
    const CLand* west = t.landAt(-8, 100);
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(west->x, uint16_t(-8));  // kept unwrapped for drawing
    EXPECT_EQ(west->graphic, kPlainLand);
    EXPECT_EQ(west->z, 7);

    t.loadAt(5130, 5);
    EXPECT_EQ(t.lands(), kLandArea);  // the main world's land went with the move
    EXPECT_EQ(t.landAt(5112, 5)->graphic, kSecondRegionOutsideGraphic);
    EXPECT_EQ(t.landAt(5130, -3)->graphic, kSecondRegionOutsideGraphic);
    EXPECT_EQ(t.landAt(5125, 5)->graphic, kPlainLand);
    EXPECT_EQ(t.landAt(5125, 5)->z, 3);
}

TEST_F(TerrainTest, CrossingTheMainWorldsEdgeKeepsOneObjectPerCell) {
    files.addStatic(5118, 100, kStepTile, 0);
    TerrainWorld& t = open();
    t.loadAt(5119, 100);
    // The walker wraps the player and shifts everything by the world's width.
    t.world.moveObject(t.world.player(), 5120, 100, 0);
    t.world.shiftAll(-kMainWorldWidth, 0);
    t.view.loadAround(0, 100);
    EXPECT_EQ(t.lands(), kLandArea + 37);  // one new column; the old west column stays for the view
    for (int x = -18; x <= 18; ++x) ASSERT_NE(t.landAt(x, 100), nullptr) << x;
    // The static just west of the edge stays where its wrapped neighbour is.
    EXPECT_EQ(t.staticsAt(-2, 100).size(), 1u);
    EXPECT_EQ(t.statics(), 1u);
}

TEST_F(TerrainTest, StaticsOfTheBlockWindowBecomeWorldObjects) {
    files.addStatic(100, 100, kLamp, 5);
    files.addStatic(101, 100, kStepTile, 0, 0x21);
    files.addRawStatic(mapBlockNumber(96, 96), 0x4005, 1, 2, 3);
    files.addStatic(127, 100, kStepTile, 0);  // block column 15: the window's last
    files.addStatic(70, 100, kStepTile, 0);   // block column 8: outside
    TerrainWorld& t = open();
    t.loadAt(100, 100);  // window columns and rows 10 to 15
    EXPECT_EQ(t.statics(), 4u);
    ASSERT_EQ(t.staticsAt(100, 100).size(), 1u);
    const CWorldObject* lamp = t.staticsAt(100, 100)[0];
    EXPECT_EQ(lamp->graphic, kLamp);
    EXPECT_EQ(lamp->z, 5);
    EXPECT_EQ(lamp->facing, kLampLight);  // its light index
    EXPECT_TRUE(lamp->inLightList);
    ASSERT_EQ(t.staticsAt(101, 100).size(), 1u);
    EXPECT_EQ(t.staticsAt(101, 100)[0]->hue, 0x21);
    EXPECT_EQ(t.staticsAt(101, 100)[0]->facing, 0);
    ASSERT_EQ(t.staticsAt(97, 98).size(), 1u);
    EXPECT_EQ(t.staticsAt(97, 98)[0]->graphic, 1);

    // Two block columns west: column 8 comes in, columns 14 and 15 leave.
    t.view.loadAround(84, 100);
    EXPECT_EQ(t.staticsAt(127, 100).size(), 0u);
    EXPECT_EQ(t.staticsAt(70, 100).size(), 1u);
    EXPECT_EQ(t.staticsAt(100, 100).size(), 1u);
    EXPECT_EQ(t.statics(), 4u);
    // Moving within the window loads nothing twice.
    t.view.loadAround(85, 101);
    EXPECT_EQ(t.statics(), 4u);
}

TEST_F(TerrainTest, TheStaticsWindowStopsAtTheMapEdgesAndTheRegionBorder) {
    files.addStatic(31, 100, kStepTile, 0);    // column 3
    files.addStatic(32, 100, kStepTile, 0);    // column 4
    files.addStatic(5119, 100, kStepTile, 0);  // the main world's last column
    files.addStatic(5121, 100, kStepTile, 0);  // the second region's first
    TerrainWorld& t = open();
    t.loadAt(2, 100);  // window from column -2: only columns 0 to 3 exist
    EXPECT_EQ(t.staticsAt(31, 100).size(), 1u);
    EXPECT_EQ(t.staticsAt(32, 100).size(), 0u);
    EXPECT_EQ(t.view.staticsWindow().windowX(), -2);

    t.loadAt(5110, 100);  // columns 636 to 641
    EXPECT_EQ(t.staticsAt(5119, 100).size(), 1u);
    EXPECT_EQ(t.staticsAt(5121, 100).size(), 0u);
    EXPECT_EQ(t.statics(), 1u);

    t.loadAt(5125, 100);  // in the second region its own statics show
    EXPECT_EQ(t.staticsAt(5121, 100).size(), 1u);
    EXPECT_EQ(t.staticsAt(5119, 100).size(), 1u);
}

TEST_F(TerrainTest, AReplacedMapBlockRebuildsTheLandThatReadsIt) {
    files.setHeights(80, 80, 120, 120, [](int, int) { return 0; });  // textured, level
    TerrainWorld& t = open();
    t.loadAt(100, 100);
    const CLand* far = t.landAt(110, 110);
    std::array<LandCell, 64> cells;
    cells.fill({kTexturedLand, 10});
    std::vector<DataMessage> messages;
    ASSERT_TRUE(t.view.patchMapBlock(mapBlockNumber(96, 96), 77, cells, 100, messages));
    EXPECT_EQ(t.lands(), kLandArea);
    EXPECT_EQ(t.landAt(110, 110), far);
    EXPECT_EQ(files.map->landZ(96, 96), 10);
    EXPECT_EQ(files.map->mapBlockStamp(mapBlockNumber(96, 96)), 77);
    const CLand* inside = t.landAt(96, 96);
    EXPECT_TRUE(inside->stretched);  // its corners are level, its surroundings are not
    EXPECT_EQ(inside->z, 10);
    const CLand* edge = t.landAt(95, 95);
    EXPECT_TRUE(edge->stretched);
    EXPECT_EQ(edge->corners, (std::array<int8_t, 4>{0, 0, 10, 0}));
    EXPECT_TRUE(t.landAt(94, 94)->stretched);  // the raised block is within its 4 x 4 flatness test
    EXPECT_FALSE(t.landAt(93, 93)->stretched);  // outside both: untouched and still flat
}

TEST_F(TerrainTest, AReplacedStaticsBlockReloadsItsStatics) {
    files.addStatic(100, 100, kLamp, 0);
    files.addStatic(90, 90, kLamp, 0);
    TerrainWorld& t = open();
    t.loadAt(100, 100);
    ASSERT_EQ(t.statics(), 2u);
    StaticRecord wall{kWallTile, 101 % 8, 101 % 8, 0, 0};
    std::vector<DataMessage> messages;
    ASSERT_TRUE(t.view.patchStaticsBlock(mapBlockNumber(100, 100), 5, std::span(&wall, 1), 100, 100, messages));
    EXPECT_EQ(t.staticsAt(100, 100).size(), 0u);
    ASSERT_EQ(t.staticsAt(101, 101).size(), 1u);
    EXPECT_EQ(t.staticsAt(101, 101)[0]->graphic, kWallTile);
    EXPECT_EQ(t.staticsAt(90, 90).size(), 1u);
    EXPECT_EQ(t.statics(), 2u);
}

TEST_F(TerrainTest, ANewCellHeightRebuildsTheLand) {
    files.setHeights(80, 80, 120, 120, [](int, int) { return 0; });  // textured, level
    TerrainWorld& t = open();
    t.loadAt(100, 100);
    std::vector<DataMessage> messages;
    ASSERT_TRUE(t.view.setLandZ(100, 100, 20, 100, messages));
    EXPECT_EQ(t.lands(), kLandArea);
    const CLand* raised = t.landAt(100, 100);
    ASSERT_TRUE(raised->stretched);
    EXPECT_EQ(raised->corners[0], 20);
    EXPECT_EQ(t.landAt(99, 99)->corners[2], 20);
}

TEST_F(TerrainTest, ResetDestroysTheTerrainAndLoadsItAgain) {
    files.addStatic(100, 100, kLamp, 0);
    TerrainWorld& t = open();
    t.loadAt(100, 100);
    t.view.reset();
    EXPECT_EQ(t.lands(), 0u);
    EXPECT_EQ(t.statics(), 0u);
    EXPECT_EQ(t.world.player().location, Location::World);
    t.view.loadAround(100, 100);
    EXPECT_EQ(t.lands(), kLandArea);
    EXPECT_EQ(t.statics(), 1u);
}

TEST_F(TerrainTest, SightReadsTheMapsStaticsFromTheMapOnly) {
    files.addStatic(100, 100, kWallTile, 0);
    files.addStatic(100, 105, kStepTile, 0);
    TerrainWorld& t = open();
    t.world.place(t.world.player(), 97, 100, 0);
    auto sight = [&] {
        return std::pair{t.world.lineOfSight(97, 100, 10, 103, 100, 10, TileFlag::Impassable),
                         t.world.lineOfSight(97, 110, 10, 103, 110, 10, TileFlag::Impassable)};
    };
    EXPECT_EQ(sight(), std::pair(false, true));
    t.view.loadAround(97, 100);
    ASSERT_EQ(t.statics(), 2u);
    EXPECT_EQ(sight(), std::pair(false, true));
    // A loaded static the map no longer holds (its block replaced, the objects
    // not yet reloaded) is not taken for a second copy of the map's.
    CWorldObject* stale = t.world.createStatic(kWallTile, 0);
    stale->setFromMapStatics();
    t.world.place(*stale, 100, 110, 0);
    EXPECT_EQ(sight(), std::pair(false, true));
}

}  // namespace
}  // namespace ks::world::test
