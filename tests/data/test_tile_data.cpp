/*
 * Builds tile-data files byte by byte in a temporary directory and checks that TileDataTables
 * reads land and static entries, block stamps and names from the right offsets. It also checks
 * that short and missing files are handled, and that patched blocks reach both memory and disk.
 * The offsets follow one layout. Land blocks are a 4-byte stamp plus 32 entries of 26 bytes (836
 * bytes), followed by static blocks of a stamp plus 32 entries of 37 bytes (1188 bytes). 512 of
 * each give 428,032 + 608,256 = 1,036,288 bytes. Stamps count land blocks first, so static block k
 * has stamp index 512 + k.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/tile_data.h"
#include "fixture.h"

namespace ks {
namespace {

// Stores v least significant byte first at f[at] through f[at+3]; the caller must leave four bytes
// there, since operator[] does not check bounds.
void put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(TileData, EntriesAreFoundAtTheirBytePositions) {
    std::vector<uint8_t> file(kTileDataFileSize, 0);
    ASSERT_EQ(file.size(), 1036288u);
    // 840 is one 836-byte land block plus block 1's 4-byte stamp; the 2-byte texture follows the
    // entry's 4 flag bytes.
    put32(file, 840, 0x11223344);  // land graphic 32: block 1, entry 0
    file[844] = 0x34;
    file[845] = 0x12;  // its texture
    // 428,032 + 511 × 1188 + 4 + 31 × 37 = 1,036,251; within the 37-byte entry the height sits at
    // +16 and the 20-byte name at +17, ending exactly at the entry's end.
    put32(file, 1036251, TileFlag::Roof | TileFlag::Surface);  // static 0x3FFF: block 511, entry 31
    file[1036251 + 16] = 9;                                     // height
    std::memcpy(&file[1036251 + 17], "abcdefghijklmnopqrst", 20);  // 20 characters, no NUL
    put32(file, kStaticTileSectionStart + 3 * kStaticTileBlockSize, 0xCAFE);  // stamp of static block 3
    test::TempDir dir;
    test::writeFile(dir.file("tiledata.kdt"), file);

    TileDataTables t;
    ASSERT_TRUE(t.load(dir.file("tiledata.kdt")));
    EXPECT_EQ(t.land(32).flags, 0x11223344u);
    EXPECT_EQ(t.land(32).textureId, 0x1234);
    EXPECT_EQ(t.land(31).flags, 0u);
    EXPECT_EQ(t.statics(0x3FFF).flags, TileFlag::Roof | TileFlag::Surface);
    EXPECT_EQ(t.statics(0x3FFF).height, 9);
    // All 20 name bytes are used with no terminator, so nameView must yield exactly the field's 20
    // characters.
    EXPECT_EQ(t.statics(0x3FFF).nameView(), "abcdefghijklmnopqrst");
    EXPECT_EQ(t.blockStamp(512 + 3), 0xCAFE);
    EXPECT_EQ(t.statics(0x4000).flags, 0u);  // outside: an empty entry
}

// 40 bytes hold the first stamp, land 0 whole and 10 of land 1's 26 bytes. Land 1's flags lie
// inside those 10 bytes yet read as 0, so only entries held in full are filled, and the short file
// still loads.
TEST(TileData, ShortFileFillsWhatItHoldsAndMissingFileLeavesZeros) {
    std::vector<uint8_t> file(4 + 26 + 10, 0);
    put32(file, 4, 5);  // land 0
    put32(file, 30, 6); // land 1, cut short
    test::TempDir dir;
    test::writeFile(dir.file("tiledata.kdt"), file);
    TileDataTables t;
    EXPECT_TRUE(t.load(dir.file("tiledata.kdt")));
    EXPECT_EQ(t.land(0).flags, 5u);
    EXPECT_EQ(t.land(1).flags, 0u);
    TileDataTables missing;
    EXPECT_FALSE(missing.load(dir.file("nothing.kdt")));
    EXPECT_EQ(missing.statics(100).flags, 0u);
}

TEST(TileData, ArticlesComeFromTheTwoArticleBits) {
    EXPECT_EQ(tileArticle(0), "");
    EXPECT_EQ(tileArticle(TileFlag::ArticleA), "a ");
    EXPECT_EQ(tileArticle(TileFlag::ArticleAn | TileFlag::Wall), "an ");
    EXPECT_EQ(tileArticle(TileFlag::ArticleMask), "the ");
}

// Static block 2, entry 5 is static 2 × 32 + 5 = 69, with stamp index 512 + 2 = 514. Entry 69 is
// the only one differing from the zeroed file, and its light data sets animatedOrLightChanged.
// Land blocks run from 0 to 511, so 512 is refused. The fresh table reread from disk proves the
// patches reached the file without changing its size.
TEST(TileData, PatchedBlocksReachMemoryAndFileAndReportWhatChanged) {
    test::TempDir dir;
    test::writeFile(dir.file("tiledata.kdt"), std::vector<uint8_t>(kTileDataFileSize, 0));
    TileDataTables t;
    ASSERT_TRUE(t.load(dir.file("tiledata.kdt")));

    std::array<StaticTileData, 32> statics{};
    statics[5].flags = TileFlag::LightSource;
    statics[5].light = 3;
    statics[5].height = 12;
    std::memcpy(statics[5].name.data(), "lamp", 4);
    TilePatchEffects effects;
    ASSERT_TRUE(t.patchStaticBlock(dir.file("tiledata.kdt"), 2, 77, statics, &effects));
    EXPECT_EQ(t.statics(2 * 32 + 5).light, 3);
    EXPECT_EQ(t.blockStamp(514), 77);
    EXPECT_TRUE(effects.animatedOrLightChanged);
    EXPECT_EQ(effects.staticsChanged, std::vector<uint16_t>{69});

    std::array<LandTileData, 32> land{};
    land[0].textureId = 8;
    TilePatchEffects landEffects;
    ASSERT_TRUE(t.patchLandBlock(dir.file("tiledata.kdt"), 511, 5, land, &landEffects));
    EXPECT_EQ(landEffects.landTextureChanged, std::vector<uint16_t>{511 * 32});
    EXPECT_FALSE(t.patchLandBlock(dir.file("tiledata.kdt"), 512, 5, land));

    TileDataTables reread;
    ASSERT_TRUE(reread.load(dir.file("tiledata.kdt")));
    EXPECT_EQ(reread.statics(69).flags, TileFlag::LightSource);
    EXPECT_EQ(reread.statics(69).height, 12);
    EXPECT_EQ(reread.statics(69).nameView(), "lamp");
    EXPECT_EQ(reread.blockStamp(514), 77);
    EXPECT_EQ(reread.land(511 * 32).textureId, 8);
    EXPECT_EQ(test::readFile(dir.file("tiledata.kdt")).size(), kTileDataFileSize);
}

}  // namespace
}  // namespace ks
