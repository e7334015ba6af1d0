/*
 * Tests that createScreenBuffer resets a dirty, scrolled buffer to black with start 0 and draws
 * the startup backdrop gump at the top left. It also checks that the gump's colours are widened on
 * a 565 screen and that the buffer stays black when the gump is absent. Each test first builds its
 * data set through openStore.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "art_fixture.h"
#include "fixture.h"
#include "render/screen_setup.h"

namespace ks {
namespace {

class StartupBackdrop : public ::testing::Test {
protected:
    void openStore(bool withBackdrop) {
        test::IndexedFiles gumps;
        // 3 x 2: white, transparent, red / red, red, red
        if (withBackdrop)
            gumps.add(kStartupBackdropGump, test::gumpRecord({{{0x7FFF, 1}, {0, 1}, {0x7C00, 1}}, {{0x7C00, 3}}}),
                      static_cast<int32_t>(3u << 16 | 2u));
        else
            gumps.absent(kStartupBackdropGump);
        gumps.write(dir.path(), GumpIdx);
        // Writes the other data files, so that store.open needs only the gump file set up here.
        test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> m;
        ASSERT_TRUE(store.open({dir.path(), dir.path(), true, 0}, m));
    }
    // A buffer left dirty and scrolled, as a restart must not show.
    void dirty() {
        screen.fill(0x1234);
        // 641 is one 640-pixel row plus one pixel, so the ring is visibly scrolled.
        screen.setStart(641);
    }
    bool blackFrom(int x, int y) {
        const uint16_t* p = screen.data();
        // Checks every pixel from (x, y) to the end of the buffer; (0, 2) starts at index 1280.
        return std::all_of(p + y * ScreenBuffer::kWidth + x, p + ScreenBuffer::kPixels, [](uint16_t v) { return v == 0; });
    }
    test::TempDir dir;
    DataStore store;
    ScreenBuffer screen;
};

TEST_F(StartupBackdrop, DrawnFromTheTopLeftOverABlackBuffer) {
    openStore(true);
    dirty();
    createScreenBuffer(screen, GumpReader(store), false);
    EXPECT_EQ(screen.start(), 0u);
    const uint16_t* p = screen.data();
    EXPECT_EQ(p[0], 0x7FFF);
    EXPECT_EQ(p[1], 0);  // transparent in the gump: the black beneath
    EXPECT_EQ(p[2], 0x7C00);
    // Index 3 is past the gump's 3-pixel width.
    EXPECT_EQ(p[3], 0);
    // Index 640 is row 1, column 0: the gump's second row.
    EXPECT_EQ(p[640], 0x7C00);
    EXPECT_EQ(p[642], 0x7C00);
    EXPECT_TRUE(blackFrom(0, 2));
}

TEST_F(StartupBackdrop, WidenedOnA565Screen) {
    openStore(true);
    createScreenBuffer(screen, GumpReader(store), true);
    // Widening to 565 doubles green, so white 0x7FFF becomes 0xFFDF with green's low bit clear,
    // and red 0x7C00 becomes 0xF800.
    EXPECT_EQ(screen.data()[0], 0xFFDF);
    EXPECT_EQ(screen.data()[2], 0xF800);
}

TEST_F(StartupBackdrop, MissingGumpLeavesTheBufferBlack) {
    openStore(false);
    dirty();
    createScreenBuffer(screen, GumpReader(store), false);
    EXPECT_EQ(screen.start(), 0u);
    EXPECT_TRUE(blackFrom(0, 0));
}

}  // namespace
}  // namespace ks
