/*
 * Tests the decoding and drawing of land and static art, and reading art and textures through
 * ArtReader over a DataStore. Records are built with StaticArtBuilder or test::landRecord and
 * parsed. They are then drawn into a Canvas, a plain pixel vector wrapped as a Surface, and
 * checked pixel by pixel or by counting changed pixels. The ArtStore fixture writes art and
 * texture index and data files into a temporary directory and opens a DataStore on it before each
 * of its tests. A last test draws every art kind at extreme positions and expects the canvas
 * untouched.
 */
#include <gtest/gtest.h>

#include "art_fixture.h"
#include "data/art.h"
#include "fixture.h"

namespace ks {
namespace {

using test::StaticArtBuilder;

// Row-major w by h pixel buffer; surface() hands out a view of px, so the Canvas must outlive any
// Surface taken from it and must not be resized meanwhile.
struct Canvas {
    int w, h;
    std::vector<Pixel> px;
    // The size is computed in size_t so w_ * h_ is not an int product.
    Canvas(int w_, int h_, Pixel fill = 0) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
    Surface surface() { return Surface::of(px.data(), w, h); }
    Pixel at(int x, int y) const { return px[size_t(y) * w + x]; }
    // Counts pixels that differ from not_; on a canvas filled with 0, count(0) is the number of
    // pixels a draw wrote with a non-zero value.
    int count(Pixel not_) const {
        int n = 0;
        for (Pixel p : px) n += p != not_;
        return n;
    }
};

// Writer used wherever a test compares drawn pixels with the source values directly.
const PixelWriter kCopy{PixelOp::Copy, nullptr, false};

// Keeps the record bytes alive beside the art that points into them.
struct OwnedArt {
    std::vector<uint8_t> bytes;
    StaticArt art;
    operator const StaticArt&() const { return art; }
};
// The record is moved into o before parsing, so art points into the bytes o keeps. Moving a vector
// keeps its buffer, so returning o leaves those pointers valid. EXPECT rather than ASSERT is used
// because gtest's ASSERT macros only work in functions returning void.
OwnedArt parsed(std::vector<uint8_t> record) {
    OwnedArt o{std::move(record), {}};
    EXPECT_TRUE(o.art.parse(o.bytes));
    return o;
}

TEST(LandArt, DecodesADiamond) {
    std::vector<uint8_t> rec = test::landRecord();
    // Filled with 0xFFFF rather than 0, so the nonzero checks below only pass if decodeLand writes
    // 0 outside the diamond itself.
    std::vector<Pixel> out(44 * 44, 0xFFFF);
    ASSERT_TRUE(decodeLand(rec, out.data()));
    auto covered = [&](int row) {
        std::vector<int> xs;
        for (int x = 0; x < 44; ++x)
            if (out[row * 44 + x]) xs.push_back(x);
        return xs;
    };
    // Rows widen by two pixels each way from 2 at row 0 to 44 at rows 21 and 22, then narrow back
    // to 2 at row 43.
    EXPECT_EQ(covered(0), (std::vector<int>{21, 22}));
    EXPECT_EQ(covered(43), (std::vector<int>{21, 22}));
    EXPECT_EQ(covered(21).size(), 44u);
    EXPECT_EQ(covered(22).size(), 44u);
    EXPECT_EQ(out[0 * 44 + 21], 1);
    EXPECT_EQ(out[1 * 44 + 20], 3);
    int n = 0;
    for (Pixel p : out) n += p != 0;
    // 1012 = 2 * (2 + 4 + ... + 44), the two halves of the diamond.
    EXPECT_EQ(n, 1012);
    // Cut short, the record must be refused. Pixel 21 held 1 after the first decode and must now
    // be 0, so a failed decode overwrites the buffer instead of leaving the old picture.
    rec.resize(2023);
    EXPECT_FALSE(decodeLand(rec, out.data()));
    EXPECT_EQ(out[21], 0);
}

TEST(LandArt, DrawIsClippedLikeTheDecodedDiamond) {
    std::vector<uint8_t> rec = test::landRecord();
    std::vector<Pixel> decoded(44 * 44);
    decodeLand(rec, decoded.data());
    Canvas c(60, 60);
    ClipRect clip{10, 15, 40, 50};
    drawLandRecord(c.surface(), kCopy, rec, clip, 5, 8);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            // The record is drawn with its top-left at (5, 8), so a pixel shows only if the clip
            // contains it and it falls inside the 44 by 44 block at that offset; it then equals
            // the decoded pixel at (x - 5, y - 8).
            bool inside = clip.contains(x, y) && x - 5 >= 0 && x - 5 < 44 && y - 8 >= 0 && y - 8 < 44;
            Pixel want = inside ? decoded[(y - 8) * 44 + (x - 5)] : 0;
            ASSERT_EQ(c.at(x, y), want) << x << "," << y;
        }
    // Far off the surface: nothing, no out-of-bounds write.
    drawLandRecord(c.surface(), kCopy, rec, ClipRect{-1000, -1000, 1000, 1000}, -30, 50);
}

// Width 3, one row, one run that skips 1 column and then holds one pixel, so only column 1 may
// change.
TEST(StaticArtDecode, RunStartsAfterItsSkip) {
    StaticArtBuilder b{3, {{{1, {0x1234}}}}};
    Canvas c(3, 1);
    OwnedArt one = parsed(b.build());
    drawRuns(c.surface(), kCopy, one, 0, 0);
    EXPECT_EQ(c.at(0, 0), 0);
    EXPECT_EQ(c.at(1, 0), 0x1234);
    EXPECT_EQ(c.at(2, 0), 0);
}

// Records are read in place wherever they lie (a disk-cache block may start
// at any byte): at an odd address they draw as at an even one.
TEST(StaticArtDecode, RecordsAtOddAddressesDrawAsAtEvenOnes) {
    // Vector storage is aligned by operator new, so one byte past data() is an odd address.
    auto atOddAddress = [](const std::vector<uint8_t>& record) {
        std::vector<uint8_t> shifted(record.size() + 1);
        std::copy(record.begin(), record.end(), shifted.begin() + 1);
        return shifted;
    };
    // Width 4, row 0 holds 1, 2, 3 from column 0, and row 1 holds 4, 5, 6 from column 1.
    const std::vector<uint8_t> record = StaticArtBuilder{4, {{{0, {1, 2, 3}}}, {{1, {4, 5, 6}}}}}.build();
    const std::vector<uint8_t> shifted = atOddAddress(record);
    StaticArt even, odd;
    ASSERT_TRUE(even.parse(record));
    ASSERT_TRUE(odd.parse(std::span(shifted).subspan(1)));
    const PixelWriter blend{PixelOp::Blend, nullptr, false};
    for (auto draw : {&drawRuns, &drawRunsMirrored}) {
        // Non-zero background, so the blending writer has something other than zero to combine
        // with.
        Canvas a(4, 2, 0x1111), b(4, 2, 0x1111);
        draw(a.surface(), blend, even, 0, 0);
        draw(b.surface(), blend, odd, 0, 0);
        EXPECT_EQ(a.px, b.px);
    }
    // Row 1 starts at column 1, so column 2 is the second pixel of that run, 5.
    EXPECT_EQ(odd.pixelAt(2, 1), 5);

    // Land records are checked the same way, at an even and at an odd address.
    const std::vector<uint8_t> land = test::landRecord(), oddLand = atOddAddress(land);
    Canvas a(44, 44), b(44, 44);
    drawLandRecord(a.surface(), kCopy, land, ClipRect{0, 0, 44, 44}, 0, 0);
    drawLandRecord(b.surface(), kCopy, std::span(oddLand).subspan(1), ClipRect{0, 0, 44, 44}, 0, 0);
    EXPECT_EQ(a.px, b.px);
}

TEST(StaticArtDecode, ClipCutsRunsAndRows) {
    // 6 x 4, each row one run covering columns 1..4 with pixels 10r + column.
    StaticArtBuilder b{6, {}};
    for (int r = 0; r < 4; ++r)
        b.rows.push_back({{1, {uint16_t(10 * r + 1), uint16_t(10 * r + 2), uint16_t(10 * r + 3), uint16_t(10 * r + 4)}}});
    OwnedArt art = parsed(b.build());

    Canvas c(20, 20);
    // Drawn at (2, 3), the run covers x 3..6; clip.left 5 hides x 3 and 4.
    drawRunsClipped(c.surface(), kCopy, art, ClipRect{5, 0, 20, 20}, 2, 3);  // clip.left cuts columns 1, 2
    EXPECT_EQ(c.at(4, 3), 0);
    // x 5 is source column 3 of row 0, whose value is 10 * 0 + 3.
    EXPECT_EQ(c.at(5, 3), 3);  // first visible column reads the matching source pixel
    EXPECT_EQ(c.at(6, 3), 4);

    struct Case {
        int bottom;
        int rows;
    } cases[] = {{3 + 4, 4}, {3 + 3, 3}, {3, 0}};
    for (const Case& k : cases) {
        Canvas d(20, 20);
        drawRunsClipped(d.surface(), kCopy, art, ClipRect{0, 0, 20, k.bottom}, 2, 3);
        // Every visible row contributes its four pixels.
        EXPECT_EQ(d.count(0), 4 * k.rows) << k.bottom;
    }
}

TEST(StaticArtDecode, MirroredRunsLandFromTheRightAndReadBackwards) {
    StaticArtBuilder b{5, {{{1, {1, 2}}}}};  // columns 1, 2
    OwnedArt art = parsed(b.build());
    Canvas c(5, 1);
    drawRunsMirrored(c.surface(), kCopy, art, 0, 0);
    // width - x0 - n = 5 - 1 - 2 = 2: columns 2, 3 hold 2, 1.
    EXPECT_EQ(c.px, (std::vector<Pixel>{0, 0, 2, 1, 0}));
    Canvas d(5, 1);
    // Mirrored, column 2 holds 2 and column 3 holds 1; a clip starting at x 3 keeps only column 3.
    drawRunsMirroredClipped(d.surface(), kCopy, art, ClipRect{3, 0, 5, 1}, 0, 0);
    EXPECT_EQ(d.px, (std::vector<Pixel>{0, 0, 0, 1, 0}));
}

TEST(StaticArtDecode, ShadowHalvesWhatLiesUnderEvenRows) {
    // Three rows of two pixels each, over a canvas filled with 0x7FFF.
    StaticArtBuilder b{2, {{{0, {5, 5}}}, {{0, {5, 5}}}, {{0, {5, 5}}}}};
    Canvas c(10, 10, 0x7FFF);
    OwnedArt shadowArt = parsed(b.build());
    drawShadow(c.surface(), shadowArt, ClipRect{0, 0, 10, 10}, 2, 2);
    // Bottom row (d = 0) at row 4, columns 2, 3; row d = 2 at row 3, leaning 1.
    EXPECT_EQ(c.at(2, 4), shadowOf(0x7FFF));
    EXPECT_EQ(c.at(3, 3), shadowOf(0x7FFF));
    EXPECT_EQ(c.at(2, 3), 0x7FFF);
    // 4 = two pixels from each even row, d = 0 and d = 2. Row d = 1 changes nothing, and (2, 3)
    // stays untouched because row d = 2 is shifted one column right.
    EXPECT_EQ(c.count(0x7FFF), 4);
}

TEST(StaticArtDecode, SpansLimitEachRow) {
    StaticArtBuilder b{6, {{{0, {1, 2, 3, 4, 5, 6}}}, {{0, {1, 2, 3, 4, 5, 6}}}}};
    OwnedArt art = parsed(b.build());
    // Spans are half-open: {0, 2} keeps columns 0 and 1, and {4, 5} keeps column 4. Row 1 has no
    // spans, so it stays empty.
    std::vector<std::vector<Span>> rows = {{{0, 2}, {4, 5}}, {}};
    Canvas c(6, 2);
    drawRunsInSpans(c.surface(), kCopy, art, RowSpans{0, rows}, 0, 0);
    EXPECT_EQ(c.px, (std::vector<Pixel>{1, 2, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
    Canvas m(6, 2);
    drawRunsInSpansMirrored(m.surface(), kCopy, art, RowSpans{0, rows}, 0, 0);
    // Mirrored, row 0 reads 6, 5, 4, 3, 2, 1 across, and the same columns 0, 1 and 4 keep 6, 5 and
    // 2.
    EXPECT_EQ(m.px, (std::vector<Pixel>{6, 5, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(StaticArtDecode, MalformedRecordsStayInsideTheirBytes) {
    // Header and row table must fit.
    EXPECT_FALSE(StaticArt().parse(std::vector<uint8_t>{1, 0, 0, 0, 2, 0}));
    StaticArt tall;
    // A height of 100 calls for a row table that cannot fit in eight bytes.
    EXPECT_FALSE(tall.parse(std::vector<uint8_t>{0, 0, 0, 0, 4, 0, 100, 0}));

    struct Case {
        const char* name;
        std::vector<uint8_t> record;
        int drawn;
    };
    // Lays out a record as make writes it: a u32 data size, a u16 width, a u16 row count, one u16
    // start per row, then the u16 words of the rows.
    auto make = [](uint32_t dataSize, uint16_t w, std::vector<uint16_t> words, std::vector<uint16_t> rowStarts) {
        ByteWriter wr;
        wr.u32le(dataSize);
        wr.u16le(w);
        wr.u16le(static_cast<uint16_t>(rowStarts.size()));
        for (auto s : rowStarts) wr.u16le(s);
        for (auto x : words) wr.u16le(x);
        return wr.take();
    };
    // From the expected counts: in a width of 4, a skip of 2 followed by 5 pixels keeps only
    // columns 2 and 3; a skip of 60000 leaves nothing; a count of 50 with three words left draws
    // those three.
    std::vector<Case> cases = {
        {"count past the record", make(100, 8, {0, 50, 7, 7, 7}, {0}), 3},
        {"row start past the data", make(8, 8, {0, 1, 7, 0}, {0, 4000}), 1},
        {"run past the width", make(14, 4, {2, 5, 1, 2, 3, 4, 5}, {0}), 2},
        {"skip far past the width", make(12, 4, {60000, 2, 1, 1, 0, 0}, {0}), 0},
        {"dataSize larger than the record", make(0xFFFFFFFF, 4, {0, 2, 9, 9}, {0}), 2},
        {"no end marker", make(8, 8, {0, 1, 9, 1}, {0}), 1},
    };
    for (const Case& k : cases) {
        StaticArt art;
        ASSERT_TRUE(art.parse(k.record)) << k.name;
        Canvas c(16, 4);
        // The art is drawn once plainly at x 0 and once mirrored at x 8, into separate halves of
        // the 16-wide canvas, hence 2 * drawn changed pixels.
        drawRuns(c.surface(), kCopy, art, 0, 0);
        drawRunsMirrored(c.surface(), kCopy, art, 8, 0);
        EXPECT_EQ(c.count(0), 2 * k.drawn) << k.name;
    }
}

TEST(StaticArtDecode, PixelAtForPicking) {
    // Width 4, one row, pixels 9 and 8 at columns 1 and 2. Column 0 lies before the run, row 1 is
    // past the only row and x -1 is outside, so each of these reads 0.
    StaticArtBuilder b{4, {{{1, {9, 8}}}}};
    OwnedArt art = parsed(b.build());
    EXPECT_EQ(art.art.pixelAt(0, 0), 0);
    EXPECT_EQ(art.art.pixelAt(2, 0), 8);
    EXPECT_EQ(art.art.pixelAt(2, 1), 0);
    EXPECT_EQ(art.art.pixelAt(-1, 0), 0);
}

class ArtStore : public ::testing::Test {
protected:
    // Land records 0 and 3 are distinguished by the value given to landRecord, which the tests
    // read back as the first data byte. Record 5 is too short to be land, 0x4002 is too short to
    // be static art, and 0x4003 is never added.
    void SetUp() override {
        art.add(0, test::landRecord(100));
        art.add(3, test::landRecord(200));
        art.add(5, std::vector<uint8_t>(100, 1));  // too short for land
        art.add(0x4001, StaticArtBuilder{7, {{{0, {1}}}, {{0, {1}}}}}.build());
        art.add(0x4002, {1, 2, 3});
        art.write(dir.path(), ArtIdx);
        // 8192 bytes = 64 * 64 * 2 with extra 0, and 32768 = 128 * 128 * 2 with extra 1. Texture 3
        // is one byte short for extra 0, and texture 4 has the 64-texel byte count but extra 2;
        // both are expected to be absent.
        tex.add(1, std::vector<uint8_t>(8192, 3), 0);
        tex.add(2, std::vector<uint8_t>(32768, 4), 1);
        tex.add(3, std::vector<uint8_t>(8191, 4), 0);
        tex.add(4, std::vector<uint8_t>(8192, 4), 2);
        tex.write(dir.path(), TexIdx);
        test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> m;
        // The third field is true, so the store opens in direct mode.
        ASSERT_TRUE(store.open({dir.path(), dir.path(), true, 0}, m));
    }
    test::TempDir dir;
    test::IndexedFiles art, tex;
    DataStore store;
};

TEST_F(ArtStore, LandFallsBackToRecordZeroAndSizesDefaultTo44) {
    ArtReader r(store);
    EXPECT_EQ(r.landArt(3).data[0], 200);
    // The absent record 4 and the too-short record 5 both fall back to record 0, whose first byte
    // is 100.
    EXPECT_EQ(r.landArt(4).data[0], 100);  // absent
    EXPECT_EQ(r.landArt(5).data[0], 100);  // too short
    EXPECT_EQ(r.artSize(0x4001), (Size{7, 2}));
    // Malformed, absent and land records all report 44 by 44; only the parsed static art reports
    // its own width 7 and its 2 rows.
    EXPECT_EQ(r.artSize(0x4002), (Size{44, 44}));
    EXPECT_EQ(r.artSize(0x4003), (Size{44, 44}));
    EXPECT_EQ(r.artSize(3), (Size{44, 44}));
    Canvas c(44, 44);
    r.drawLand(c.surface(), 9, 0, 0, ClipRect{0, 0, 44, 44});
    // Record 9 is absent, so record 0 is drawn, and (21, 0) is the tip of its diamond.
    EXPECT_EQ(c.at(21, 0), 100);
}

TEST_F(ArtStore, TexturesTakeTheirSizeFromTheExtraField) {
    ArtReader r(store);
    EXPECT_EQ(r.texture(1).size, 64);
    // Every byte is 3, so each 16-bit texel reads 0x0303.
    EXPECT_EQ(r.texture(1).texel(63, 63), 0x0303);
    EXPECT_EQ(r.texture(2).size, 128);
    for (uint32_t id : {0u, 3u, 4u, 9u, 4096u}) EXPECT_FALSE(r.texture(id).present()) << id;
    EXPECT_EQ(textureCorner(1, 64).u, 63);
    EXPECT_EQ(textureCorner(2, 128).v, 127);
    EXPECT_EQ(textureCorner(3, 64).u, 0);
    EXPECT_EQ(textureCorner(3, 64).v, 63);
}

TEST_F(ArtStore, ReplacementsWriteTheirLengthsAndRefuseBadNumbers) {
    ArtReader r(store);
    std::vector<DataMessage> m;
    // Numbers outside 0..65535 are refused, and each refusal adds one non-fatal message.
    EXPECT_FALSE(r.replaceArt(65536, {}, false, 1, m));
    EXPECT_FALSE(r.replaceArt(-1, {}, false, 1, m));
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].text, "Tried to update art less than 0 or greater then 65535.");
    EXPECT_EQ(m[0].caption, "damn art bug");
    EXPECT_FALSE(m[0].fatal);
    m.clear();

    ASSERT_TRUE(r.replaceArt(7, test::landRecord(5), false, 11, m));
    // The stored length is 2048 and the extra passed in is kept.
    EXPECT_EQ(store.variableRecord(ArtIdx, Art, 7).length, 2048u);
    EXPECT_EQ(store.variableRecord(ArtIdx, Art, 7).extra, 11);

    std::vector<uint8_t> s = StaticArtBuilder{2, {{{0, {1, 2}}}}}.build();
    size_t exact = s.size();
    // Ten bytes past the end the header describes; only exact bytes are stored, and one byte fewer
    // is refused.
    s.resize(exact + 10, 0xAA);  // trailing bytes beyond the header's length
    ASSERT_TRUE(r.replaceArt(0x4002, s, false, 12, m));
    EXPECT_EQ(store.variableRecord(ArtIdx, Art, 0x4002).length, exact);
    EXPECT_FALSE(r.replaceArt(0x4001, std::span(s).first(exact - 1), false, 12, m));
    EXPECT_FALSE(r.replaceArt(0x5000, s, false, 12, m));  // past the index: refused

    // An empty record with the flag true removes 0x4001. The refusals at 296 and 297 and this
    // removal add no messages after the clear.
    ASSERT_TRUE(r.replaceArt(0x4001, {}, true, 13, m));
    EXPECT_FALSE(store.variableRecord(ArtIdx, Art, 0x4001).present());
    EXPECT_TRUE(m.empty());
}

}  // namespace
}  // namespace ks

#include <climits>

#include "data/anim.h"
#include "data/gump.h"

namespace ks {
namespace {

TEST(ExtremePositions, NothingIsDrawnAndNothingOverflows) {
    // Rows of 3, 3 and 1 pixels, so every drawer has pixels it could write.
    OwnedArt art = parsed(StaticArtBuilder{3, {{{0, {1, 2, 3}}}, {{0, {1, 2, 3}}}, {{0, {1}}}}}.build());
    std::vector<uint8_t> land = test::landRecord();
    std::vector<uint8_t> gumpBytes = test::gumpRecord({{{5, 2}}, {{6, 2}}});
    GumpImage gump;
    ASSERT_TRUE(gump.parse(gumpBytes, 2 << 16 | 2));
    test::AnimFrameShape f{0, 0, 2, 2, {{-1, -1, {1, 2}}}};
    std::vector<uint8_t> animBytes = test::animRecord({0, 7, 8}, {f});
    AnimRecord anim;
    ASSERT_TRUE(anim.parse(animBytes));
    Canvas c(8, 8);
    Surface s = c.surface();
    // Positions at and near the int limits, where adding an art's width or height to the position
    // exceeds int, along with positions a million pixels off the 8 by 8 canvas.
    for (int x : {INT_MIN, INT_MIN + 1, -1000000, 1000000, INT_MAX - 1, INT_MAX})
        for (int y : {INT_MIN, 0, INT_MAX}) {
            drawRuns(s, kCopy, art, x, y);
            drawRunsMirrored(s, kCopy, art, x, y);
            drawShadow(s, art, s.bounds(), x, y);
            drawShadowMirrored(s, art, s.bounds(), x, y);
            drawLandRecord(s, kCopy, land, s.bounds(), x, y);
            drawGump(s, kCopy, gump, s.bounds(), x, y);
            drawAnimFrame(s, kCopy, anim, *anim.frame(0), s.bounds(), x, y, true);
            drawAnimShadow(s, *anim.frame(0), s.bounds(), x, y, false);
        }
    // No pixel of the zero-filled canvas changed.
    EXPECT_EQ(c.count(0), 0);
}

}  // namespace
}  // namespace ks
