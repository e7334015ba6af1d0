/*
 * Tests the animation readers. It checks how a body, action and facing map to a record number and
 * mirror flag. It checks how frames built by animRecord parse, draw, mirror, shadow, take a hue
 * and hit-test. It checks how malformed records are refused or cut. It checks how the animdata and
 * animinfo tables load, step per tick and fall back to defaults when a file is missing or short.
 */
#include <gtest/gtest.h>

#include "art_fixture.h"
#include "data/anim.h"
#include "fixture.h"

namespace ks {
namespace {

// Facing 0 uses facing 6's record mirrored, and facing 2 uses facing 4's. The last case spells its
// number out: 199 bodies past 200 at 65 records each, action 12 at 5 records each, and 3 for
// facing 6. The last action differs by body: action 22 is too far for body 5, 13 for body 200, 35
// for body 400.
TEST(AnimNumbering, RecordsAndMirroring) {
    struct Case {
        uint32_t body, action, facing;
        AnimRecordRef want;
    } cases[] = {
        {400, 0, 3, {35000, false}}, {400, 0, 0, {35003, true}}, {200, 2, 7, {22014, false}},
        {5, 1, 5, {557, false}},     {0, 0, 2, {1, true}},        {0, 0, 4, {1, false}},
        {399, 12, 6, {22000 + 199 * 65 + 60 + 3, false}},
    };
    for (const Case& k : cases) EXPECT_EQ(recordFor(k.body, k.action, k.facing), k.want) << k.body << " " << k.action;
    EXPECT_FALSE(recordFor(5, 22, 0).has_value());
    EXPECT_FALSE(recordFor(200, 13, 0).has_value());
    EXPECT_TRUE(recordFor(400, 34, 0).has_value());
    EXPECT_FALSE(recordFor(400, 35, 0).has_value());
}

// Positions stored in 10 bits must come back sign-extended: -1 and -2, not 1023 and 1022.
TEST(AnimFrames, RunHeadersCarrySignedPositions) {
    test::AnimFrameShape f{0, 0, 5, 1, {{-1, 0, {1, 2, 3, 4, 5}}, {3, -2, {9}}}};
    std::vector<uint8_t> bytes = test::animRecord({}, {f});
    EXPECT_EQ(test::animRunHeader(-1, 0, 5), 0xFFC00005u);
    AnimRecord rec;
    ASSERT_TRUE(rec.parse(bytes));
    auto frame = rec.frame(0);
    ASSERT_TRUE(frame);
    std::vector<std::tuple<int, int, int>> runs;
    frame->forEachRun([&](const AnimRun& r) { runs.emplace_back(r.x, r.y, r.length); });
    EXPECT_EQ(runs, (std::vector<std::tuple<int, int, int>>{{-1, 0, 5}, {3, -2, 1}}));
}

// With the anchor at (5,5), the run at (1,-2) lands in row 3, columns 6 to 8, and the run at
// (0,-1) in row 4, column 5. Palette index 1 becomes 0x0101.
TEST(AnimFrames, DrawThroughThePaletteMirroredAndShadowed) {
    test::AnimFrameShape f{0, 0, 3, 3, {{1, -2, {1, 2, 3}}, {0, -1, {1}}}};
    std::vector<uint8_t> bytes = test::animRecord({0, 0x0101, 0x0202, 0x0303}, {f});
    AnimRecord rec;
    ASSERT_TRUE(rec.parse(bytes));
    auto frame = rec.frame(0);
    ASSERT_TRUE(frame);
    std::vector<Pixel> px(10 * 10, 0);
    Surface s = Surface::of(px.data(), 10, 10);
    PixelWriter copy{PixelOp::TransparentCopy, nullptr, false};
    drawAnimFrame(s, copy, rec, *frame, s.bounds(), 5, 5, false);
    EXPECT_EQ(px[3 * 10 + 6], 0x0101);
    EXPECT_EQ(px[3 * 10 + 8], 0x0303);
    EXPECT_EQ(px[4 * 10 + 5], 0x0101);

    std::fill(px.begin(), px.end(), 0);
    drawAnimFrame(s, copy, rec, *frame, s.bounds(), 5, 5, true);
    // Mirrored: ax - x - length = 5 - 1 - 3 = 1, read backwards.
    EXPECT_EQ(px[3 * 10 + 1], 0x0303);
    EXPECT_EQ(px[3 * 10 + 3], 0x0101);
    EXPECT_EQ(px[4 * 10 + 4], 0x0101);

    std::fill(px.begin(), px.end(), 0);
    // The clip spans only column 2, the middle of the mirrored run, which is palette index 2. The
    // other 99 pixels stay zero.
    drawAnimFrame(s, copy, rec, *frame, ClipRect{2, 0, 3, 10}, 5, 5, true);  // one column of the mirrored run
    EXPECT_EQ(px[3 * 10 + 2], 0x0202);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0), 99);

    std::fill(px.begin(), px.end(), 0x7FFF);
    drawAnimShadow(s, *frame, s.bounds(), 5, 5, false);
    // Only the run at y = -2: row 5 + (-1) = 4, from column 5 + 1 + 1 = 7.
    for (int x : {7, 8, 9}) EXPECT_EQ(px[4 * 10 + x], (0x7FFF >> 1) & 0x3DEF);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0x7FFF), 97);

    // (7,3) lies in the first run, which covers columns 6 to 8, and (9,3) lies past it. Mirrored,
    // that run starts at column 1.
    EXPECT_TRUE(frame->coversPoint(5, 5, false, 7, 3));
    EXPECT_FALSE(frame->coversPoint(5, 5, false, 9, 3));
    EXPECT_TRUE(frame->coversPoint(5, 5, true, 1, 3));
}

// 0x4210 has all three 5-bit channels at 16, and through the hue it becomes hue[16]. 0x7C00, with
// unequal channels, is drawn unchanged.
TEST(AnimFrames, HuedFramesUseTheShadeOfThePaletteColour) {
    test::AnimFrameShape f{0, 0, 1, 1, {{0, 0, {1, 2}}}};
    std::vector<uint8_t> bytes = test::animRecord({0, 0x4210, 0x7C00}, {f});
    AnimRecord rec;
    ASSERT_TRUE(rec.parse(bytes));
    std::array<uint16_t, 32> hue{};
    hue[16] = 0x1234;
    std::vector<Pixel> px(4, 0);
    Surface s = Surface::of(px.data(), 4, 1);
    drawAnimFrame(s, PixelWriter{PixelOp::TransparentPartialHue, hue.data(), false}, rec, *rec.frame(0), s.bounds(), 0,
                  0, false);
    EXPECT_EQ(px[0], 0x1234);
    EXPECT_EQ(px[1], 0x7C00);
}

TEST(AnimFrames, MalformedRecordsAreRefusedOrCut) {
    test::AnimFrameShape f{0, 0, 1, 1, {{0, 0, {1, 1, 1}}}};
    test::AnimFrameShape none;
    none.empty = true;
    // The record holds the palette, the count at 512 to 515 and two offsets at 516 to 523. Frame 0
    // sits at offset 12, and frame 1 has offset 0.
    std::vector<uint8_t> good = test::animRecord({0, 5}, {f, none});
    AnimRecord rec;
    ASSERT_TRUE(rec.parse(good));
    EXPECT_EQ(rec.frameCount(), 2);
    EXPECT_FALSE(rec.frame(1).has_value());  // offset 0
    EXPECT_FALSE(rec.frame(2).has_value());
    EXPECT_FALSE(rec.frame(-1).has_value());

    std::vector<uint8_t> countPast = good;
    // Changes the count from 2 to 255, far more offsets than the record's bytes hold.
    countPast[512] = 0xFF;  // frame count far past the record
    EXPECT_FALSE(AnimRecord().parse(countPast));
    std::vector<uint8_t> negative = good;
    // Setting the count's top byte makes it negative as a signed 32-bit number.
    negative[515] = 0x80;
    EXPECT_FALSE(AnimRecord().parse(negative));
    // 515 bytes end inside the count field.
    EXPECT_FALSE(AnimRecord().parse(std::span(good).first(515)));

    std::vector<uint8_t> offsetPast = good;
    // Offset 12 becomes 0x7F0C, 32524. The record still parses, but that frame cannot be read.
    offsetPast[516 + 1] = 0x7F;  // frame 0 offset beyond the record
    ASSERT_TRUE(rec.parse(offsetPast));
    EXPECT_FALSE(rec.frame(0).has_value());

    // Cut inside the run's pixels: the run is cut at the record's end.
    std::vector<uint8_t> cut(good.begin(), good.end() - 4 - 2);
    ASSERT_TRUE(rec.parse(cut));
    auto frame = rec.frame(0);
    ASSERT_TRUE(frame);
    int pixels = 0;
    frame->forEachRun([&](const AnimRun& r) { pixels += r.length; });
    EXPECT_EQ(pixels, 1);
    std::vector<Pixel> px(4, 0);
    Surface s = Surface::of(px.data(), 4, 1);
    drawAnimFrame(s, PixelWriter{}, rec, *frame, s.bounds(), 0, 0, false);
    EXPECT_EQ(px[0], 5);
    EXPECT_EQ(px[1], 0);
}

// Without a file, every entry keeps the default interval 8 and frame count 0.
TEST(AnimData, MissingFileAndStepping) {
    AnimDataTable t;
    EXPECT_FALSE(t.loadAnimData("/nonexistent/animdata.kdt"));
    EXPECT_EQ(t.entry(7).interval, 8);
    t.beginTick();
    EXPECT_FALSE(t.step(7).has_value());  // (0 + 1) % 8 != 0
    for (int i = 0; i < 7; ++i) t.beginTick();
    EXPECT_EQ(t.step(7), int8_t{0});  // frame count 0: always frame 0
}

TEST(AnimData, FileEntriesAdvanceOncePerTickWithinTheirOffsets) {
    std::vector<uint8_t> file(size_t(kAnimDataBlockCount) * kAnimDataBlockSize, 0);
    // A block is a 4-byte stamp followed by 8 entries. Entry 10 is block 1, entry 2. Within an
    // entry, bytes 0 to 63 are frame offsets, and 64 to 67 are the current frame, count, interval
    // and start delay.
    auto entryAt = [&](uint32_t g) { return (g / 8) * kAnimDataBlockSize + 4 + (g % 8) * kAnimDataEntrySize; };
    size_t e = entryAt(10);
    for (int i = 0; i < 64; ++i) file[e + i] = static_cast<uint8_t>(i + 1);
    file[e + 65] = 3;  // frame count
    file[e + 66] = 3;  // interval
    file[e + 67] = 1;  // start delay
    size_t big = entryAt(11);
    for (int i = 0; i < 64; ++i) file[big + i] = static_cast<uint8_t>(i);
    file[big + 64] = 200;  // current frame past the offsets
    file[big + 65] = 255;  // frame count past the offsets
    file[big + 66] = 1;
    file[(10 / 8) * kAnimDataBlockSize] = 0x33;  // stamp of block 1
    test::TempDir dir;
    test::writeFile(dir.file("animdata.kdt"), file);
    AnimDataTable t;
    ASSERT_TRUE(t.loadAnimData(dir.file("animdata.kdt")));
    EXPECT_EQ(t.blockStamp(1), 0x33);

    std::vector<uint32_t> due;
    std::vector<int> offsets;
    for (uint32_t tick = 1; tick <= 9; ++tick) {
        t.beginTick();
        auto a = t.step(10);
        // Two steps in one tick must give the same answer, so the frame moves once per tick, not
        // once per call.
        auto b = t.step(10);  // a second object with the same graphic
        if (a) {
            due.push_back(tick);
            offsets.push_back(*a);
            EXPECT_EQ(a, b);
        }
    }
    EXPECT_EQ(due, (std::vector<uint32_t>{2, 5, 8}));  // T + 1 divisible by 3
    // The offsets table holds i + 1, so 2, 3, 1 are slots 1, 2 and 0: the entry steps through its
    // 3 frames and wraps.
    EXPECT_EQ(offsets, (std::vector<int>{2, 3, 1}));
    // Entry 11's current frame and count both point past the 64 offsets, yet every step must stay
    // below 64.
    for (int i = 0; i < 300; ++i) {
        t.beginTick();
        auto o = t.step(11);
        ASSERT_TRUE(o);
        ASSERT_LT(*o, 64);
    }
    std::array<uint8_t, 8 * kAnimDataEntrySize> block{};
    block[66] = 0;  // entry 16: not animated
    // Replaces block 2, entries 16 to 23, with stamp 77. Block index 2048 is refused, and a fresh
    // load shows the new stamp and entry 16's interval 0.
    ASSERT_TRUE(t.replaceAnimDataBlock(dir.file("animdata.kdt"), 2, 77, block));
    EXPECT_FALSE(t.replaceAnimDataBlock(dir.file("animdata.kdt"), 2048, 77, block));
    AnimDataTable again;
    ASSERT_TRUE(again.loadAnimData(dir.file("animdata.kdt")));
    EXPECT_EQ(again.blockStamp(2), 77);
    EXPECT_EQ(again.entry(16).interval, 0);
}

// The file holds {walk, run} byte pairs per index. Index 2 has only its walk byte, so that index
// falls back to the defaults 4 and 2, as does any index past the end.
TEST(AnimInfoTest, SpeedsFromTheFileOrFourAndTwo) {
    AnimInfo missing;
    EXPECT_FALSE(missing.loadAnimInfo("/nonexistent/animinfo.kdt"));
    EXPECT_EQ(missing.walkFrames(3), 4);
    EXPECT_EQ(missing.runFrames(3), 2);
    test::TempDir dir;
    test::writeFile(dir.file("animinfo.kdt"), {9, 8, 7, 6, 5});
    AnimInfo info;
    ASSERT_TRUE(info.loadAnimInfo(dir.file("animinfo.kdt")));
    EXPECT_EQ(info.walkFrames(0), 9);
    EXPECT_EQ(info.runFrames(1), 6);
    EXPECT_EQ(info.walkFrames(2), 4);  // cut short
    EXPECT_EQ(info.walkFrames(1000), 4);
}

}  // namespace
}  // namespace ks
