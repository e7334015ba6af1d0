// The world builder's cursor shapes composed where the mouse chooses them: the
// arrows in their eight directions near and far from the centre, in war and
// in peace, and the shapes windows force. Compared pixel for pixel with the
// frames kept in golden/ (golden.h).

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "cursor_fixture.h"
#include "golden.h"
#include "platform/headless.h"
#include "render/cursor.h"

namespace ks::render {
namespace {

// A grey checkerboard shows where the cursor is transparent.
void checker(ScreenBuffer& screen) {
    for (int y = 0; y < ScreenBuffer::kHeight; ++y)
        for (int x = 0; x < ScreenBuffer::kWidth; ++x) screen.at(x, y) = ((x / 8 + y / 8) & 1) ? 0x4210 : 0x5294;
}

// The eight screen directions, up first, clockwise.
constexpr int kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

class CursorGolden : public ::testing::Test {
protected:
    void SetUp() override {
        folder.addWorldBuilderCursors();
        ASSERT_TRUE(folder.open());
        cursor.init(ArtReader(folder.store), false);
        checker(screen);
    }
    // Leaves the cursor composed into the buffer at the mouse.
    void stamp(int x, int y) {
        window.setMouse(x, y);
        cursor.compose(screen, window);
    }
    void octants(bool war) {
        cursor.setWarMode(war);
        for (int d = 0; d < 8; ++d) {
            stamp(320 + kDirX[d] * 250, 240 + kDirY[d] * 200);
            EXPECT_EQ(cursor.slot(), d + (war ? 0 : 23));
            stamp(320 + kDirX[d] * 100, 240 + kDirY[d] * 80);
            EXPECT_EQ(cursor.slot(), d + 8 + (war ? 0 : 23));
        }
    }
    void compare(const std::string& name) {
        std::vector<uint16_t> frame(size_t(ScreenBuffer::kWidth) * ScreenBuffer::kHeight);
        for (int y = 0; y < ScreenBuffer::kHeight; ++y)
            for (int x = 0; x < ScreenBuffer::kWidth; ++x) frame[size_t(y) * ScreenBuffer::kWidth + x] = screen.at(x, y);
        EXPECT_TRUE(test::matchesGolden(name, frame.data(), ScreenBuffer::kWidth, ScreenBuffer::kHeight));
    }

    test::CursorArtFolder folder;
    Cursor cursor;
    ScreenBuffer screen;
    plat::HeadlessWindow window;
    std::mutex presentLock;
};

TEST_F(CursorGolden, WarArrowsAtTheirOctants) {
    octants(true);
    compare("cursor_war_octants");
}

TEST_F(CursorGolden, PeaceArrowsAtTheirOctants) {
    octants(false);
    compare("cursor_peace_octants");
}

// Forced shapes in a row (war above, peace below): 16, 17 in both frames, 18
// to 22. Each mouse position has a white dot under the cursor's hotspot.
TEST_F(CursorGolden, ForcedShapes) {
    for (bool war : {true, false}) {
        cursor.setWarMode(war);
        int y = war ? 140 : 320, x = 60;
        auto place = [&] {
            screen.at(x, y) = 0x7FFF;
            stamp(x, y);
            x += 70;
        };
        for (int s = 16; s <= 22; ++s) {
            cursor.requestShape(s);
            EXPECT_EQ(cursor.slot(), s + (war ? 0 : 23));
            place();
            if (s == cursor_slot::kBusy) cursor.endBusy();
            if (s == cursor_slot::kWindowPointer) {
                for (int t = 0; t < cursor.shape(17).frameDelay; ++t) cursor.tick(window, presentLock);
                EXPECT_EQ(cursor.currentArt(), 0x605Du + (war ? 0 : 0x17));
                place();
            }
        }
    }
    compare("cursor_forced_shapes");
}

}  // namespace
}  // namespace ks::render
