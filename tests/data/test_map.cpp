/*
 * Tests map addressing, land and statics reads, writes through the DataStore, and the block
 * windows built on that addressing, against a full-size map file. MapFixture collects cells with
 * setCell; writeMap sizes the file to kMapBlockCount blocks and writes only those cells. Statics
 * and filler files are written after that, and then the store is opened. Each MapReader is made
 * from the opened store, so it sees every write made in SetUp. The free-standing tests check the
 * pure arithmetic of mapBlockNumber, mapCellIndex, VersioningArea and StaticsWindow.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "data/map.h"
#include "fixture.h"

namespace ks {
namespace {

// A full-size map file, sparse on disk, with some cells set.
class MapFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setCell(5119, 4095, 0x1234, 7);
        // Graphic 0x44 is set only in this cell, so the wrapped read at x -8 in the land tile test
        // can only find it here, 5120 cells further east.
        setCell(5112, 0, 0x0044, -3);
        setCell(0, 0, 3, 10);
        setCell(1, 0, 3, 11);
        setCell(1, 1, 3, 12);
        setCell(0, 1, 3, 13);
        setCell(6000, 10, 0x0055, 0);
        writeMap();
        // The reader is expected to report graphic 1 for the stored 0x4005; 66 is the block's
        // stamp.
        statics.add(mapBlockNumber(8, 16), record(0x4005, 1, 2, 5, 0x21), 66);
        std::vector<uint8_t> two = record(0x10, 0, 0, 0, 0);
        auto more = record(0x11, 7, 7, -4, 0);
        two.insert(two.end(), more.begin(), more.end());
        // Two 7-byte records plus one stray byte make 15 bytes, and the reader must return just
        // the two whole records.
        two.push_back(0xEE);  // a trailing partial record
        statics.add(mapBlockNumber(0, 0), two, 5);
        statics.write(dir.path(), StaIdx0);
        test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        ASSERT_TRUE(store.open({dir.path(), dir.path(), true, 0}, messages));
        ASSERT_TRUE(messages.empty());
    }
    void setCell(int x, int y, uint16_t g, int8_t z) { cells.push_back({x, y, g, z}); }
    void writeMap() {
        int fd = ::open(dir.file("map0.kdt").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // ftruncate gives the file its full size without writing data, so every cell not set below
        // reads as graphic 0, z 0.
        ASSERT_EQ(ftruncate(fd, off_t(kMapBlockCount) * kMapBlockSize), 0);
        for (auto& c : cells) {
            // Byte offset is the block's start, plus the 4-byte block header, plus 3 bytes per
            // earlier cell.
            off_t at = off_t(mapBlockNumber(c.x, c.y)) * kMapBlockSize + 4 + 3 * mapCellIndex(c.x, c.y);
            // A cell is the graphic in little-endian order followed by z as a signed byte.
            uint8_t b[3] = {uint8_t(c.g), uint8_t(c.g >> 8), uint8_t(c.z)};
            ASSERT_EQ(pwrite(fd, b, 3, at), 3);
        }
        ::close(fd);
    }
    // A statics record is 7 bytes: graphic (low byte first), x, y, z as a signed byte, then hue
    // (low byte first).
    static std::vector<uint8_t> record(uint16_t g, uint8_t x, uint8_t y, int8_t z, uint16_t hue) {
        return {uint8_t(g), uint8_t(g >> 8), x, y, uint8_t(z), uint8_t(hue), uint8_t(hue >> 8)};
    }
    struct Cell {
        int x, y;
        uint16_t g;
        int8_t z;
    };
    std::vector<Cell> cells;
    test::TempDir dir;
    test::IndexedFiles statics;
    DataStore store;
    TileDataTables tiles;
};

TEST(MapAddressing, BlocksRunDownTheColumns) {
    // Blocks run down each column of 512 blocks: (5119 >> 3) * 512 + (4095 >> 3) = 639 * 512 + 511
    // = 327679. Within a block the cell index is (x & 7) + 8 * (y & 7), e.g. (3, 2) gives 3 + 16 =
    // 19.
    EXPECT_EQ(mapBlockNumber(5119, 4095), 327679u);
    EXPECT_EQ(mapCellIndex(5119, 4095), 63);
    EXPECT_EQ(mapBlockNumber(8, 0), 512u);
    EXPECT_EQ(mapCellIndex(8, 0), 0);
    EXPECT_EQ(mapBlockNumber(0, 15), 1u);
    EXPECT_EQ(mapCellIndex(3, 2), 19);
}

TEST_F(MapFixture, LandCellsAreReadFromTheirBlockAndOutsideGives0x8001) {
    MapReader map(store);
    EXPECT_EQ(map.landGraphic(5119, 4095), 0x1234);
    // Cell 63 starts at byte 4 + 3 * 63 = 4 + 189 of the block, and it holds the graphic's low
    // byte 0x34.
    EXPECT_EQ(map.block(327679)[4 + 189], 0x34);
    EXPECT_EQ(map.landZ(5119, 4095), 7);
    // The map is 6144 x 4096 cells; landGraphic does not wrap and reports 0x8001 for any cell
    // outside it.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {6144, 0}, {0, 4096}}) EXPECT_EQ(map.landGraphic(x, y), 0x8001);
    // Heights wrap once by the map's width and height.
    EXPECT_EQ(map.landZ(-1, -1), map.landZ(6143, 4095));
    // (6144, 4096) wraps to (0, 0), whose z is 10.
    EXPECT_EQ(map.landZ(6144, 4096), 10);
}

TEST_F(MapFixture, CornersAndFlatness) {
    MapReader map(store);
    // The corners are the z values of (x, y), (x + 1, y), (x + 1, y + 1) and (x, y + 1), here 10,
    // 11, 12 and 13.
    EXPECT_EQ(map.landCorners(0, 0), (LandCorners{10, 11, 12, 13}));
    EXPECT_EQ(map.landCorners(-1, 0), (LandCorners{0, 0, 0, 0}));
    EXPECT_TRUE(map.isFlatAround(100, 100, 0));
    EXPECT_FALSE(map.isFlatAround(2, 2, 0));  // cell (1, 1) is at 12
    EXPECT_TRUE(map.isFlatAround(0, 0, 10));  // (-1, -1) lies outside the map
    // landTop is the mean of corners 1 and 3: (11 + 13) / 2 = 12.
    EXPECT_EQ(map.landTop(0, 0), (11 + 13) / 2);
}

TEST_F(MapFixture, LandTilesWrapInTheMainWorldOnly) {
    MapReader map(store);
    LandTile t = map.landTileFor(10, -8, 0, tiles);
    EXPECT_EQ(t.x, -8);
    EXPECT_EQ(t.graphic, 0x44);
    EXPECT_EQ(t.z, -3);
    EXPECT_EQ(map.landTileFor(5200, 5100, 10, tiles).graphic, 580);
    EXPECT_EQ(map.landTileFor(5200, 6000, 10, tiles).graphic, 0x55);
    // No texture: flat at corner 0 whatever the corners.
    LandTile corner = map.landTileFor(10, 0, 0, tiles);
    EXPECT_FALSE(corner.stretched);
    EXPECT_EQ(corner.z, 10);
}

TEST_F(MapFixture, LandTilesWithTextureAndUnevenCornersAreStretched) {
    std::array<LandTileData, 32> land{};
    land[3].textureId = 1;
    test::writeFile(dir.file("tiledata.kdt"), std::vector<uint8_t>(kTileDataFileSize, 0));
    // Land entry 3 in block 0 gets texture 1, and the MapReader is made only after this patch so
    // the cells of graphic 3 see it.
    ASSERT_TRUE(tiles.patchLandBlock(dir.file("tiledata.kdt"), 0, 0, land));
    MapReader map(store);
    LandTile t = map.landTileFor(10, 0, 0, tiles);
    EXPECT_TRUE(t.stretched);
    // A stretched tile takes the floor of the four corners' mean: 46 >> 2 = 11.
    EXPECT_EQ(t.z, (10 + 11 + 12 + 13) >> 2);
}

TEST_F(MapFixture, StaticsBlocksReplaceHighGraphicsAndDropPartialRecords) {
    MapReader map(store);
    auto s = map.staticsBlock(mapBlockNumber(8, 16));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].graphic, 1);
    EXPECT_EQ(s[0].x, 1);
    EXPECT_EQ(s[0].y, 2);
    EXPECT_EQ(s[0].z, 5);
    EXPECT_EQ(s[0].hue, 0x21);
    EXPECT_EQ(map.staticsBlockStamp(mapBlockNumber(8, 16)), 66);
    auto two = map.staticsBlock(0);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].z, -4);
    // Block 5 was never written, and block kMapBlockCount is one past the end; both give an empty
    // list.
    EXPECT_TRUE(map.staticsBlock(5).empty());
    EXPECT_TRUE(map.staticsBlock(kMapBlockCount).empty());
}

TEST_F(MapFixture, ReplacedBlocksAndHeightsAreWrittenThroughTheStore) {
    MapReader map(store);
    std::vector<DataMessage> messages;
    std::array<LandCell, 64> cellsIn{};
    // Index 3 + 8 * 5 = 43 within the block of (16, 8) is world cell (16 + 3, 8 + 5) = (19, 13).
    cellsIn[mapCellIndex(3, 5)] = {0x99, -20};
    ASSERT_TRUE(map.patchMapBlock(mapBlockNumber(16, 8), 0x5150, cellsIn, messages));
    EXPECT_EQ(map.landGraphic(19, 13), 0x99);
    EXPECT_EQ(map.landZ(19, 13), -20);
    EXPECT_EQ(map.mapBlockStamp(mapBlockNumber(16, 8)), 0x5150);

    // x -1 wraps by 6144 to 6143.
    ASSERT_TRUE(map.setLandZ(-1, 4095, 33, messages));  // wraps to (6143, 4095)
    EXPECT_EQ(map.landZ(6143, 4095), 33);

    StaticRecord r{0x200, 4, 4, 9, 0};
    ASSERT_TRUE(map.patchStaticsBlock(7, 123, std::span(&r, 1), messages));
    auto s = map.staticsBlock(7);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].graphic, 0x200);
    EXPECT_EQ(map.staticsBlockStamp(7), 123);
    // None of the writes through the store added a message.
    EXPECT_TRUE(messages.empty());
}

TEST(VersioningAreaTest, AreaBlocksAreColumnMajorAndClampedToTheMap) {
    // Cells 16..47 by 8..31 cover block columns 2..5 and block rows 1..3, so there are 4 * 3 = 12
    // blocks.
    VersioningArea a = VersioningArea::clamped(16, 8, 32, 24);
    ASSERT_EQ(a.blockCount(), 12u);
    EXPECT_EQ(*a.mapBlock(0), 2u * 512 + 1);
    // Blocks are counted down each column first: index 4 is column 1, row 1 of the area, i.e. (2 +
    // 1) * 512 + (1 + 1).
    EXPECT_EQ(*a.mapBlock(4), 3u * 512 + 2);  // 3 rows per column
    EXPECT_FALSE(a.mapBlock(12).has_value());
    // x stays 6000, y is raised to 0, and the width and height are cut to what lies inside the
    // map: 6144 - 6000 = 144 and 4096.
    VersioningArea huge = VersioningArea::clamped(6000, -5, 100000, 100000);
    EXPECT_EQ(huge.x, 6000);
    EXPECT_EQ(huge.y, 0);
    EXPECT_EQ(huge.width, 144);
    EXPECT_EQ(huge.height, 4096);
    EXPECT_EQ(*huge.mapBlock(huge.blockCount() - 1), kMapBlockCount - 1);
    // A height of 4 cells covers no whole block row, so the area has no blocks.
    EXPECT_FALSE(VersioningArea::clamped(0, 0, 8, 4).mapBlock(0).has_value());
}

TEST(StaticsWindowTest, LoadsOnlyBlocksInsideTheMapAndOnlyOnAMove) {
    StaticsWindow w;
    // The window is 6 x 6 blocks from (bx, by); columns -2 and -1 lie outside the map, leaving 4
    // columns of 6 rows. Row by = (40 - 18) >> 3 = 2, so rows 2..7 are all inside.
    auto c = w.update(2, 40);  // bx = (2 - 18) >> 3 = -2
    EXPECT_EQ(c.bx, -2);
    ASSERT_TRUE(c.moved);
    EXPECT_EQ(c.toLoad.size(), 4u * 6);
    for (uint32_t b : c.toLoad) EXPECT_LT(b / 512, 4u);
    // (3, 41) falls in the same block window, so nothing changes.
    EXPECT_FALSE(w.update(3, 41).moved);

    // bx becomes (10 - 18) >> 3 = -1, so the window gains column 4 (6 blocks) and loses column -2.
    auto moved = w.update(2 + 8, 40);  // one column east
    ASSERT_TRUE(moved.moved);
    EXPECT_TRUE(moved.freed.empty());  // column -2 was never loaded
    EXPECT_EQ(moved.toLoad.size(), 6u);
    for (uint32_t b : moved.toLoad) EXPECT_EQ(b / 512, 4u);

    auto far = w.update(1000, 1000);
    // Every one of the 24 + 6 = 30 loaded blocks is freed, and a whole 6 x 6 window is loaded.
    EXPECT_EQ(far.freed.size(), 30u);
    EXPECT_EQ(far.toLoad.size(), 36u);
    uint32_t b = far.toLoad[7];
    // A forgotten block is reloaded on the next update even though the window has not moved.
    w.forgetBlock(b);
    auto again = w.update(1000, 1000);
    ASSERT_TRUE(again.moved);
    EXPECT_EQ(again.toLoad, std::vector<uint32_t>{b});
}

}  // namespace
}  // namespace ks
