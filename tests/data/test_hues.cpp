/*
 * Tests 15-bit colour handling and the hue table. Conversions between RGB, 555 and 565 come first.
 * The pixel operations that write a run of pixels follow, each with an optional 32-shade hue
 * table. Then the HueTable itself: lookups, loading the binary hue file, making it blank when it
 * is missing, building ramps from text colour files, and writing a replaced block back. The last
 * tests cover the HLS colour-space round trip and refusing to overwrite a hue file that cannot be
 * read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "data/colour.h"
#include "data/hues.h"
#include "data/pixel_ops.h"
#include "fixture.h"

namespace ks {
namespace {

// Shade i is 0x100 + i, so a result shows at once which of the 32 shades was picked.
HueEntry rampEntry() {
    HueEntry e;
    for (int i = 0; i < 32; ++i) e.colours[i] = static_cast<uint16_t>(0x100 + i);
    return e;
}

TEST(Colours, ConversionsAndWidening) {
    EXPECT_EQ(rgbTo555(255, 255, 255), 0x7FFF);
    // Blue 255 sits in the third byte of the packed 0x00BBGGRR value and lands in the low five
    // bits, 0x001F.
    EXPECT_EQ(rgbTo555(0x00FF0000u), 0x001F);  // packed 0x00BBGGRR: blue
    EXPECT_EQ(colour555ToRgb(0x7FFF), 0x00F8F8F8u);
    // Red, the top channel of 0x7C00, comes back in the low byte as 31 << 3 = 0xF8.
    EXPECT_EQ(colour555ToRgb(0x7C00), 0x000000F8u);
    // Green gets six bits with its low bit zero: 31<<11 | 31<<6 | 31 = 0xFFDF.
    EXPECT_EQ(widen565(0x7FFF), 0xFFDF);
    EXPECT_EQ(widen565(0x001F), 0x001F);
    EXPECT_EQ(widen565(0x03E0), 0x07C0);
    EXPECT_EQ(narrow565(0xFFDF), 0x7FFF);
}

TEST(PixelOps, ShadesAndBlends) {
    HueEntry e = rampEntry();
    HueShades h = e.colours.data();
    // 0x4210 holds 16 in bits 10–14, and that channel picks shade 16.
    EXPECT_EQ(shade(h, 0x4210), 0x100 + 16);
    EXPECT_EQ(partialShade(h, 0x7C00), 0x7C00);
    // Pure red 0x7C00 is left alone, while 0x0C63, with 3 in all three channels, takes shade 3.
    EXPECT_EQ(partialShade(h, 0x0C63), 0x100 + 3);
    // Bit 15 set: still one of the 32 shades.
    EXPECT_EQ(shade(h, 0xFC00), 0x100 + 31);
    EXPECT_EQ(blend(0x7FFF, 0x0000), 0x5AD7);
    // 0x7BDE is white with each channel's low bit cleared, so the shift halves every channel
    // without spilling into the next; bit 0 is then set.
    EXPECT_EQ(shadowOf(0x7FFF), (0x7BDE >> 1) | 1);
}

TEST(PixelOps, OperationsOverARun) {
    HueEntry e = rampEntry();
    const Pixel src[3] = {0x4210, 0, 0x7C00};
    struct Case {
        PixelOp op;
        bool withHue;
        std::array<Pixel, 3> want;
    };
    const Pixel d = 0x0421;
    // Source pixel 0 is the case that shows which operations treat zero as transparent; each row
    // gives the three pixels expected over dst = d.
    Case cases[] = {
        {PixelOp::Copy, false, {0x4210, 0, 0x7C00}},
        {PixelOp::TransparentCopy, false, {0x4210, d, 0x7C00}},
        {PixelOp::Hue, true, {0x110, 0x100, 0x11F}},
        {PixelOp::Hue, false, {0x4210, 0, 0x7C00}},  // no hue: a copy
        {PixelOp::TransparentPartialHue, true, {0x110, d, 0x7C00}},
        {PixelOp::Blend, false, {blend(0x4210, d), blend(0, d), blend(0x7C00, d)}},
        {PixelOp::FaintBlend, false, {blend(d, 0x4210), blend(d, 0), blend(d, 0x7C00)}},
        {PixelOp::TransparentHueBlend, true, {blend(0x110, d), d, blend(0x11F, d)}},
        {PixelOp::Shadow, false, {shadowOf(d), d, shadowOf(d)}},
    };
    for (const Case& k : cases) {
        Pixel dst[3] = {d, d, d};
        writePixels(PixelWriter{k.op, k.withHue ? e.colours.data() : nullptr, false}, dst, src, 3);
        EXPECT_EQ((std::array<Pixel, 3>{dst[0], dst[1], dst[2]}), k.want) << int(k.op);
    }
    Pixel mirrored[3] = {d, d, d};
    writePixelsReversed(PixelWriter{PixelOp::TransparentCopy, nullptr, false}, mirrored, src, 3);
    // The reversed writer reads the source from its end, and still skips the zero in the middle.
    EXPECT_EQ((std::array<Pixel, 3>{mirrored[0], mirrored[1], mirrored[2]}), (std::array<Pixel, 3>{0x7C00, d, 0x4210}));
}

TEST(PixelOps, Use565StoresWidenedAndBlendsInFiveFiveFive) {
    const Pixel src[2] = {0x7FFF, 0};
    Pixel dst[2] = {widen565(0x0421), widen565(0x0421)};
    writePixels(PixelWriter{PixelOp::TransparentBlend, nullptr, true}, dst, src, 2);
    // The 565 destination is blended in 555 and widened again, and the zero source pixel leaves
    // its target alone.
    EXPECT_EQ(dst[0], widen565(blend(0x7FFF, 0x0421)));
    EXPECT_EQ(dst[1], widen565(0x0421));
    Pixel copy[1] = {0};
    writePixels(PixelWriter{PixelOp::Copy, nullptr, true}, copy, src, 1);
    EXPECT_EQ(copy[0], 0xFFDF);
}

TEST(HueRamps, RampFromDarkToWhite) {
    HueEntry e;
    makeRamp(e, 0x0001, 0x7FFF, "ramp");
    EXPECT_EQ(e.colours[0], 0x0001);
    // The last shade is 0x7BDE, not the requested end, while tableEnd keeps 0x7FFF.
    EXPECT_EQ(e.colours[31], 0x7BDE);
    EXPECT_EQ(e.tableStart, 1);
    EXPECT_EQ(e.tableEnd, 0x7FFF);
    EXPECT_EQ(e.nameView(), "ramp");
}

TEST(HueTableTest, ItemHuesUseTheEntryBeforeBodiesTheEntryItself) {
    HueTable t;
    HueEntry e = rampEntry();
    t.setEntry(0, e);
    // An item hue n uses entry n − 1, but a body hue n uses entry n.
    EXPECT_EQ(t.itemShades(1), t.entry(0)->colours.data());
    EXPECT_EQ(t.bodyShades(1), t.entry(1)->colours.data());
    EXPECT_EQ(t.itemShades(0), nullptr);
    // The table holds entries 0..2999, so item 3001 and body 3000 are both past it, and item 0 has
    // no entry before it.
    EXPECT_EQ(t.itemShades(3001), nullptr);
    EXPECT_EQ(t.bodyShades(3000), nullptr);
    EXPECT_EQ(t.entry(3000), nullptr);
}

TEST(HueTableTest, FileReadZeroShadesOfARampBecomeOne) {
    test::TempDir dir;
    std::vector<uint8_t> file(kHueFileSize, 0);
    // Each block is a 4-byte stamp and eight 88-byte entries; byte 64 of an entry follows its 32
    // two-byte shades and sets tableStart.
    file[4 + 88 * 2 + 64] = 1;  // entry 2: tableStart 1, shades all 0
    file[4 + 88 * 3 + 2] = 5;   // entry 3: shade 1 = 5, no ramp
    // 708 × 374 is the stamp of block 374, and 375 blocks of 708 bytes make 265,500 bytes.
    file[708 * 374] = 0x42;     // stamp of the last block
    test::writeFile(dir.file("hues.kdt"), file);
    HueTable t;
    ASSERT_TRUE(t.loadHueFile(dir.file("hues.kdt")));
    // Entry 2 has a ramp start, so its zero shades read as 1; entry 3 has none and keeps its 0.
    EXPECT_EQ(t.entry(2)->colours[7], 1);
    EXPECT_EQ(t.entry(3)->colours[0], 0);
    EXPECT_EQ(t.entry(3)->colours[1], 5);
    EXPECT_EQ(t.blockStamp(374), 0x42);
}

TEST(HueTableTest, MissingFileIsCreatedBlank) {
    test::TempDir dir;
    HueTable t;
    ASSERT_TRUE(t.loadHueFile(dir.file("hues.kdt")));
    std::vector<uint8_t> made = test::readFile(dir.file("hues.kdt"));
    ASSERT_EQ(made.size(), 265500u);
    // Entry 0's name starts at 4 + 68, after the block stamp, the 64 bytes of shades and the table
    // start and end.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&made[4 + 68]), 11), "Blank Color");
    EXPECT_EQ(t.entry(2999)->nameView(), "Blank Color");
}

TEST(HueTableTest, TextFilesMakeRampsAndGroups) {
    test::TempDir dir;
    std::string skin = "(10,10,10)\n(0,0,0)\n(20,20,20)\n";
    test::writeFile(dir.file("skinhue.txt"), std::vector<uint8_t>(skin.begin(), skin.end()));
    std::string blues = "(0,0,255)\r\nnot a colour\n(0,0,0)\n(300,-4,8)\n";
    test::writeFile(dir.file("blues.txt"), std::vector<uint8_t>(blues.begin(), blues.end()));
    HueTable t;
    t.loadHues(dir.path());
    // Skin entries are named by entry number, starting at 1001.
    EXPECT_EQ(t.entry(1001)->nameView(), "SkinHue #1001");
    EXPECT_EQ(t.entry(1001)->tableEnd, rgbTo555(10, 10, 10));
    // In skinhue.txt a (0,0,0) line adds no entry, so (20,20,20) takes 1002 and 1003 stays blank.
    EXPECT_EQ(t.entry(1002)->tableEnd, rgbTo555(20, 20, 20));
    EXPECT_EQ(t.entry(1003)->nameView(), "Blank Color");
    EXPECT_EQ(t.skinGroups(), (std::vector<uint32_t>{0, 1}));
    // Other files are named by their position in the file. The line that is not a colour is
    // skipped, and a CRLF line end is still read.
    EXPECT_EQ(t.entry(1300)->nameView(), "Blues #0");
    EXPECT_EQ(t.entry(1300)->tableEnd, 0x001F);
    EXPECT_EQ(t.entry(1301)->tableEnd, 0);  // (0,0,0) makes an entry here
    // Out-of-range channels are clamped: (300, −4, 8) becomes (255, 0, 8).
    EXPECT_EQ(t.entry(1302)->tableEnd, rgbTo555(255, 0, 8));
}

TEST(HueTableTest, ReplacedBlocksReachTheFile) {
    test::TempDir dir;
    HueTable t;
    ASSERT_TRUE(t.loadHueFile(dir.file("hues.kdt")));
    std::array<HueEntry, 8> block{};
    makeRamp(block[3], 1, 0x7FFF, "new");
    // Block 374 is the last of 375, so 375 is refused; the file must take the new entry and stamp.
    ASSERT_TRUE(t.replaceHueBlock(dir.file("hues.kdt"), 374, 9, block));
    EXPECT_FALSE(t.replaceHueBlock(dir.file("hues.kdt"), 375, 9, block));
    HueTable again;
    ASSERT_TRUE(again.loadHueFile(dir.file("hues.kdt")));
    // 374 × 8 + 3 = 2995, the entry set at index 3 of the block.
    EXPECT_EQ(again.entry(374 * 8 + 3)->nameView(), "new");
    EXPECT_EQ(again.blockStamp(374), 9);
}

TEST(HueSpace, HlsRoundTrip) {
    Hls red = rgbToHls(255, 0, 0);
    EXPECT_DOUBLE_EQ(red.hue, 0);
    EXPECT_DOUBLE_EQ(red.saturation, 1);
    Hls grey = rgbToHls(128, 128, 128);
    EXPECT_DOUBLE_EQ(grey.saturation, 0);
    Rgb back = hlsToRgb(grey);
    // Channels come back scaled by 256, so 128 reads as 0.5 and the round trip compares against
    // value / 256.
    EXPECT_DOUBLE_EQ(back.r, 0.5);
    for (auto [r, g, b] : {std::tuple{255, 0, 0}, {10, 200, 30}, {40, 50, 230}}) {
        Rgb c = hlsToRgb(rgbToHls(r, g, b));
        EXPECT_NEAR(c.r, r / 256.0, 1e-9);
        EXPECT_NEAR(c.g, g / 256.0, 1e-9);
        EXPECT_NEAR(c.b, b / 256.0, 1e-9);
    }
}

}  // namespace
}  // namespace ks

namespace ks {
namespace {

TEST(HueTableTest, UnreadableFileIsNotReplaced) {
    // Root can read the file despite its permissions, so the load would not fail.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    test::TempDir dir;
    test::writeFile(dir.file("hues.kdt"), std::vector<uint8_t>(100, 7));
    // With no permissions the file cannot be opened, so loading must fail rather than write a
    // blank table over it.
    std::filesystem::permissions(dir.file("hues.kdt"), std::filesystem::perms::none);
    HueTable t;
    EXPECT_FALSE(t.loadHueFile(dir.file("hues.kdt")));
    std::filesystem::permissions(dir.file("hues.kdt"), std::filesystem::perms::owner_all);
    // Permissions are given back first so the file can be read, and its 100 bytes must be
    // unchanged.
    EXPECT_EQ(test::readFile(dir.file("hues.kdt")), std::vector<uint8_t>(100, 7));
}

}  // namespace
}  // namespace ks
