/*
 * Builds a one-block map file and a statics index in a temporary directory, opens the data store
 * on them, and checks what the map and tile data sources read back. The land checks cover masking
 * of the graphic's top bit, the fallback for blocks the file lacks, and off-map coordinates. The
 * statics checks cover per-cell lists and graphics past the table. A second test patches blocks of
 * the tile tables and reads entries back by graphic.
 */
#include <gtest/gtest.h>
#include <cstring>

#include "fixture.h"
#include "world/data_sources.h"

namespace ks::world {
namespace {

// A static record is 7 bytes: the graphic and hue little-endian, around the cell x, y and z bytes.
std::vector<uint8_t> staticRecord(uint16_t g, uint8_t x, uint8_t y, int8_t z, uint16_t hue) {
    return {uint8_t(g), uint8_t(g >> 8), x, y, uint8_t(z), uint8_t(hue), uint8_t(hue >> 8)};
}

// A map file of one block (cells 0..7 x 0..7) and statics in block 0.
class DataSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> map(kMapBlockSize, 0);
        auto setCell = [&](int x, int y, uint16_t g, int8_t z) {
            // Each cell takes 3 bytes, the graphic little-endian and then z, after a 4-byte lead,
            // so cell (2, 3) starts at 4 + 3 * mapCellIndex(2, 3).
            size_t at = 4 + 3 * size_t(mapCellIndex(x, y));
            map[at] = uint8_t(g);
            map[at + 1] = uint8_t(g >> 8);
            map[at + 2] = uint8_t(z);
        };
        setCell(2, 3, 0x8123, -5);  // the top bit of a land graphic is not part of it
        test::writeFile(dir.file("map0.kdt"), map);
        std::vector<uint8_t> block;
        for (int i = 0; i < 40; ++i) {  // more than one batch on cell (1, 1)
            auto r = staticRecord(uint16_t(100 + i), 1, 1, int8_t(i), 0);
            block.insert(block.end(), r.begin(), r.end());
        }
        auto r = staticRecord(0x4500, 7, 7, 3, 0x21);  // past the table: becomes 1
        block.insert(block.end(), r.begin(), r.end());
        statics.add(0, block);
        statics.write(dir.path(), StaIdx0);
        // The other data files the store opens are created so that open() can succeed on this
        // directory.
        test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        ASSERT_TRUE(store.open({dir.path(), dir.path(), true, 0}, messages));
    }
    test::TempDir dir;
    test::IndexedFiles statics;
    DataStore store;
};

TEST_F(DataSourcesTest, LandCellsAndStaticsOfACell) {
    MapReader reader(store);
    CMapDataSource map(reader);
    // The stored 0x8123 comes back as 0x0123, with z -5.
    LandCellInfo c = map.land(2, 3);
    EXPECT_EQ(c.graphic, 0x0123);
    EXPECT_EQ(c.z, -5);
    // A block the file does not hold, and cells off the map.
    EXPECT_EQ(map.land(100, 100).graphic, 0x0001);
    EXPECT_FALSE(map.contains(-1, 0));
    EXPECT_FALSE(map.contains(6144, 0));

    std::vector<StaticInfo> seen;
    map.forEachStatic(1, 1, [&](const StaticInfo& s) { seen.push_back(s); });
    // All 40 records on the cell come back, in the order they were written.
    ASSERT_EQ(seen.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(seen[i].graphic, 100 + i);
        EXPECT_EQ(seen[i].z, i);
    }
    seen.clear();
    map.forEachStatic(7, 7, [&](const StaticInfo& s) { seen.push_back(s); });
    ASSERT_EQ(seen.size(), 1u);
    // The graphic is replaced, but the hue 0x21 of the record survives.
    EXPECT_EQ(seen[0].graphic, 1);
    EXPECT_EQ(seen[0].hue, 0x21);
    StaticInfo none[4];
    // An empty cell and an off-map cell both fill none of the four slots.
    EXPECT_EQ(map.statics(0, 0, 0, none, 4), 0u);
    EXPECT_EQ(map.statics(-3, 9000, 0, none, 4), 0u);
}

TEST(TileDataSource, CopiesTheEntriesOfBothTables) {
    TileDataTables tables;
    std::array<StaticTileData, 32> statics{};
    statics[5].flags = TileFlag::Surface;
    statics[5].height = 4;
    statics[5].quality = 9;
    statics[5].hue = 7;
    std::memcpy(statics[5].name.data(), "table", 5);
    // Static block 1 covers graphics 32 to 63, so entry 5 is read back as graphic 37.
    ASSERT_TRUE(tables.patchStaticBlock("", 1, 1, statics));
    std::array<LandTileData, 32> lands{};
    lands[3].flags = TileFlag::Impassable;
    lands[3].textureId = 12;
    // Land block 0 starts at tile 0, so entry 3 is land tile 3.
    ASSERT_TRUE(tables.patchLandBlock("", 0, 1, lands));

    CTileDataSource src(tables);
    StaticTileInfo t = src.staticTile(32 + 5);
    EXPECT_EQ(t.flags, world::TileFlag::Surface);
    EXPECT_EQ(t.height, 4);
    EXPECT_EQ(t.quality, 9);
    EXPECT_EQ(t.hue, 7);
    EXPECT_EQ(src.staticName(32 + 5), "table");
    LandTileInfo l = src.landTile(3);
    EXPECT_EQ(l.flags, world::TileFlag::Impassable);
    EXPECT_EQ(l.textureId, 12);
    // 0x3FFF was never patched and reads with no flags.
    EXPECT_EQ(src.staticTile(0x3FFF).flags, 0u);
}

}  // namespace
}  // namespace ks::world
