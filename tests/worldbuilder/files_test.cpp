// The files of a (small) installation: sizes and byte positions the formats
// fix, index padding, a hue ramp, the font layout, animation records, and
// that the same seed writes the same bytes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "common/bytes.h"
#include "data/anim.h"
#include "move/walker.h"
#include "test_util.h"
#include "worldbuilder/builder.h"
#include "worldbuilder/sound_ids.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

using namespace ks::wb;
using ks::ByteReader;

namespace {

// A small installation is built once for the whole suite from seed 7 under a fresh temporary
// folder, and every test reads its files from there; nothing in the tests writes to them.
class InstallationTest : public ::testing::Test {
protected:
    // The build runs once before the first test, so a failure here can only be printed; each test
    // then stops in SetUp instead.
    static void SetUpTestSuite() {
        // Allocated here and deleted in TearDownTestSuite; path() and the tests read it in
        // between.
        dir_ = new std::string(wbtest::makeTempDir("files"));
        BuildOptions o;
        o.installDir = *dir_ + "/install";
        o.small = true;
        o.seed = 7;
        BuildReport report;
        std::string error;
        built_ = buildInstallation(o, report, error);
        if (!built_) std::fprintf(stderr, "build failed: %s\n", error.c_str());
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The error_code overload reports failure through ec instead of throwing, so cleanup never
        // aborts the run.
        std::filesystem::remove_all(*dir_, ec);
        delete dir_;
    }
    // Stops every test at once when the build failed, so no test goes on to read files that may
    // not exist.
    void SetUp() override { ASSERT_TRUE(built_); }
    static std::string path(const std::string& name) { return *dir_ + "/install/" + name; }
    static std::vector<uint8_t> file(const std::string& name) { return wbtest::readBytes(path(name)); }

    static std::string* dir_;
    static bool built_;
};
std::string* InstallationTest::dir_ = nullptr;
bool InstallationTest::built_ = false;

// One 12-byte index entry: offset and length into the matching data file, then a 32-bit extra
// word. The tests treat a negative offset as "absent".
struct Record {
    int32_t offset, length;
    uint32_t extra;
};
// Record n starts at byte n * 12; for example, record 3 is read from bytes 36 to 47. Reading past
// the end of idx makes the reader fail, and the test then fails, naming n.
Record indexRecord(const std::vector<uint8_t>& idx, int n) {
    ByteReader r(idx);
    r.seek(size_t(n) * 12);
    Record rec{r.i32le(), r.i32le(), r.u32le()};
    EXPECT_TRUE(r.ok()) << "record " << n;
    return rec;
}

// Each sound id's record must hold a 40-byte header and then 16-bit little-endian samples. The
// samples must have a loud enough peak, stay under a ceiling, and differ byte for byte from every
// other listed sound.
TEST_F(InstallationTest, EverySoundPlayedIsARealWaveformOfItsOwn) {
    namespace S = sounds;
    std::vector<int> ids = {S::kAmbientMeadow, S::kAmbientWind, S::kLidClose, S::kLidOpen, S::kDrawerClose,
                            S::kDrawerOpen, S::kPackOpen, S::kBoxOpen, S::kRefused, S::kGoldDrop, S::kPackClose,
                            S::kBow, S::kDeath, S::kWarOn, S::kWarOff, S::kPawStep, S::kHoofStep1, S::kHoofStep2,
                            S::kStep1, S::kStep2};
    // The hurt sounds form two runs of kHurtSounds ids each, one starting at kHurtOddFirst and the
    // other at kHurtEvenFirst.
    for (int i = 0; i < S::kHurtSounds; ++i) ids.push_back(S::kHurtOddFirst + i), ids.push_back(S::kHurtEvenFirst + i);
    auto idx = file("soundidx.kdt");
    auto data = file("sound.kdt");
    std::map<std::vector<uint8_t>, int> seen;
    for (int id : ids) {
        SCOPED_TRACE(id);
        Record r = indexRecord(idx, id);
        ASSERT_GE(r.offset, 0);
        ASSERT_GT(r.length, 40 + 2 * 1000);             // at least 45 ms
        ASSERT_LE(r.length, 40 + 2 * 22050 * 5);        // short
        ASSERT_LE(size_t(r.offset) + size_t(r.length), data.size());
        // Drops the 40-byte header, so that only the sample bytes are compared and scanned.
        std::vector<uint8_t> samples(data.begin() + r.offset + 40, data.begin() + r.offset + r.length);
        int peak = 0;
        // Each sample is its low byte plus its high byte shifted left by 8, cast to int16_t to
        // recover the sign; k + 1 < size ignores a trailing odd byte.
        for (size_t k = 0; k + 1 < samples.size(); k += 2)
            peak = std::max(peak, std::abs(int(int16_t(uint16_t(samples[k] | (samples[k + 1] << 8))))));
        EXPECT_GT(peak, 3000);
        EXPECT_LE(peak, 20000);  // headroom when several play at once
        // emplace fails when an earlier id stored the same bytes, and seen[samples] then names
        // that earlier id.
        EXPECT_TRUE(seen.emplace(samples, id).second) << "the same as sound " << seen[samples];
    }
}

TEST_F(InstallationTest, TileDataHasItsFixedSizeAndEntryPositions) {
    auto td = file("tiledata.kdt");
    // 512 land blocks of 836 bytes (a 4-byte stamp plus 32 × 26) and 512 static blocks of 1188
    // bytes (4 + 32 × 37): 428,032 + 608,256 = 1,036,288.
    ASSERT_EQ(td.size(), 1036288u);
    // Land graphic g: block g / 32 at 836 each, entry g % 32 of 26 bytes after the stamp.
    auto land = [&](int g) { return size_t(g / 32) * 836 + 4 + size_t(g % 32) * 26; };
    size_t grass = land(tiles::kLandGrass);
    // In a land entry, the 32-bit flags are at +0, a 16-bit value at +4 and the NUL-terminated
    // name at +6.
    EXPECT_EQ(ByteReader(td.data() + grass + 4, 2).u16le(), 1u);  // textured
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(td.data() + grass + 6)), "grass");
    size_t water = land(tiles::kLandWater);
    EXPECT_TRUE(ByteReader(td.data() + water, 4).u32le() & tiles::kImpassable);
    // Static graphic g: 428,032 + 1188 (g / 32) + 4 + 37 (g % 32).
    auto stat = [&](int g) { return 428032 + size_t(g / 32) * 1188 + 4 + size_t(g % 32) * 37; };
    // 428,032 + 511 × 1188 + 4 + 31 × 37 = 1,036,251, and this last entry's 37 bytes end exactly
    // at the file size.
    EXPECT_EQ(stat(0x3FFF), 1036251u);
    size_t lamp = stat(tiles::kLampPost);
    uint32_t flags = ByteReader(td.data() + lamp, 4).u32le();
    EXPECT_TRUE(flags & tiles::kLightSource);
    EXPECT_EQ(td[lamp + 5], tiles::kLightLarge);  // quality: light index
    EXPECT_EQ(td[lamp + 16], 20);                 // height
    size_t shirt = stat(tiles::kShirt);
    EXPECT_TRUE(ByteReader(td.data() + shirt, 4).u32le() & tiles::kWearable);
    EXPECT_EQ(td[shirt + 5], tiles::kLayerShirt);
    EXPECT_EQ(ByteReader(td.data() + shirt + 10, 2).u16le(), 434u);  // animation body
    // A static entry's name starts at +17 and is read up to its NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(td.data() + stat(tiles::kGold) + 17)), "gold coin%s%");
}

TEST_F(InstallationTest, MapBlocksRunDownTheColumns) {
    auto map = file("map0.kdt");
    // 768 columns of 512 blocks, each a 4-byte header followed by 64 cells of 3 bytes (a 16-bit
    // graphic and a signed 8-bit height).
    ASSERT_EQ(map.size(), size_t(768) * 512 * 196);
    auto cell = [&](int x, int y) {
        // Blocks run down the columns and cells run across the rows of a block; for example, (10,
        // 20) is block 1 × 512 + 2 = 514, cell 4 × 8 + 2 = 34, at byte 514 × 196 + 4 + 102.
        size_t b = size_t(x / 8) * 512 + size_t(y / 8), c = size_t((y % 8) * 8 + x % 8);
        ByteReader r(map.data() + b * 196 + 4 + 3 * c, 3);
        uint16_t g = r.u16le();
        int8_t z = r.i8();
        return std::pair<uint16_t, int8_t>(g, z);
    };
    auto start = cell(layout::kStartX, layout::kStartY);
    EXPECT_GE(start.first, tiles::kLandCobble);
    EXPECT_LT(start.first, tiles::kLandCobble + tiles::kLandVariants);
    EXPECT_EQ(start.second, layout::kStartZ);
    auto pond = cell(layout::kPondX, layout::kPondY);
    EXPECT_GE(pond.first, tiles::kLandWater);
    EXPECT_LT(pond.first, tiles::kLandWater + tiles::kLandVariants);
    // The hill rises: its top is higher than its foot, so the land has slopes.
    EXPECT_GT(cell(layout::kHillX, layout::kHillY).second, cell(layout::kHillX + 8, layout::kHillY).second);
    // The last cell of the main world, block 327,679 cell 63, is land art that exists.
    auto last = cell(5119, 4095);
    EXPECT_EQ(size_t(639) * 512 + 511, 327679u);
    auto art = file("artidx.kdt");
    // A land graphic is its own art index record number; static art sits 0x4000 records later, as
    // the static checks below use.
    EXPECT_GE(indexRecord(art, last.first).offset, 0);
}

TEST_F(InstallationTest, EveryLandGraphicOfTheMapHasArtAndEveryStaticHasTileData) {
    auto map = file("map0.kdt");
    auto art = file("artidx.kdt");
    auto td = file("tiledata.kdt");
    std::map<uint16_t, bool> seen;
    // The step is a whole number of 196-byte blocks, so b always lands on a block start and every
    // 97th block is sampled.
    for (size_t b = 0; b < map.size(); b += 196 * 97)  // a spread of blocks
        for (int c = 0; c < 64; ++c) seen[uint16_t(map[b + 4 + 3 * c] | map[b + 5 + 3 * c] << 8)] = true;
    // Land 0 is always checked, even when no sampled cell uses it.
    seen[0] = true;
    for (auto& [g, _] : seen) EXPECT_GE(indexRecord(art, g).offset, 0) << "land " << g;

    auto idx = file("staidx0.kdt");
    auto st = file("statics0.kdt");
    ASSERT_EQ(idx.size(), size_t(768) * 512 * 12);  // 96 whole units of 4096 records
    // The house's first corner block, indexed in the same column order as the map: x block × 512 +
    // y block.
    int blockX = layout::kHouseX0 / 8, blockY = layout::kHouseY0 / 8;
    Record house = indexRecord(idx, blockX * 512 + blockY);
    ASSERT_GE(house.offset, 0);
    // A statics record is 7 bytes: a 16-bit graphic, x and y within the block, and two more bytes
    // this test does not read.
    ASSERT_EQ(house.length % 7, 0);
    ASSERT_LE(size_t(house.offset) + size_t(house.length), st.size());
    bool wall = false;
    for (int i = 0; i < house.length / 7; ++i) {
        ByteReader r(st.data() + house.offset + 7 * i, 7);
        uint16_t g = r.u16le();
        int x = r.u8(), y = r.u8();
        EXPECT_LT(x, 8);
        EXPECT_LT(y, 8);
        EXPECT_GE(indexRecord(art, 0x4000 + g).offset, 0) << "static " << g;
        // The same static tile-data position as the stat lambda above; an empty name (first byte
        // 0) marks an unfilled entry.
        size_t e = 428032 + size_t(g / 32) * 1188 + 4 + size_t(g % 32) * 37;
        EXPECT_NE(td[e + 17], 0) << "static " << g << " has no tile data";
        // At least one west wall must stand on the house's west edge column.
        if (g == tiles::kStoneWallWest && blockX * 8 + x == layout::kHouseX0) wall = true;
    }
    EXPECT_TRUE(wall);
}

TEST_F(InstallationTest, IndexFilesArePaddedToWholeUnitsAndPointInsideTheirData) {
    // unit is the record count an index is padded to a multiple of; minRecords is the fewest
    // records it may hold.
    struct F { const char* idx; const char* data; int unit; size_t minRecords; };
    const F files[] = {{"artidx.kdt", "art.kdt", 4096, 65536},     {"gumpidx.kdt", "gumpart.kdt", 4096, 65536},
                       {"anim.idx", "anim.kdt", 4096, 35000 + 600 * 175}, {"soundidx.kdt", "sound.kdt", 4096, 573},
                       {"texidx.kdt", "texmaps.kdt", 4096, 4096},  {"multi.idx", "multi.kdt", 4096, 2},
                       {"skills.idx", "skills.kdt", 256, 50},      {"staidx0.kdt", "statics0.kdt", 4096, 393216}};
    for (const F& f : files) {
        SCOPED_TRACE(f.idx);
        auto idx = file(f.idx);
        auto data = file(f.data);
        // For example, with a unit of 4096 an index must be a multiple of 49,152 bytes, so 4097
        // records would fail.
        ASSERT_EQ(idx.size() % (size_t(f.unit) * 12), 0u);
        ASSERT_GE(idx.size() / 12, f.minRecords);
        int present = 0;
        for (size_t n = 0; n < idx.size() / 12; ++n) {
            Record r = indexRecord(idx, int(n));
            if (r.offset < 0) {
                // Absent records use exactly -1, not just any negative offset.
                EXPECT_EQ(r.offset, -1);
                continue;
            }
            ++present;
            ASSERT_LE(size_t(r.offset) + size_t(r.length), data.size()) << "record " << n;
        }
        EXPECT_GT(present, 0);
    }
    // Art and gump indexes hold exactly 65,536 records, not merely a multiple of the unit.
    EXPECT_EQ(file("artidx.kdt").size(), 65536u * 12);
    EXPECT_EQ(file("gumpidx.kdt").size(), 65536u * 12);
}

TEST_F(InstallationTest, ArtRecordsHaveTheirFormats) {
    auto idx = file("artidx.kdt");
    auto art = file("art.kdt");
    EXPECT_EQ(indexRecord(idx, 0).length, 2024);  // land 0 is always there
    for (int n : {0x4000 + tiles::kStoneWallWest, 0x4000 + tiles::kCursorFirst, 0x4000 + tiles::kGold}) {
        Record r = indexRecord(idx, n);
        ASSERT_GE(r.offset, 0);
        ByteReader h(art.data() + r.offset, size_t(r.length));
        // A static art record is a 32-bit run-data size, a width and a height, one 16-bit row
        // start per row, and then the run data. For example, a height of 10 with 100 bytes of runs
        // gives a length of 8 + 20 + 100 = 128.
        uint32_t dataSize = h.u32le();
        uint16_t w = h.u16le(), hgt = h.u16le();
        EXPECT_EQ(size_t(r.length), dataSize + 2u * hgt + 8) << n;
        EXPECT_GT(w, 0);
    }
    // Cursor hotspot marks: row 0's first run ends in pure green.
    Record cur = indexRecord(idx, 0x4000 + tiles::kCursorFirst);
    ByteReader r(art.data() + cur.offset, size_t(cur.length));
    // Skips the run-data size and the width; only the height is needed to step over the row table.
    r.u32le();
    r.u16le();
    uint16_t h = r.u16le();
    r.skip(size_t(h) * 2);  // row starts: row 0 starts the run data
    // Each run is a skip count and a pixel count, followed by that many 16-bit pixels.
    uint16_t skip = r.u16le(), count = r.u16le();
    EXPECT_EQ(skip, 0);
    ASSERT_GT(count, 0);
    // Moves to the last pixel of row 0's first run.
    r.skip(size_t(count - 1) * 2);
    EXPECT_EQ(r.u16le(), 0x03E0);
}

TEST_F(InstallationTest, HuesHoldRampsMadeByTheClientsRule) {
    auto hues = file("hues.kdt");
    // 375 blocks of 708 bytes (a 4-byte header plus 8 entries of 88), which is 3000 entries.
    ASSERT_EQ(hues.size(), 265500u);
    // For example, entry 1001 is block 125, slot 1: 125 × 708 + 4 + 88 = 88,592.
    auto entry = [&](int i) { return hues.data() + size_t(i / 8) * 708 + 4 + size_t(i % 8) * 88; };
    // The first skin colour of skinhue.txt is entry 1001, a ramp from 0x0001.
    std::string skin = wbtest::readText(path("skinhue.txt"));
    int r = 0, g = 0, b = 0;
    // skinhue.txt begins with an "(r,g,b)" triple of 8-bit components.
    ASSERT_EQ(std::sscanf(skin.c_str(), "(%d,%d,%d)", &r, &g, &b), 3);
    const uint8_t* e = entry(1001);
    ByteReader er(e, 88);
    uint16_t shade[32];
    for (auto& s : shade) s = er.u16le();
    uint16_t start = er.u16le(), end = er.u16le();
    EXPECT_EQ(start, 1);
    // Each 8-bit component drops its low 3 bits and is packed as 5-5-5; (200, 150, 100), for
    // example, becomes 25 << 10 | 18 << 5 | 12.
    EXPECT_EQ(end, uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)));
    EXPECT_EQ(shade[0], 0x0001);
    // Shade 31: start + 31 (end - start) / 32 in 8-bit components, truncated.
    auto comp = [](int s, int t) { return int(s + 31 * double(t - s) / 32.0) / 8; };
    // The end's 5-bit components are widened back to 8 bits. The start 0x0001 is 0 red, 0 green
    // and 8 blue, hence comp(8, eb5).
    int er5 = (end >> 10 & 31) << 3, eg5 = (end >> 5 & 31) << 3, eb5 = (end & 31) << 3;
    EXPECT_EQ(shade[31], uint16_t(comp(0, er5) << 10 | comp(0, eg5) << 5 | comp(8, eb5)));
    for (int i = 1; i < 32; ++i) EXPECT_GE(shade[i] & 31, shade[i - 1] & 31);  // darkest first
    // The ghost hue (entry 946 for bodies) is a grey ramp.
    ByteReader gr(entry(946), 64);
    // Skipping 40 bytes lands on shade 20, in the middle of the ramp.
    gr.skip(40);
    uint16_t mid = gr.u16le();
    // Equal red, green and blue fields are what make the shade grey.
    EXPECT_EQ(mid >> 10 & 31, mid & 31);
    EXPECT_EQ(mid >> 5 & 31, mid & 31);
}

TEST_F(InstallationTest, FontsHoldTwentyFiveFontsOfTwoHundredTwentyFourGlyphs) {
    auto f = file("fonts.kdt");
    ByteReader r(f);
    for (int font = 0; font < 25; ++font) {
        SCOPED_TRACE(font);
        // Each font opens with a byte of 1, followed by 224 glyphs for characters 32 to 255.
        ASSERT_EQ(r.u8(), 1);
        for (int ch = 32; ch < 256; ++ch) {
            int w = r.u8(), h = r.u8(), descent = r.u8();
            ASSERT_TRUE(r.ok());
            // Characters 127 to 159 have zero width and no pixel bytes, which is why they skip the
            // view.
            if (ch >= 127 && ch < 160) {
                EXPECT_EQ(w, 0);
                continue;
            }
            EXPECT_GT(w, 0) << ch;
            EXPECT_LE(descent, h);
            // The glyph's w × h 16-bit pixels; taking the view moves the reader past them.
            auto px = r.view(size_t(w) * h * 2);
            ASSERT_TRUE(r.ok());
            if (ch == 'A') {
                bool ink = false;
                for (size_t i = 0; i < px.size(); i += 2) ink |= (px[i] | px[i + 1]) != 0;
                EXPECT_TRUE(ink);
            }
        }
    }
    // No bytes may follow the 25th font.
    EXPECT_EQ(r.remaining(), 0u);
}

TEST_F(InstallationTest, GumpsNamedByTheWindowsExistWithTheirSizes) {
    auto idx = file("gumpidx.kdt");
    auto data = file("gumpart.kdt");
    Record screen = indexRecord(idx, 1415);
    ASSERT_GE(screen.offset, 0);
    // The extra word packs the width in its high 16 bits and the height in its low 16.
    EXPECT_EQ(screen.extra, uint32_t(640) << 16 | 480);
    // Rows expand to exactly the width.
    int w = int(screen.extra >> 16), h = int(screen.extra & 0xFFFF);
    // Checks every 37th row: rows 0, 37, … 444.
    for (int y = 0; y < h; y += 37) {
        ByteReader r(data.data() + screen.offset, size_t(screen.length));
        r.seek(size_t(y) * 4);
        // The data opens with one 32-bit entry per row, giving that row's start in 4-byte units.
        r.seek(size_t(r.u32le()) * 4);
        int x = 0;
        while (x < w && r.ok()) x += int(r.u32le() >> 16);
        EXPECT_EQ(x, w) << "row " << y;
    }
    for (int id : {7, 9, 10, 12, 13, 21, 35, 60, 1010, 1040, 1100, 1140, 2000, 2050, 2070, 5000, 5001, 5010,
                   5011, 5100, 5108, 5150, 50000 + 434, 60000 + 434})
        EXPECT_GE(indexRecord(idx, id).offset, 0) << "gump " << id;
    // The backpack's window holds its item area (44, 65)-(186, 159).
    Record pack = indexRecord(idx, 60);
    // The item area's right and bottom edges must fall inside the gump's width and height.
    EXPECT_GT(int(pack.extra >> 16), 186);
    EXPECT_GT(int(pack.extra & 0xFFFF), 159);
}

TEST_F(InstallationTest, PeopleWalkInAllFiveDirections) {
    auto idx = file("anim.idx");
    auto data = file("anim.kdt");
    for (int body : {400, 401})
        for (int action : {0, 4})
            for (int dir = 0; dir < 5; ++dir) {
                // Each person body takes 175 records, five stored directions per action. For
                // example, body 401, action 4, direction 2 is 35000 + 175 + 20 + 2 = 35197.
                int n = 35000 + (body - 400) * 175 + action * 5 + dir;
                Record rec = indexRecord(idx, n);
                ASSERT_GE(rec.offset, 0) << n;
                ByteReader r(data.data() + rec.offset, size_t(rec.length));
                // After 512 bytes come the 32-bit frame count and one 32-bit offset per frame;
                // each offset is measured from byte 512.
                r.skip(512);
                int32_t frames = r.i32le();
                // Action 0 (the walk, as recordFor(body, 0, 3) below also uses) has 10 frames;
                // action 4 has 3.
                EXPECT_EQ(frames, action == 0 ? 10 : 3);
                for (int f = 0; f < frames; ++f) {
                    ByteReader o(data.data() + rec.offset, size_t(rec.length));
                    o.seek(516 + size_t(f) * 4);
                    int32_t off = o.i32le();
                    ASSERT_GT(off, 0);
                    ByteReader fr(data.data() + rec.offset, size_t(rec.length));
                    ASSERT_TRUE(fr.seek(512 + size_t(off)));
                    // The frame header is read as 2 skipped bytes, a signed 16-bit centre height,
                    // then 4 more skipped bytes before the runs.
                    fr.skip(2);
                    int centreY = fr.i16le();
                    fr.skip(4);
                    int runs = 0, maxY = -1000;
                    for (;;) {
                        uint32_t hdr = fr.u32le();
                        ASSERT_TRUE(fr.ok());
                        // 0x7FFF7FFF ends the frame's run list.
                        if (hdr == 0x7FFF7FFF) break;
                        // Shifting left by 10 and then arithmetically right by 22 yields bits 12
                        // to 21 as a signed 10-bit row.
                        maxY = std::max(maxY, int(int32_t(hdr << 10) >> 22));
                        // The low 12 bits are the run's pixel count, one byte per pixel.
                        fr.skip(hdr & 0xFFF);
                        ++runs;
                    }
                    EXPECT_GT(runs, 10);
                    // The header's anchor height matches the lowest run, and
                    // the feet stand close to the anchor.
                    EXPECT_EQ(centreY, -(maxY + 1));
                    EXPECT_LE(std::abs(maxY), 8);  // a stride ahead at most
                }
            }
    // Creature bodies use their own tables: body 201 is in the 13-action range.
    EXPECT_GE(indexRecord(idx, 22000 + (201 - 200) * 65).offset, 0);
    // Body 1 of a table whose bodies take 110 records each.
    EXPECT_GE(indexRecord(idx, 1 * 110).offset, 0);
}

// Standing figures now and then play an idle action; a figure whose records
// lack it vanishes while it plays. Every figure drawn (people, creatures and
// the worn items' bodies) has both of its body's idle actions, long enough.
TEST_F(InstallationTest, EveryFigureHasTheIdleActionsItPlays) {
    auto idx = file("anim.idx");
    auto data = file("anim.kdt");
    auto present = [&](uint32_t record) {
        // Checks the record lies inside the index before reading it, so a body number beyond the
        // index counts as absent instead of failing indexRecord.
        return (size_t(record) + 1) * 12 <= idx.size() && indexRecord(idx, int(record)).offset >= 0;
    };
    int figures = 0;
    for (uint32_t body = 0; body < 1000; ++body) {
        auto walk = ks::recordFor(body, 0, 3);
        // A body counts as a drawn figure only if its action 0, facing 3 record exists.
        if (!walk || !present(walk->record)) continue;
        ++figures;
        for (int variant : {0, 1}) {
            ks::world::AnimationRequest a = ks::move::idleAnimation(uint16_t(body), variant);
            for (uint32_t facing = 0; facing < 8; ++facing) {
                // All eight facings must resolve, including those recordFor maps onto stored
                // directions.
                auto ref = ks::recordFor(body, a.action, facing);
                ASSERT_TRUE(ref && present(ref->record)) << "body " << body << " action " << a.action;
                Record rec = indexRecord(idx, int(ref->record));
                ByteReader r(data.data() + rec.offset, size_t(rec.length));
                r.skip(512);
                // The stored frame count must cover the frames the idle request plays.
                EXPECT_GE(r.i32le(), int32_t(a.frameCount)) << "body " << body << " action " << a.action;
            }
        }
    }
    EXPECT_GE(figures, 9);  // two people, five creatures, and worn items
}

// The cursor's hotspot search: the first run of row 0 holds pure green at the
// hotspot column, and the hotspot row is the first whose first run starts green.
TEST_F(InstallationTest, EveryCursorShapeHasAHotspotInsideIt) {
    auto idx = file("artidx.kdt");
    auto art = file("art.kdt");
    // Records 0x6053 to 0x6079 inclusive: 39 cursor shapes.
    for (int n = 0x6053; n <= 0x6079; ++n) {
        SCOPED_TRACE(n);
        Record rec = indexRecord(idx, n);
        ASSERT_GE(rec.offset, 0);
        ByteReader h(art.data() + rec.offset, size_t(rec.length));
        h.u32le();
        int w = h.u16le(), height = h.u16le();
        // Run data begins after the 8-byte header and the 2-byte-per-row table; row starts count
        // in 2-byte units from there.
        size_t runs = 8 + size_t(height) * 2;
        auto firstRun = [&](int row, std::vector<uint16_t>& px) {
            ByteReader r(art.data() + rec.offset, size_t(rec.length));
            r.seek(8 + size_t(row) * 2);
            r.seek(runs + size_t(r.u16le()) * 2);
            int skip = r.u16le(), count = r.u16le();
            px.clear();
            for (int i = 0; i < count; ++i) px.push_back(r.u16le());
            EXPECT_TRUE(r.ok());
            return skip;
        };
        std::vector<uint16_t> px;
        firstRun(0, px);
        int hx = -1;
        for (size_t i = 0; i < px.size(); ++i)
            if (px[i] == 0x03E0) hx = int(i);
        int hy = -1;
        for (int y = 0; y < height && hy < 0; ++y)
            if (firstRun(y, px) == 0 && !px.empty() && px[0] == 0x03E0) hy = y;
        // Row 0 and column 0 hold the marks, so the hotspot must lie strictly past them and inside
        // the shape.
        EXPECT_GE(hx, 1);
        EXPECT_LT(hx, w);
        EXPECT_GE(hy, 1);
        EXPECT_LT(hy, height);
    }
}

// What the tile data promises exists: every worn item's animation and
// paperdoll picture, every multi component's art and tile data.
TEST_F(InstallationTest, TileDataReferencesResolve) {
    auto td = file("tiledata.kdt");
    auto animIdx = file("anim.idx");
    auto gumpIdx = file("gumpidx.kdt");
    auto artIdx = file("artidx.kdt");
    int wearables = 0;
    for (int g = 0; g < 0x4000; ++g) {
        size_t e = 428032 + size_t(g / 32) * 1188 + 4 + size_t(g % 32) * 37;
        uint32_t flags = ByteReader(td.data() + e, 4).u32le();
        // Any static entry with a name must have art, wearable or not.
        if (td[e + 17] != 0) {
            EXPECT_GE(indexRecord(artIdx, 0x4000 + g).offset, 0) << "static " << g;
        }
        if (!(flags & tiles::kWearable)) continue;
        ++wearables;
        int anim = ByteReader(td.data() + e + 10, 2).u16le();
        // Worn items' bodies are person bodies, numbered from 400 like the walk records.
        ASSERT_GE(anim, 400) << g;
        for (int dir = 0; dir < 5; ++dir)  // standing, every stored direction
            EXPECT_GE(indexRecord(animIdx, 35000 + (anim - 400) * 175 + 4 * 5 + dir).offset, 0) << g;
        // Each wearable's paperdoll picture is gump 50000 plus its animation body.
        EXPECT_GE(indexRecord(gumpIdx, 50000 + anim).offset, 0) << g;
    }
    EXPECT_GT(wearables, 10);

    auto mIdx = file("multi.idx");
    auto multi = file("multi.kdt");
    for (int n : {tiles::kHouseMulti, tiles::kTentMulti}) {
        Record rec = indexRecord(mIdx, n);
        ASSERT_GE(rec.offset, 0);
        ASSERT_EQ(rec.length % 12, 0);
        ByteReader r(multi.data() + rec.offset, size_t(rec.length));
        // A multi component is 12 bytes: a graphic, signed dx and dy, a 16-bit value that is
        // skipped, and a 32-bit flag that must be 1.
        while (r.remaining() >= 12) {
            uint16_t g = r.u16le();
            int dx = r.i16le(), dy = r.i16le();
            r.i16le();
            EXPECT_EQ(r.u32le(), 1u);
            EXPECT_LE(std::max(std::abs(dx), std::abs(dy)), 4);
            EXPECT_GE(indexRecord(artIdx, 0x4000 + g).offset, 0) << "multi part " << g;
        }
    }
}

TEST_F(InstallationTest, SettingsAreThoseOfAMaximumInstall) {
    std::string cfg = wbtest::readText(path("ks.cfg"));
    std::string dir = *dir_ + "/install";
    EXPECT_NE(cfg.find("HdUsage=max\r\n"), std::string::npos);
    EXPECT_NE(cfg.find("CdRomDataPath=" + dir + "\r\n"), std::string::npos);
    for (size_t i = 0; i < cfg.size(); ++i)
        if (cfg[i] == '\n') {
            // Every line end must be CRLF.
            EXPECT_EQ(cfg[i - 1], '\r');
        }
    struct stat st;
    ASSERT_EQ(stat(path("ks.cfg").c_str(), &st), 0);
    // Only the owner may read or write the settings.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(wbtest::readText(path("login.cfg")), "LoginServer=127.0.0.1,2593\r\n");
    // chardata.kdt is exactly 20 bytes.
    EXPECT_EQ(file("chardata.kdt").size(), 20u);
}

TEST_F(InstallationTest, MacrosNameKeysOfTheKeyNameList) {
    std::vector<std::string> keys;
    std::stringstream names(wbtest::readText(path("keynames.txt")));
    for (std::string l; std::getline(names, l);) keys.push_back(l);
    // keynames.txt holds one key name per line, 89 of them.
    ASSERT_EQ(keys.size(), 89u);
    std::stringstream macros(wbtest::readText(path("macros.txt")));
    bool expectKey = true;
    int count = 0;
    for (std::string l; std::getline(macros, l);) {
        // A line starting with '#' opens a macro; only the next non-'#' line is checked, with its
        // key name taken up to the first space.
        if (l.rfind("#", 0) == 0) {
            expectKey = true;
            continue;
        }
        if (!expectKey) continue;
        std::string key = l.substr(0, l.find(' '));
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
        expectKey = false;
        ++count;
    }
    EXPECT_GT(count, 0);
    // ignore.lst is written, but left empty.
    EXPECT_EQ(file("ignore.lst").size(), 0u);
}

TEST_F(InstallationTest, TheSameSeedWritesTheSameBytes) {
    std::string again = wbtest::makeTempDir("again");
    BuildOptions o;
    // This build writes straight into the new folder, not into an install subfolder; file names
    // are compared relative to each folder.
    o.installDir = again;
    o.small = true;
    o.seed = 7;
    BuildReport report;
    std::string error;
    ASSERT_TRUE(buildInstallation(o, report, error)) << error;
    int compared = 0;
    for (auto& entry : std::filesystem::directory_iterator(again)) {
        std::string name = entry.path().filename().string();
        if (name == "ks.cfg") continue;  // names its own directory
        // Every file in the fresh folder must match the suite's build byte for byte.
        EXPECT_TRUE(file(name) == wbtest::readBytes(entry.path().string())) << name;
        ++compared;
    }
    EXPECT_GT(compared, 40);
    std::error_code ec;
    std::filesystem::remove_all(again, ec);
}

}  // namespace
