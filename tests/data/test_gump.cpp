/*
 * Tests gump images: records of run-length rows read through DataStore, with their width and
 * height packed in the index's extra field. The GumpStore fixture writes five gump records, some
 * of them malformed, opens a store with no disk cache, and GumpReader then sizes, draws and
 * samples them. Drawing goes through a PixelWriter onto a Surface, either whole or limited by a
 * ClipRect. A last test draws plain bitmaps with the same row loop.
 */
#include <gtest/gtest.h>

#include "art_fixture.h"
#include "data/colour.h"
#include "data/gump.h"
#include "fixture.h"

namespace ks {
namespace {

// Copy writes zero pixels too; TransparentCopy skips them. Neither uses a hue table or 565 output.
const PixelWriter kCopy{PixelOp::Copy, nullptr, false};
const PixelWriter kTransparent{PixelOp::TransparentCopy, nullptr, false};

// Puts the width in the high 16 bits and the height in the low 16 bits; extraOf(4, 3) is
// 0x00040003.
int32_t extraOf(int w, int h) { return static_cast<int32_t>(uint32_t(w) << 16 | uint32_t(h)); }

class GumpStore : public ::testing::Test {
protected:
    void SetUp() override {
        // 4 x 3: row 0 = A A B B, row 1 = 0 C C C, row 2 = D D D D
        gumps.add(1, test::gumpRecord({{{0xA, 2}, {0xB, 2}}, {{0, 1}, {0xC, 3}}, {{0xD, 9}}}), extraOf(4, 3));
        gumps.absent(2, extraOf(9, 9));
        gumps.add(3, std::vector<uint8_t>(64, 0), extraOf(32, 16));  // zero-count runs only: transparent
        // Four bytes cannot hold the row starts of three rows.
        gumps.add(4, std::vector<uint8_t>(4, 0), extraOf(4, 3));    // too short for its row starts
        // Row start far past the record, and a row of zero-count runs.
        gumps.add(5, [] {
            ByteWriter w;
            w.u32le(0x40000000);
            w.u32le(2);
            w.u32le(0x0000FFFF);
            w.u32le(0x0000FFFF);
            return w.take();
        }(), extraOf(3, 2));
        gumps.write(dir.path(), GumpIdx);
        test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> m;
        // Cache size 0 means the records come straight from the files.
        ASSERT_TRUE(store.open({dir.path(), dir.path(), true, 0}, m));
    }
    test::TempDir dir;
    test::IndexedFiles gumps;
    DataStore store;
};

TEST(GumpExtra, WidthInTheHighHalfHeightInTheLow) {
    EXPECT_EQ(sizeFromGumpExtra(extraOf(32, 16)), (Size{32, 16}));
}

TEST_F(GumpStore, SizesComeFromTheIndex) {
    GumpReader r(store);
    EXPECT_EQ(r.gumpSize(1), (Size{4, 3}));
    EXPECT_EQ(r.gumpSize(2), (Size{0, 0}));
    EXPECT_EQ(r.gumpSize(3), (Size{32, 16}));
    // Gumps that are absent or unknown report size 0 by 0.
    EXPECT_EQ(r.gumpSize(999), (Size{0, 0}));
}

TEST_F(GumpStore, RowsExpandAndNegativePositionsSkip) {
    GumpReader r(store);
    std::vector<Pixel> px(4 * 3, 0x1111);
    Surface s = Surface::of(px.data(), 4, 3);
    ASSERT_TRUE(r.CopyGumpToBuf(kCopy, 1, 0, 0, s));
    EXPECT_EQ(px, (std::vector<Pixel>{0xA, 0xA, 0xB, 0xB, 0, 0xC, 0xC, 0xC, 0xD, 0xD, 0xD, 0xD}));

    std::fill(px.begin(), px.end(), 0x1111);
    ASSERT_TRUE(r.CopyGumpToBuf(kTransparent, 1, -1, -1, s));
    // Drawn from (−1, −1), rows 1 and 2 shift up and left: row 1's transparent 0 falls off the
    // left, and the untouched cells keep 0x1111.
    EXPECT_EQ(px, (std::vector<Pixel>{0xC, 0xC, 0xC, 0x1111, 0xD, 0xD, 0xD, 0x1111, 0x1111, 0x1111, 0x1111, 0x1111}));

    std::fill(px.begin(), px.end(), 0);
    // The clip covers x = 2 and y = 1..2, so only (2,1) = C and (2,2) = D are written.
    ASSERT_TRUE(r.CopyGumpToBufClipped(kCopy, 1, ClipRect{2, 1, 3, 3}, 0, 0, s));
    EXPECT_EQ(px, (std::vector<Pixel>{0, 0, 0, 0, 0, 0, 0xC, 0, 0, 0, 0xD, 0}));
    EXPECT_FALSE(r.CopyGumpToBuf(kCopy, 2, 0, 0, s));
}

TEST_F(GumpStore, PixelsForHitTesting) {
    GumpReader r(store);
    EXPECT_EQ(r.gumpPixel(1, 2, 0, false), 0xB);
    EXPECT_EQ(r.gumpPixel(1, 0, 1, false), 0);
    // x = 4 is past the width of 4 and y = −1 is above the image, so both return 0.
    EXPECT_EQ(r.gumpPixel(1, 4, 0, false), 0);
    EXPECT_EQ(r.gumpPixel(1, 0, -1, false), 0);
    // The last argument asks for the pixel widened to 565.
    EXPECT_EQ(r.gumpPixel(1, 1, 2, true), widen565(0xD));
}

TEST_F(GumpStore, MalformedRecordsDrawOnlyWhatTheyHold) {
    GumpReader r(store);
    std::vector<Pixel> px(32 * 16, 0x2222);
    Surface s = Surface::of(px.data(), 32, 16);
    EXPECT_TRUE(r.CopyGumpToBuf(kCopy, 3, 0, 0, s));
    EXPECT_EQ(px[0], 0);
    // A record too short for its row starts fails instead of being drawn.
    EXPECT_FALSE(r.CopyGumpToBuf(kCopy, 4, 0, 0, s));
    std::fill(px.begin(), px.end(), 0x2222);
    EXPECT_TRUE(r.CopyGumpToBuf(kCopy, 5, 0, 0, s));
    EXPECT_EQ(px[0], 0);  // row 0 starts past the record
    EXPECT_EQ(px[32], 0); // row 1 is zero-count runs until the record ends
    // Column 3 is outside the 3-wide gump, so it keeps the fill value.
    EXPECT_EQ(px[3], 0x2222);
}

TEST(Bitmaps, DrawnWithTheSameRowLoop) {
    std::vector<Pixel> bmp = {1, 2, 3, 4, 5, 6};  // 3 x 2
    std::vector<Pixel> px(4 * 4, 0);
    Surface s = Surface::of(px.data(), 4, 4);
    // At (2, 3) on a 4 by 4 surface only the first two pixels of the bitmap's top row fit, so 14
    // cells stay zero.
    drawBitmap(kCopy, bmp.data(), 3, 2, 2, 3, s);
    EXPECT_EQ(px[3 * 4 + 2], 1);
    EXPECT_EQ(px[3 * 4 + 3], 2);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0), 14);
    std::vector<Pixel> wide(8 * 2, 0);
    Surface w = Surface::of(wide.data(), 4, 2, 8);  // pitch wider than the width
    // Only y = 1 is inside the clip, so bitmap row 1 (4, 5, 6) lands at x = 1..3 of the second
    // row, 8 pixels along.
    drawBitmapClipped(kCopy, bmp.data(), 3, 2, ClipRect{0, 1, 4, 2}, 1, 0, w);
    EXPECT_EQ(wide[8 + 1], 4);
    EXPECT_EQ(wide[8 + 3], 6);
    EXPECT_EQ(wide[1], 0);
}

}  // namespace
}  // namespace ks
