/*
 * Tests the multi, skill, region and world-map readers against byte records built in memory.
 * multiRecord and regionBytes lay out fields in little-endian order, and regionBytes checks that
 * each layout comes out at its declared record size. worldMapFile puts a width and height header
 * before the run bytes. The store-backed test writes indexed files and opens a DataStore first,
 * and the region tests also rewrite and reload regions.kdt on disk.
 */
#include <gtest/gtest.h>

#include "data/multi.h"
#include "data/regions.h"
#include "data/worldmap.h"
#include "fixture.h"

namespace ks {
namespace {

// Each component takes 12 bytes: graphic, dx, dy and dz as 16-bit values (negative offsets as
// two's complement), then 32-bit flags.
std::vector<uint8_t> multiRecord(const std::vector<MultiComponent>& parts) {
    ByteWriter w;
    for (const auto& c : parts) {
        w.u16le(c.graphic);
        w.u16le(static_cast<uint16_t>(c.dx));
        w.u16le(static_cast<uint16_t>(c.dy));
        w.u16le(static_cast<uint16_t>(c.dz));
        w.u32le(c.flags);
    }
    return w.take();
}

TEST(Multis, OnlyFlaggedFurtherComponentsArePartsButThePreviewShowsAll) {
    // The first component supplies the item graphic; the second has flag 0, so the layout gets no
    // parts and range 0.
    std::vector<uint8_t> rec = multiRecord({{0x100, 0, 0, 0, 1}, {0x200, 2, 3, 4, 0}});
    ASSERT_EQ(rec.size(), 24u);
    auto components = parseMulti(rec);
    MultiLayout m = buildMultiLayout(components);
    EXPECT_TRUE(m.present);
    EXPECT_EQ(m.itemGraphic, 0x100);
    EXPECT_TRUE(m.parts.empty());
    EXPECT_EQ(m.range, 0);
    auto preview = buildPreview(components, 1, 1, 1);
    // The preview keeps every component, with each offset lowered by 1 on each axis.
    EXPECT_EQ(preview, (std::vector<PreviewComponent>{{-1, -1, -1, 0x100}, {1, 2, 3, 0x200}}));
}

TEST(Multis, RangeIsTheFarthestPartTheShortWayRound) {
    // The range is the largest offset among the flagged parts, here |-5| = 5.
    auto components = parseMulti(multiRecord({{1, 0, 0, 0, 0}, {2, -5, 3, 0, 1}, {3, 1, 2, 0, 1}}));
    EXPECT_EQ(buildMultiLayout(components).range, 5);
    // dx 5118 is 2 the short way round 5120, so the range is 2.
    auto wrapped = parseMulti(multiRecord({{1, 0, 0, 0, 0}, {2, 5118, 0, 0, 1}}));
    EXPECT_EQ(buildMultiLayout(wrapped).range, 2);
    std::vector<uint8_t> partial = multiRecord({{1, 0, 0, 0, 0}});
    // 20 bytes hold one whole 12-byte component and 8 trailing bytes, which are dropped.
    partial.resize(20);
    EXPECT_EQ(parseMulti(partial).size(), 1u);
    EXPECT_FALSE(buildMultiLayout({}).present);
}

TEST(Multis, ReadThroughTheStore) {
    test::TempDir dir;
    test::IndexedFiles multis;
    multis.add(3, multiRecord({{7, 1, 1, 1, 1}}), 55);
    multis.write(dir.path(), MultiIdx);
    test::IndexedFiles skills;
    // A skill record is a leading byte (1 makes it usable) followed by the name text.
    std::vector<uint8_t> name = {1};
    std::string text = "Alchemy";
    name.insert(name.end(), text.begin(), text.end());
    skills.add(0, name, 3);
    // With a 100-character name the reader keeps only 79 characters.
    std::vector<uint8_t> longName(1 + 100, 'x');
    longName[0] = 0;
    skills.add(1, longName);
    skills.add(2, {});
    skills.write(dir.path(), SkillsIdx);
    test::fillMissingDataFiles(dir.path());
    DataStore store;
    std::vector<DataMessage> m;
    ASSERT_TRUE(store.open({dir.path(), dir.path(), true, 0}, m));
    MultiReader r(store);
    EXPECT_EQ(r.components(3).size(), 1u);
    EXPECT_EQ(r.stamp(3), 55);
    EXPECT_TRUE(r.components(2).empty());

    SkillTable t;
    t.loadSkills(store);
    EXPECT_TRUE(t.skill(0).usable);
    EXPECT_EQ(t.skill(0).name, "Alchemy");
    EXPECT_FALSE(t.skill(1).usable);
    EXPECT_EQ(t.skill(1).name.size(), 79u);
    EXPECT_FALSE(t.skill(2).present);  // zero-length record
    // Indexes 49 and 50 were never written, so neither is present.
    EXPECT_FALSE(t.skill(49).present);
    EXPECT_FALSE(t.skill(50).present);
}

// A plain record is a 40-byte name, slot, four 16-bit values, lowestZ -5, 50 and a 32-bit stamp.
// The longer layouts add a 40-byte second name, two 16-bit values (three in the new layout), a
// byte and one more 16-bit value.
std::vector<uint8_t> regionBytes(size_t layout, const std::string& name, uint16_t slot, int32_t stamp) {
    ByteWriter w;
    w.fixedString(name, 40);
    w.u16le(slot);
    for (uint16_t v : {10, 20, 30, 40}) w.u16le(v);
    w.u16le(static_cast<uint16_t>(-5));
    w.u16le(50);
    w.u32le(static_cast<uint32_t>(stamp));
    if (layout != kRegionRecordPlain) {
        w.fixedString("second", 40);
        w.u16le(1);
        w.u16le(2);
        if (layout == kRegionRecordNew) w.u16le(3);
        w.u8(4);
        w.u16le(5);
    }
    EXPECT_EQ(w.size(), layout);
    return w.take();
}

TEST(Regions, ThreeLayoutsAreToldApartByTheFirstWord) {
    for (size_t layout : {kRegionRecordPlain, kRegionRecordOld, kRegionRecordNew}) {
        ByteWriter file;
        // The plain layout has no header word; the old and new layouts are told apart by the word
        // written first.
        if (layout == kRegionRecordOld) file.u16le(kRegionHeaderOld);
        if (layout == kRegionRecordNew) file.u16le(kRegionHeaderNew);
        // The record with slot 8192 is dropped, so only slots 8191 and 3 count.
        for (auto rec : {regionBytes(layout, "Town", 8191, 9), regionBytes(layout, "Far", 8192, 9),
                         regionBytes(layout, "Wood", 3, 7)})
            file.bytes(rec.data(), rec.size());
        file.u8(0xEE);  // a partial record at the end
        RegionTable t;
        t.parse(file.data());
        ASSERT_EQ(t.count(), 2u) << layout;
        ASSERT_NE(t.slot(8191), nullptr);
        EXPECT_EQ(t.slot(8191)->nameView(), "Town");
        EXPECT_EQ(t.slot(3)->lowestZ, -5);
        EXPECT_EQ(t.stamp(3), 7);
        // A slot with no record has stamp -1.
        EXPECT_EQ(t.stamp(4), -1);
        if (layout != kRegionRecordPlain) {
            EXPECT_EQ(t.slot(3)->secondNameView(), "second");
            EXPECT_EQ(t.slot(3)->value4, 4);
            EXPECT_EQ(t.slot(3)->value5, 5);
        }
    }
}

TEST(Regions, ReplacementsRewriteTheFileInTheNewestLayout) {
    test::TempDir dir;
    ByteWriter old;
    old.u16le(kRegionHeaderOld);
    auto rec = regionBytes(kRegionRecordOld, "Old", 12, 1);
    old.bytes(rec.data(), rec.size());
    test::writeFile(dir.file("regions.kdt"), old.data());
    RegionTable t;
    ASSERT_TRUE(t.loadRegions(dir.file("regions.kdt")));
    RegionRecord r;
    r.setName("New");
    // Slot 8192 is refused, as it is when parsing.
    EXPECT_FALSE(t.replaceRegion(dir.file("regions.kdt"), 8192, r, 4));
    ASSERT_TRUE(t.replaceRegion(dir.file("regions.kdt"), 8191, r, 4));
    std::vector<uint8_t> written = test::readFile(dir.file("regions.kdt"));
    // Writing converts the file to the new layout: a 2-byte header and the two records for slots
    // 12 and 8191.
    ASSERT_EQ(written.size(), 2 + 2 * kRegionRecordNew);
    EXPECT_EQ(written[0] | written[1] << 8, kRegionHeaderNew);

    RegionRecord empty;
    // Replacing a slot with an empty record removes it, so the reloaded table holds only slot
    // 8191.
    ASSERT_TRUE(t.replaceRegion(dir.file("regions.kdt"), 12, empty, 4));
    RegionTable again;
    ASSERT_TRUE(again.loadRegions(dir.file("regions.kdt")));
    EXPECT_EQ(again.count(), 1u);
    EXPECT_EQ(again.slot(12), nullptr);
    EXPECT_EQ(again.slot(8191)->nameView(), "New");
    EXPECT_EQ(again.stamp(8191), 4);

    std::string diagnostic;
    RegionTable none;
    EXPECT_FALSE(none.loadRegions(dir.file("missing.kdt"), &diagnostic));
    EXPECT_EQ(diagnostic, "There is no regions.kdt file.\n");
    EXPECT_FALSE(t.saveRegions(dir.file("no/such/dir/regions.kdt"), &diagnostic));
    EXPECT_EQ(diagnostic, "Can not open regions.kdt file for writing.\n");
}

// The header is width then height as 32-bit little-endian values, followed by the run bytes.
std::vector<uint8_t> worldMapFile(uint32_t w, uint32_t h, const std::vector<uint8_t>& runs) {
    ByteWriter out;
    out.u32le(w);
    out.u32le(h);
    out.bytes(runs.data(), runs.size());
    return out.take();
}

TEST(WorldMap, RunsContinueAcrossRowsAndMissingRunsStayUnmarked) {
    WorldMapImage img;
    // 4 x 3: 2 unmarked, 3 marked (over the row end), 0-length run, 1 unmarked, 2 marked.
    ASSERT_TRUE(img.decode(worldMapFile(4, 3, {0x02, 0x83, 0x80, 0x01, 0x82})));
    std::string rows;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) rows += img.marked(x, y) ? '#' : '.';
    EXPECT_EQ(rows, "..###.##....");
    EXPECT_FALSE(img.marked(4, 0));
    EXPECT_FALSE(img.marked(-1, 0));
    // markedCell scales world x by width / 5120, so 5120 maps to pixel 4, just outside the image.
    EXPECT_TRUE(img.markedCell(2560, 0));  // pixel 2560 * 4 / 5120 = 2
    EXPECT_FALSE(img.markedCell(0, 0));
    EXPECT_FALSE(img.markedCell(5120, 0));
}

TEST(WorldMap, BadHeadersAreRefusedAndLongRunsStopAtTheEnd) {
    WorldMapImage img;
    // A zero width, a size far larger than the data, and a file shorter than the 8-byte header are
    // each refused.
    EXPECT_FALSE(img.decode(worldMapFile(0, 3, {})));
    EXPECT_FALSE(img.decode(worldMapFile(100000, 100000, {0xFF})));
    EXPECT_FALSE(img.decode(std::vector<uint8_t>{1, 0, 0}));
    // 0xFF asks for 127 marked cells, but only 4 fit, and decoding stops at the image's end.
    ASSERT_TRUE(img.decode(worldMapFile(2, 2, {0xFF, 0xFF})));
    EXPECT_TRUE(img.marked(1, 1));
    // A failed load leaves the image empty, with width 0.
    EXPECT_FALSE(img.load("/nonexistent/worldmap.rle"));
    EXPECT_EQ(img.width(), 0);
}

}  // namespace
}  // namespace ks
