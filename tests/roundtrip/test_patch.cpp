// Replacements the server sends, written by the client into the builder's
// files of a maximum install and read back: art records growing (appended)
// and shrinking (kept in place), a statics block, a land cell's height, a
// tile-data block, a hue block, an animation-data block and a region.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "data/anim.h"
#include "data/art.h"
#include "data/map.h"
#include "data/regions.h"
#include "installation.h"
#include "worldbuilder/art_encode.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

namespace {

namespace fs = std::filesystem;
namespace wb = ks::wb;
namespace tl = ks::wb::tiles;
namespace lay = ks::wb::layout;

// A copy of the installation the test may write: the files patched here are
// copied, the others linked.
class PatchedInstallation : public ::testing::Test {
protected:
    // Each test gets its own directory under the installation root, named after the running test,
    // so writes never reach the shared installation or another test's files; a directory left from
    // an earlier run is removed first, and creation must succeed.
    void SetUp() override {
        rt::Installation& inst = rt::installation();
        ASSERT_TRUE(inst.ready) << inst.error;
        dir_ = inst.root + "/patched-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        ASSERT_TRUE(fs::create_directory(dir_, ec)) << ec.message();
        // The nine files these tests patch are copied so they can be written; every other entry is
        // linked to the shared file instead of copied.
        const std::set<std::string> copied = {"artidx.kdt", "art.kdt",  "staidx0.kdt",  "statics0.kdt", "map0.kdt",
                                              "regions.kdt", "hues.kdt", "tiledata.kdt", "animdata.kdt"};
        for (const fs::directory_entry& e : fs::directory_iterator(inst.dir)) {
            std::string name = e.path().filename().string();
            fs::path to = fs::path(dir_) / name;
            if (copied.count(name))
                fs::copy_file(e.path(), to, ec);
            else
                fs::create_symlink(e.path(), to, ec);
            // One error code serves both the copy and the link, so a failure of either stops SetUp
            // and names the file.
            ASSERT_FALSE(ec) << name << ": " << ec.message();
        }
        // A maximum install's CD data path names the installation itself.
        std::vector<ks::DataMessage> messages;
        // The store is opened over the copy, and the open must report no messages, so each test
        // starts from a store that loaded without complaint.
        ASSERT_TRUE(store_.open({dir_, dir_, true, 0}, messages));
        ASSERT_TRUE(messages.empty());
    }
    // The store is closed before the directory is removed; a failed removal is ignored because the
    // error code is never checked.
    void TearDown() override {
        store_.close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
    ks::DataStore store_;
    // Collects the messages the patch calls may report; each test that passes it expects it to
    // stay empty.
    std::vector<ks::DataMessage> messages_;
};

// Only pixels where (x + y) % 3 is nonzero are set, so the image mixes unset pixels with coloured
// ones. The colour is 0x0421 times a factor from 1 to 31; for example x + y = 4 gives factor 5,
// that is 0x14A5.
wb::Image checkerboard(int w, int h) {
    wb::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 3) img.set(x, y, uint16_t(0x0421 * ((x + y) % 31 + 1)));
    return img;
}

// Returns an empty image when static art n cannot be read; otherwise copies the record's runs into
// an image of its own size at the origin, so its pixels can be compared with the image that was
// encoded.
wb::Image decoded(ks::ArtReader& art, uint32_t n) {
    ks::StaticArt a;
    if (!art.staticArt(n, a)) return {};
    wb::Image img(a.width(), a.height());
    ks::drawRuns(ks::Surface::of(img.px.data(), img.w, img.h), {ks::PixelOp::Copy, nullptr, false}, a, 0, 0);
    return img;
}

TEST_F(PatchedInstallation, ArtGrowsAtTheEndOfItsFileAndShrinksInPlace) {
    ks::ArtReader art(store_);
    const uint32_t n = ks::kStaticArtBase + tl::kTable;
    // The file's size is taken before any write, because a record that no longer fits its slot
    // must be appended at exactly this offset.
    size_t artEnd = fs::file_size(path("art.kdt"));
    const uint32_t lamp = ks::kStaticArtBase + tl::kLampPost;
    wb::Image lampBefore = decoded(art, lamp);
    ASSERT_GT(lampBefore.w, 0);

    // A 60 by 70 image encodes larger than the table's record, so the replacement lands at the old
    // end of the file and carries 7 in the index's extra field.
    wb::Image big = checkerboard(60, 70);
    ASSERT_TRUE(art.replaceArt(n, wb::encodeStatic(big), false, 7, messages_));
    ks::IndexRecord rec;
    ASSERT_TRUE(store_.indexRecord(ks::ArtIdx, n, rec));
    EXPECT_EQ(rec.offset, int32_t(artEnd));
    EXPECT_EQ(rec.extra, 7);
    EXPECT_EQ(decoded(art, n).px, big.px);

    // The smaller encoding fits the appended slot, so the offset stays and only the length changes
    // to the new encoded size.
    wb::Image small = checkerboard(10, 12);
    ASSERT_TRUE(art.replaceArt(n, wb::encodeStatic(small), false, 8, messages_));
    ks::IndexRecord after;
    ASSERT_TRUE(store_.indexRecord(ks::ArtIdx, n, after));
    EXPECT_EQ(after.offset, rec.offset);
    EXPECT_EQ(size_t(after.length), wb::encodeStatic(small).size());
    EXPECT_EQ(decoded(art, n).px, small.px);
    // Other records are untouched; a deleted record is absent.
    EXPECT_EQ(decoded(art, lamp).px, lampBefore.px);
    // Empty data with the flag set deletes the record rather than writing zero bytes.
    ASSERT_TRUE(art.replaceArt(n, {}, true, 9, messages_));
    EXPECT_FALSE(art.artRecord(n).present());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(PatchedInstallation, AStaticsBlockAndALandHeightAreWrittenBack) {
    ks::MapReader map(store_);
    // The block holding the start cell. The crate's cell coordinates within the block are the
    // remainders by 8, so an x of 13 would be column 5.
    uint32_t b = ks::mapBlockNumber(lay::kStartX, lay::kStartY);
    std::vector<ks::StaticRecord> records = map.staticsBlock(b);
    records.push_back({tl::kCrate, uint8_t(lay::kStartX % 8), uint8_t(lay::kStartY % 8), 0, 33});
    // 11 is the block's stamp, read back separately after the records.
    ASSERT_TRUE(map.patchStaticsBlock(b, 11, records, messages_));
    std::vector<ks::StaticRecord> back = map.staticsBlock(b);
    ASSERT_EQ(back.size(), records.size());
    EXPECT_EQ(back.back().graphic, tl::kCrate);
    EXPECT_EQ(back.back().hue, 33);
    EXPECT_EQ(map.staticsBlockStamp(b), 11);

    // Only the cell's height changes: its graphic still matches the builder's world, and the next
    // cell east keeps height 0.
    ASSERT_TRUE(map.setLandZ(lay::kStartX, lay::kStartY, 5, messages_));
    EXPECT_EQ(map.landZ(lay::kStartX, lay::kStartY), 5);
    EXPECT_EQ(map.landGraphic(lay::kStartX, lay::kStartY), rt::installation().world->land(lay::kStartX, lay::kStartY).graphic);
    EXPECT_EQ(map.landZ(lay::kStartX + 1, lay::kStartY), 0);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(PatchedInstallation, TileDataHuesAnimDataAndRegionsAreRewrittenAndReadBack) {
    ks::TileDataTables tiles;
    ASSERT_TRUE(tiles.load(path("tiledata.kdt")));
    std::array<ks::StaticTileData, 32> block;
    // Static tile data is patched 32 entries at a time, so the whole block holding the table is
    // read first; with a table id of 70 this is block 2, entries 64 to 95, and the table sits at
    // position 6.
    for (uint32_t i = 0; i < 32; ++i) block[i] = tiles.statics(tl::kTable / 32 * 32 + i);
    block[tl::kTable % 32].height = 9;
    ASSERT_TRUE(tiles.patchStaticBlock(path("tiledata.kdt"), tl::kTable / 32, 3, block));
    ks::TileDataTables reread;
    ASSERT_TRUE(reread.load(path("tiledata.kdt")));
    EXPECT_EQ(reread.statics(tl::kTable).height, 9);
    EXPECT_EQ(reread.statics(tl::kTable).nameView(), "wooden table");
    // Stamps of static blocks are read at 512 plus the block number.
    EXPECT_EQ(reread.blockStamp(512 + tl::kTable / 32), 3);
    // The block is rewritten in place, so the file keeps its fixed size.
    EXPECT_EQ(fs::file_size(path("tiledata.kdt")), ks::kTileDataFileSize);

    ks::HueTable hues;
    ASSERT_TRUE(hues.loadHueFile(path("hues.kdt")));
    std::array<ks::HueEntry, 8> hueBlock;
    // Hue block 10 holds entries 80 to 87, eight per block, so block position 1 is entry 81.
    for (uint32_t i = 0; i < 8; ++i) hueBlock[i] = *hues.entry(80 + i);
    ks::makeRamp(hueBlock[1], 0x0001, 0x7C00, "Patched red");
    ASSERT_TRUE(hues.replaceHueBlock(path("hues.kdt"), 10, 4, hueBlock));
    ks::HueTable huesBack;
    ASSERT_TRUE(huesBack.loadHueFile(path("hues.kdt")));
    EXPECT_EQ(huesBack.entry(81)->nameView(), "Patched red");
    // Read back, a ramp's black shade is never transparent.
    std::array<uint16_t, 32> ramp = hueBlock[1].colours;
    for (uint16_t& c : ramp) c = c ? c : 1;
    EXPECT_EQ(huesBack.entry(81)->colours, ramp);
    // The entry next to the patched one reads back unchanged.
    EXPECT_EQ(huesBack.entry(82)->colours, hues.entry(82)->colours);
    EXPECT_EQ(huesBack.blockStamp(10), 4);

    ks::AnimDataTable anim;
    ASSERT_TRUE(anim.loadAnimData(path("animdata.kdt")));
    std::array<uint8_t, 8 * ks::kAnimDataEntrySize> entries{};
    entries[65] = 2;  // entry 0 of the block: two frames, one tick apart
    entries[66] = 1;
    entries[1] = 1;
    // Anim data goes eight entries to a block; the block containing the table's id is replaced,
    // and its first entry is animBlock * 8.
    const uint32_t animBlock = tl::kTable / 8;
    ASSERT_TRUE(anim.replaceAnimDataBlock(path("animdata.kdt"), animBlock, 5, entries));
    ks::AnimDataTable animBack;
    ASSERT_TRUE(animBack.loadAnimData(path("animdata.kdt")));
    EXPECT_EQ(animBack.entry(animBlock * 8).frameCount, 2);
    EXPECT_EQ(animBack.entry(animBlock * 8).offsets[1], 1);
    EXPECT_EQ(animBack.blockStamp(animBlock), 5);
    EXPECT_EQ(animBack.entry(tl::kCampfire).frameCount, tl::kCampfireFrames);

    ks::RegionTable regions;
    ASSERT_TRUE(regions.loadRegions(path("regions.kdt")));
    ks::RegionRecord lot;
    lot.setName("House Lot");
    lot.x = lay::kHouseLotX - 4;
    lot.y = lay::kHouseLotY - 4;
    lot.width = lot.height = 9;
    // Slot 8191 gets a 9 by 9 lot running from 4 cells before the house lot's corner to 4 after;
    // slot 1 is given a default record with stamp 0.
    ASSERT_TRUE(regions.replaceRegion(path("regions.kdt"), 8191, lot, 6));
    ks::RegionRecord none;
    ASSERT_TRUE(regions.replaceRegion(path("regions.kdt"), 1, none, 0));
    ks::RegionTable regionsBack;
    ASSERT_TRUE(regionsBack.loadRegions(path("regions.kdt")));
    // On reload slot 1 is empty, slot 8191 holds the lot and its stamp, and slot 0 keeps the
    // builder's region.
    EXPECT_EQ(regionsBack.count(), 3u);
    EXPECT_EQ(regionsBack.slot(1), nullptr);
    ASSERT_NE(regionsBack.slot(8191), nullptr);
    EXPECT_EQ(regionsBack.slot(8191)->nameView(), "House Lot");
    EXPECT_EQ(regionsBack.stamp(8191), 6);
    EXPECT_EQ(regionsBack.slot(0)->nameView(), "Brightwater");
}

}  // namespace
