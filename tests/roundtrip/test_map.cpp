// Map and statics through the client's map reader against the builder's own
// world model: block and cell numbering, the main world's wrap and the second
// region, every statics block, the town of the layout around the start
// location, and the one-bit overview picture.

#include <gtest/gtest.h>

#include <algorithm>

#include "data/map.h"
#include "data/worldmap.h"
#include "installation.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

namespace {

namespace lay = ks::wb::layout;
namespace tl = ks::wb::tiles;

// True for the base graphic and the kLandVariants - 1 graphics after it.
bool isVariantOf(uint16_t graphic, uint16_t base) {
    return graphic >= base && graphic < base + tl::kLandVariants;
}

// The statics standing on one cell.
std::vector<ks::StaticRecord> staticsAt(const ks::MapReader& map, int x, int y) {
    // Keeps only the statics of the cell's block whose in-block position equals (x % 8, y % 8).
    std::vector<ks::StaticRecord> out;
    for (const ks::StaticRecord& s : map.staticsBlock(ks::mapBlockNumber(x, y)))
        if (s.x == x % 8 && s.y == y % 8) out.push_back(s);
    return out;
}
// A static matches only if both its graphic and its z are equal.
bool hasStatic(const std::vector<ks::StaticRecord>& list, uint16_t graphic, int z) {
    return std::any_of(list.begin(), list.end(), [&](const ks::StaticRecord& s) { return s.graphic == graphic && s.z == z; });
}

// The client's land cells are compared with the builder's world model in four areas. These are
// every cell within 200 of the town, a sparse grid with steps of 29 columns and 31 rows, the whole
// bottom row, and the whole right column. Mismatches are counted, but only the first four are
// reported.
TEST(MapRoundTrip, LandCellsAreTheBuildersAroundTheTownAndAcrossTheMap) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::MapReader map(inst.store);
    auto same = [&](int x, int y) {
        ks::LandCell got = map.cell(x, y);
        ks::wb::LandCell want = inst.world->land(x, y);
        return got.graphic == want.graphic && got.z == want.z;
    };
    int wrong = 0;
    for (int y = lay::kTownY0 - 200; y < lay::kTownY1 + 200; ++y)
        for (int x = lay::kTownX0 - 200; x < lay::kTownX1 + 200; ++x)
            if (!same(x, y) && ++wrong < 5) ADD_FAILURE() << "cell " << x << "," << y;
    // A grid over the whole map, both regions, and its last row and column.
    for (int y = 0; y < ks::kMapHeight; y += 31)
        for (int x = 0; x < ks::kMapWidth; x += 29)
            if (!same(x, y) && ++wrong < 5) ADD_FAILURE() << "cell " << x << "," << y;
    for (int i = 0; i < ks::kMapWidth; ++i)
        if (!same(i, ks::kMapHeight - 1) && ++wrong < 5) ADD_FAILURE() << "bottom row " << i;
    for (int i = 0; i < ks::kMapHeight; ++i)
        if (!same(ks::kMapWidth - 1, i) && ++wrong < 5) ADD_FAILURE() << "right column " << i;
    EXPECT_EQ(wrong, 0);
    // The stamp must be 0 for the first block, for block 327679 at cell (5119, 4095), and for the
    // last block.
    for (uint32_t b : {0u, 327679u, ks::kMapBlockCount - 1}) EXPECT_EQ(map.mapBlockStamp(b), 0) << b;
}

// Cell (x, y) lies in block (x / 8) * 512 + y / 8 at cell index (y % 8) * 8 + x % 8. For example,
// (1489, 1609) gives block 186 * 512 + 201 and cell 1 * 8 + 1 = 9.
TEST(MapRoundTrip, BlocksRunDownTheColumnsAndCellsAlongTheRows) {
    RT_REQUIRE_INSTALLATION(inst);
    struct Case {
        int x, y;
        uint32_t block;
        int cell;
    };
    const Case cases[] = {{0, 0, 0, 0},          {8, 0, 512, 0},     {0, 8, 1, 0},
                          {7, 0, 0, 7},          {0, 7, 0, 56},      {5119, 4095, 327679, 63},
                          {6143, 4095, 393215, 63}, {1489, 1609, 186 * 512 + 201, 8 + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        uint32_t block = ks::mapBlockNumber(c.x, c.y);
        int cell = ks::mapCellIndex(c.x, c.y);
        EXPECT_EQ(block, c.block);
        EXPECT_EQ(cell, c.cell);
        // The raw record: graphic at 4 + 3c, height at 6 + 3c.
        const uint8_t* rec = inst.store.fixedRecord(ks::Map0, block);
        ASSERT_NE(rec, nullptr);
        ks::wb::LandCell want = inst.world->land(c.x, c.y);
        // A block record has a 4-byte header followed by 3 bytes per cell: a little-endian 16-bit
        // graphic, then a signed height byte. With 64 cells that is 4 + 64 * 3 = 196 bytes.
        EXPECT_EQ(rec[4 + 3 * cell] | rec[5 + 3 * cell] << 8, want.graphic);
        EXPECT_EQ(int8_t(rec[6 + 3 * cell]), want.z);
    }
    // Block number kMapBlockCount is one past the last block and has no record.
    EXPECT_EQ(inst.store.fixedRecord(ks::Map0, ks::kMapBlockCount), nullptr);
}

// Viewed from x 10, columns -8 to -1 show the cells 5120 columns further east, so the 5120-wide
// main world wraps. The builder's graphic is masked to its low 15 bits before comparison.
TEST(MapRoundTrip, TheMainWorldWrapsAndTheSecondRegionDoesNot) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::MapReader map(inst.store);
    const int y = 1000;
    for (int x = -8; x < 0; ++x) {
        ks::LandTile t = map.landTileFor(10, x, y, inst.tiles);
        // The returned tile keeps the unwrapped x coordinate.
        EXPECT_EQ(t.x, x);
        EXPECT_EQ(t.graphic, inst.world->land(5120 + x, y).graphic & 0x7FFF) << x;
    }
    for (int x = 5120; x < 5124; ++x)  // east of the main world from its last column
        EXPECT_EQ(map.landTileFor(5115, x, y, inst.tiles).graphic, inst.world->land(x - 5120, y).graphic & 0x7FFF);
    // Rows wrap as well: row -1 shows row 4095, and row 4096 shows row 0.
    EXPECT_EQ(map.landTileFor(10, 10, -1, inst.tiles).graphic, inst.world->land(10, 4095).graphic & 0x7FFF);
    EXPECT_EQ(map.landTileFor(10, 10, 4096, inst.tiles).graphic, inst.world->land(10, 0).graphic & 0x7FFF);
    // The second region shows its own cells and graphic 580 beyond them.
    EXPECT_EQ(map.landTileFor(5200, 5200, y, inst.tiles).graphic, inst.world->land(5200, y).graphic & 0x7FFF);
    EXPECT_EQ(map.landTileFor(5200, 5100, y, inst.tiles).graphic, 580);
    EXPECT_EQ(map.landTileFor(5200, 5200, -1, inst.tiles).graphic, 580);
    // Outside the map: 0x8001, height 0.
    EXPECT_EQ(map.landGraphic(-1, 0), 0x8001);
    EXPECT_EQ(map.landGraphic(6144, 0), 0x8001);
}

// Blocks are visited column by column. The builder keeps absolute cell positions, while the
// client's records are relative to the block, so bx * 8 and by * 8 are subtracted. A block the
// builder leaves empty must also have no present index record.
TEST(MapRoundTrip, EveryStaticsBlockIsTheBuildersAndEmptyBlocksAreAbsent) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::MapReader map(inst.store);
    size_t blocks = 0, records = 0;
    int wrong = 0;
    for (int bx = 0; bx < ks::kMapBlocksX; ++bx)
        for (int by = 0; by < ks::kMapBlocksY; ++by) {
            uint32_t b = uint32_t(bx) * 512 + uint32_t(by);
            const auto& want = inst.world->staticsOfBlock(bx, by);
            std::vector<ks::StaticRecord> got = map.staticsBlock(b);
            bool same = got.size() == want.size();
            for (size_t i = 0; same && i < got.size(); ++i)
                same = got[i].graphic == want[i].graphic && got[i].x == want[i].x - bx * 8 &&
                       got[i].y == want[i].y - by * 8 && got[i].z == want[i].z && got[i].hue == want[i].hue;
            if (want.empty()) same = same && !inst.store.variableRecord(ks::StaIdx0, ks::Statics0, b).present();
            if (!same && ++wrong < 5) ADD_FAILURE() << "statics block " << bx << "," << by;
            EXPECT_EQ(map.staticsBlockStamp(b), 0);
            blocks += !want.empty();
            records += got.size();
        }
    EXPECT_EQ(wrong, 0);
    // These minimum counts stop an empty statics file from passing every block comparison.
    EXPECT_GT(blocks, 100u);
    EXPECT_GT(records, 1000u);
}

TEST(MapRoundTrip, TheTownIsWhereTheLayoutSays) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::MapReader map(inst.store);
    const ks::TileDataTables& tiles = inst.tiles;

    // The start location: flat cobbles at z 0, nothing standing on it.
    EXPECT_TRUE(isVariantOf(map.landGraphic(lay::kStartX, lay::kStartY), tl::kLandCobble));
    EXPECT_EQ(map.landZ(lay::kStartX, lay::kStartY), lay::kStartZ);
    // All four corners at 0 mean the start cell is drawn flat.
    EXPECT_EQ(map.landCorners(lay::kStartX, lay::kStartY), (ks::LandCorners{0, 0, 0, 0}));
    EXPECT_TRUE(map.isFlatAround(lay::kStartX, lay::kStartY, 0));
    EXPECT_EQ(map.landTop(lay::kStartX, lay::kStartY), 0);
    EXPECT_TRUE(staticsAt(map, lay::kStartX, lay::kStartY).empty());
    // A flat, unstretched tile whose land flags include neither Impassable nor Wall.
    ks::LandTile start = map.landTileFor(lay::kStartX, lay::kStartX, lay::kStartY, tiles);
    EXPECT_FALSE(start.stretched);
    EXPECT_EQ(tiles.land(start.graphic).flags & (ks::TileFlag::Impassable | ks::TileFlag::Wall), 0u);

    // Roads and square.
    EXPECT_TRUE(isVariantOf(map.landGraphic(lay::kTownX0, lay::kRoadY0 + 1), tl::kLandCobble));
    EXPECT_TRUE(isVariantOf(map.landGraphic(lay::kRoadX0 + 2, lay::kTownY1 - 1), tl::kLandCobble));
    EXPECT_TRUE(isVariantOf(map.landGraphic(lay::kSquareX0, lay::kSquareY0), tl::kLandCobble));

    // The campfire: animated light source in the square; lamp posts at the corners.
    auto fire = staticsAt(map, lay::kCampfireX, lay::kCampfireY);
    ASSERT_TRUE(hasStatic(fire, tl::kCampfire, 0));
    uint32_t fireFlags = tiles.statics(tl::kCampfire).flags;
    EXPECT_TRUE(fireFlags & ks::TileFlag::Animated);
    EXPECT_TRUE(fireFlags & ks::TileFlag::LightSource);
    EXPECT_TRUE(hasStatic(staticsAt(map, lay::kSquareX0, lay::kSquareY0), tl::kLampPost, 0));
    EXPECT_TRUE(hasStatic(staticsAt(map, lay::kSquareX0 + 12, lay::kSquareY0 + 12), tl::kLampPost, 0));

    // The house: floor and roof inside, walls on its edges, a doorway, a table.
    auto inside = staticsAt(map, lay::kHouseX0 + 2, lay::kHouseY0 + 2);
    EXPECT_TRUE(hasStatic(inside, tl::kWoodFloor, 0));
    EXPECT_TRUE(hasStatic(inside, tl::kRoofTile, 20));
    EXPECT_TRUE(tiles.statics(tl::kRoofTile).flags & ks::TileFlag::Roof);
    EXPECT_TRUE(hasStatic(staticsAt(map, lay::kHouseX0, lay::kHouseY0 + 3), tl::kStoneWallWest, 0));
    EXPECT_TRUE(hasStatic(staticsAt(map, lay::kHouseX0 + 3, lay::kHouseY0), tl::kStoneWallNorth, 0));
    EXPECT_TRUE(hasStatic(staticsAt(map, lay::kHouseX0 + 3, lay::kHouseY1), tl::kStoneWallNorth, 0));
    // The two doorway cells on the house's south edge have no wall.
    EXPECT_FALSE(hasStatic(staticsAt(map, lay::kHouseDoorX, lay::kHouseY1), tl::kStoneWallNorth, 0));
    EXPECT_FALSE(hasStatic(staticsAt(map, lay::kHouseDoorX + 1, lay::kHouseY1), tl::kStoneWallNorth, 0));
    EXPECT_TRUE(tiles.statics(tl::kStoneWallNorth).flags & ks::TileFlag::Wall);
    EXPECT_TRUE(hasStatic(staticsAt(map, lay::kTableX, lay::kTableY), tl::kTable, 0));

    // The watch platform (stand-on height 20) and its stairs from 15 down to 0.
    EXPECT_TRUE(hasStatic(staticsAt(map, lay::kPlatformX0 + 2, lay::kPlatformY0 + 2), tl::kStoneBlock, 0));
    EXPECT_EQ(tiles.statics(tl::kStoneBlock).height, 20);
    // Four stair cells south of the platform, at rows kPlatformY0 + 3 to + 6, step down in z
    // through 15, 10, 5 and 0.
    for (int i = 0; i < 4; ++i) {
        auto stair = staticsAt(map, lay::kPlatformX0 + 1, lay::kPlatformY0 + 3 + i);
        EXPECT_TRUE(hasStatic(stair, tl::kStoneStairs, 15 - 5 * i)) << i;
    }
    EXPECT_TRUE(tiles.statics(tl::kStoneStairs).flags & ks::TileFlag::Stair);

    // The pond is impassable water; the hill rises to rock.
    uint16_t pond = map.landGraphic(lay::kPondX, lay::kPondY);
    EXPECT_TRUE(isVariantOf(pond, tl::kLandWater));
    EXPECT_TRUE(tiles.land(pond).flags & ks::TileFlag::Impassable);
    uint16_t hill = map.landGraphic(lay::kHillX, lay::kHillY);
    EXPECT_TRUE(isVariantOf(hill, tl::kLandRock));
    // The hill cell stands at z 36, and the land tile five columns east of it is drawn stretched.
    EXPECT_EQ(map.landZ(lay::kHillX, lay::kHillY), 36);
    EXPECT_TRUE(map.landTileFor(lay::kHillX, lay::kHillX + 5, lay::kHillY, tiles).stretched);

    // The free lot for the house multi: flat and empty over its extent.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            int x = lay::kHouseLotX + dx, y = lay::kHouseLotY + dy;
            EXPECT_EQ(map.landZ(x, y), 0) << x << "," << y;
            EXPECT_TRUE(staticsAt(map, x, y).empty()) << x << "," << y;
        }
}

// The 1280 x 1024 overview scales the 5120 x 4096 main world by 4, and each pixel samples one
// cell. For example, pixel (320, 250) tests cell (1280, 1000). Columns beyond 5119 are never
// sampled.
TEST(WorldMapRoundTrip, TheOverviewMarksTheBuildersDryLand) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::WorldMapImage image;
    ASSERT_TRUE(image.load(inst.path("worldmap.rle")));
    ASSERT_EQ(image.width(), 1280);
    ASSERT_EQ(image.height(), 1024);
    int wrong = 0, marked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            bool want = inst.world->isDryLand(x * 5120 / 1280, y * 4096 / 1024);
            marked += want;
            if (image.marked(x, y) != want && ++wrong < 5) ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(marked, 0);
    // markedCell takes map cell coordinates, not pixel coordinates.
    EXPECT_TRUE(image.markedCell(lay::kStartX, lay::kStartY));
    EXPECT_FALSE(image.markedCell(lay::kPondX, lay::kPondY));
}

}  // namespace
