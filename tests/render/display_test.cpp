/*
 * Checks how a 640 × 480 frame kept as a ring with a start offset reaches the screen. present and
 * copyRing undo the offset, copying row by row into a target whose pitch may exceed 640 and
 * optionally widening 5-5-5 pixels to 5-6-5. Further tests cover the headless window's patching
 * and reading of the shown frame clipped to its bounds, makeDib's size limits, and loadPalette
 * leaving its output unchanged when the file is short.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fixture.h"
#include "platform/frame.h"
#include "platform/headless.h"
#include "render/dib.h"
#include "render/palette.h"

namespace ks {
namespace {

std::vector<uint16_t> pattern() {
    std::vector<uint16_t> ring(plat::kScreenPixels);
    // A multiplicative hash of the index with its high bits kept, so neighbouring pixels differ
    // and any shifted or dropped pixel shows.
    for (uint32_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<uint16_t>((i * 2654435761u) >> 16);
    return ring;
}

// Every screen pixel i shows buffer pixel (i + s) mod 307200, whatever the
// offset: none lost at the wrap point, at a row's end or in the last row.
TEST(Present, UndoesTheRingAtAnyOffset) {
    std::vector<uint16_t> ring = pattern();
    // Offsets at both ends of the ring, around the ends of the first rows, mid-screen and in the
    // last row.
    const uint32_t offsets[] = {0, 1, 5, 639, 640, 641, 1279, 240 * 640 + 320, 479 * 640, 479 * 640 + 5, 307199};
    for (uint32_t s : offsets) {
        plat::HeadlessWindow w;
        w.present(ring.data(), s, plat::PixelFormat::Rgb555);
        std::vector<uint16_t> frame = w.lastFrame();
        ASSERT_EQ(frame.size(), ring.size());
        size_t lost = 0;
        // For example s = 307199: screen pixel 0 shows ring[307199] and pixel 1 wraps to ring[0].
        for (uint32_t i = 0; i < ring.size(); ++i) lost += frame[i] != ring[(i + s) % ring.size()];
        EXPECT_EQ(lost, 0u) << "offset " << s;
    }
}

// A texture row longer than the frame's, and the 5-6-5 widening on the way.
TEST(Present, CopiesRowByRowIntoAWiderTarget) {
    std::vector<uint16_t> ring = pattern();
    // Clearing the top bit keeps every input a valid 5-5-5 pixel.
    for (uint16_t& p : ring) p &= 0x7FFF;
    const int pitch = 700;
    for (uint32_t s : {0u, 5u, 307199u, 1000u * 7u}) {
        for (bool widen : {false, true}) {
            // 0xBEEF fills the 60 padding pixels after each row, so any write past column 639
            // would show.
            std::vector<uint16_t> out(size_t(pitch) * 480, 0xBEEF);
            plat::copyRing(ring.data(), s, out.data(), pitch, widen);
            size_t wrong = 0;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    uint16_t p = ring[(s + uint32_t(y) * 640 + x) % ring.size()];
                    wrong += out[size_t(y) * pitch + x] != (widen ? plat::widenTo565(p) : p);
                }
            EXPECT_EQ(wrong, 0u) << s << " widen " << widen;
            EXPECT_EQ(out[640], 0xBEEF);  // past the row: untouched
        }
    }
}

TEST(Present, WidensTo565) {
    // Red and green move up one bit and blue stays: 0x7FFF gives 0xFFDF, and 0x03E0 gives 0x07C0
    // with green's new low bit zero.
    const uint16_t in[] = {0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x0001};
    const uint16_t want[] = {0xFFDF, 0x001F, 0x07C0, 0xF800, 0x0001};
    uint16_t out[5] = {};
    plat::widenPixels(in, out, 5);  // two at a time, and the odd one
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[i], want[i]) << i;
        EXPECT_EQ(plat::widenTo565(in[i]), want[i]) << i;
    }
}

TEST(ShownFrame, PatchesAndReadsOnlyInsideTheFrame) {
    plat::HeadlessWindow w;
    uint16_t block[4 * 4];
    std::fill(std::begin(block), std::end(block), 0x1111);
    // Only the block's lower-right 2 × 2 overlaps the frame.
    w.readScreen(-2, -2, 4, 4, block, 4);  // nothing presented yet: black
    EXPECT_EQ(block[0], 0x1111);           // outside: untouched
    EXPECT_EQ(block[2 * 4 + 2], 0);
    std::vector<uint16_t> frame(plat::kScreenPixels, 0x2222);
    w.present(frame.data(), 0, plat::PixelFormat::Rgb555);
    std::fill(std::begin(block), std::end(block), 0x3333);
    // Clipped to the frame's bottom-right 2 × 2; its neighbours keep 0x2222.
    w.patchScreen(638, 478, 4, 4, block, 4);
    std::vector<uint16_t> shown = w.lastFrame();
    EXPECT_EQ(shown[478 * 640 + 638], 0x3333);
    EXPECT_EQ(shown[479 * 640 + 639], 0x3333);
    EXPECT_EQ(shown[477 * 640 + 639], 0x2222);
    EXPECT_EQ(shown[479 * 640 + 637], 0x2222);
    uint16_t back[2 * 2] = {};
    w.readScreen(639, 479, 2, 2, back, 2);
    EXPECT_EQ(back[0], 0x3333);
    EXPECT_EQ(back[1], 0);  // outside
    // The next present replaces every patch.
    w.present(frame.data(), 0, plat::PixelFormat::Rgb555);
    EXPECT_EQ(w.lastFrame(), frame);
}

TEST(MakeDib, ClearedOrEmpty) {
    Dib d = makeDib(3, 2);
    EXPECT_EQ(d.width, 3);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(d.pixels, std::vector<Pixel>(6, 0));
    // Zero, negative or over-limit sides each give an empty Dib.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 4}, {kLargestDibSide + 1, 1}, {1, kLargestDibSide + 1}})
        EXPECT_TRUE(makeDib(w, h).empty()) << w << "x" << h;
}

TEST(PaletteFile, ReadWhenWholeElseLeftAsItWas) {
    test::TempDir dir;
    PaletteData p;
    p.rgb.fill(7);
    // A missing file fails, and so does one of 767 bytes, which leaves rgb as filled; 800 bytes
    // are accepted and copied in order.
    EXPECT_FALSE(loadPalette(dir.file("palette.kdt"), p));
    test::writeFile(dir.file("palette.kdt"), std::vector<uint8_t>(767, 1));
    EXPECT_FALSE(loadPalette(dir.file("palette.kdt"), p));
    EXPECT_EQ(p.rgb[0], 7);
    std::vector<uint8_t> bytes(800);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    test::writeFile(dir.file("palette.kdt"), bytes);
    ASSERT_TRUE(loadPalette(dir.file("palette.kdt"), p));
    EXPECT_EQ(p.rgb[1], 1);
    EXPECT_EQ(p.rgb[767], static_cast<uint8_t>(767));
}

}  // namespace
}  // namespace ks
