#include <gtest/gtest.h>

#include <climits>
#include <mutex>

#include "cursor_fixture.h"
#include "platform/frame.h"
#include "platform/headless.h"
#include "render/cursor.h"

namespace ks::render {
namespace {

namespace slot = cursor_slot;

TEST(CursorSlot, ChosenByDirectionDistanceAndMode) {
    struct Case {
        int x, y;
        bool war;
        int forced, slot;
    } cases[] = {
        {320, 240, true, 0, 8},   {320, 240, false, 0, 31},  // the centre: direction 0, near
        {640, 240, true, 0, 2},   {640, 240, false, 0, 25},  // 9 * 320^2 is outside the ellipse
        {320, 40, true, 0, 0},    {570, 40, true, 0, 1},    {570, 440, true, 0, 3},   {320, 440, true, 0, 4},
        {70, 440, true, 0, 5},    {70, 240, true, 0, 6},    {70, 40, true, 0, 7},     {420, 160, true, 0, 9},
        {420, 320, true, 0, 11},  {220, 320, true, 0, 13},  {220, 160, true, 0, 15},
        // The ellipse's edges: 16 * 160^2 = 409600 is inside, 9 * 214^2 is not.
        {320, 400, true, 0, 12},  {320, 401, true, 0, 4},   {533, 240, true, 0, 10},  {534, 240, true, 0, 2},
        // Far beyond the window nothing overflows.
        {INT_MAX, 240, true, 0, 2}, {INT_MIN, INT_MIN, true, 0, 7}, {INT_MAX, INT_MAX, false, 0, 26},
        {100, 100, true, slot::kTarget, 19}, {100, 100, false, slot::kTarget, 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseCursorSlot(c.x, c.y, c.war, c.forced), c.slot) << c.x << "," << c.y << " war " << c.war;
}

TEST(CursorSlot, TableOfArtRecords) {
    auto t = cursorShapeTable();
    EXPECT_EQ(t[0].firstArt, 0x6053u);
    EXPECT_EQ(t[15].firstArt, 0x605Au);
    EXPECT_EQ(t[16].firstArt, 0x605Bu);
    EXPECT_EQ(t[17].firstArt, 0x605Cu);
    EXPECT_EQ(t[17].lastArt, 0x605Du);
    EXPECT_GT(t[17].frameDelay, 0);
    EXPECT_EQ(t[22].firstArt, 0x6062u);
    for (int k = 0; k < 23; ++k) {
        EXPECT_EQ(t[k + 23].firstArt, t[k].firstArt + 0x17) << k;
        EXPECT_EQ(t[k + 23].lastArt, t[k].lastArt + 0x17) << k;
    }
    EXPECT_EQ(t[45].lastArt, 0x6079u);
}

class CursorTest : public ::testing::Test {
protected:
    // A 7 x 5 record: hotspot marks at column 3 and row 2, colour inside.
    static wb::Image marked(Pixel colour) {
        wb::Image img(7, 5, colour);
        for (int x = 0; x < 7; ++x) img.set(x, 0, 0);
        for (int y = 0; y < 5; ++y) img.set(0, y, 0);
        img.set(0, 0, 0x0421), img.set(1, 0, 0x0421), img.set(2, 0, 0x0421), img.set(3, 0, kHotspotMark);
        img.set(0, 2, kHotspotMark);
        return img;
    }
    void initWith(bool worldBuilderArt) {
        if (worldBuilderArt) folder.addWorldBuilderCursors();
        else folder.add(0x6053 + 0x17, marked(0x1234));  // slots 23 and 31: peace, direction 0
        ASSERT_TRUE(folder.open());
        cursor.init(ArtReader(folder.store), false);
    }
    void fillPattern(uint32_t start) {
        for (uint32_t i = 0; i < ScreenBuffer::kPixels; ++i) screen.data()[i] = static_cast<Pixel>((i * 2654435761u) >> 17);
        screen.setStart(start);
    }
    std::vector<Pixel> screenOrder() const {
        std::vector<Pixel> out(ScreenBuffer::kPixels);
        plat::copyRing(screen.data(), screen.start(), out.data(), ScreenBuffer::kWidth, false);
        return out;
    }
    // The screen with the current cursor drawn over it at the mouse.
    std::vector<Pixel> withCursor(std::vector<Pixel> frame, int mx, int my) {
        const CursorShape& s = cursor.shape(cursor.slot());
        const Dib& b = cursor.bitmap(cursor.currentArt());
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                int sx = mx - s.hotspotX + x, sy = my - s.hotspotY + y;
                Pixel p = b.pixels[size_t(y) * b.width + x];
                if (p && sx >= 0 && sy >= 0 && sx < 640 && sy < 480) frame[size_t(sy) * 640 + sx] = p;
            }
        return frame;
    }
    void present() {
        std::lock_guard<std::mutex> lock(presentLock);
        cursor.compose(screen, window);
        window.present(screen.data(), screen.start(), plat::PixelFormat::Rgb555);
        cursor.restore(screen);
    }

    test::CursorArtFolder folder;
    Cursor cursor;
    ScreenBuffer screen;
    plat::HeadlessWindow window;
    std::mutex presentLock;
};

TEST_F(CursorTest, HotspotFoundAndArtDecodedWithoutItsMarks) {
    initWith(false);
    const CursorShape& s = cursor.shape(31);
    EXPECT_TRUE(s.hotspotFound);
    EXPECT_EQ(s.hotspotX, 3);
    EXPECT_EQ(s.hotspotY, 2);
    EXPECT_FALSE(cursor.shape(0).hotspotFound);  // no art
    const Dib& b = cursor.bitmap(0x606A);
    ASSERT_EQ(b.width, 6);  // odd width made even
    ASSERT_EQ(b.height, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            bool inside = x >= 1 && x < 5 && y >= 1;  // marker row and column, and the last column, left out
            EXPECT_EQ(b.pixels[size_t(y) * 6 + x], inside ? 0x1234 : 0) << x << "," << y;
        }
    EXPECT_EQ(cursor.largestWidth(), 8);  // 7 rounded up to a multiple of 4
    EXPECT_EQ(cursor.largestHeight(), 5);
}

TEST_F(CursorTest, AbsentOrOversizedArtDrawsNothing) {
    folder.add(0x6053 + 0x17 + 1, wb::Image(kLargestCursorSide + 2, 10, 0x1234));  // slots 24 and 32
    initWith(false);
    window.setMouse(600, 10);  // direction 1, far: slot 24
    fillPattern(0);
    std::vector<Pixel> before(screen.data(), screen.data() + ScreenBuffer::kPixels);
    present();
    EXPECT_EQ(cursor.slot(), 24);
    EXPECT_FALSE(cursor.shapeDrawable());
    EXPECT_EQ(window.lastFrame(), screenOrder());
    window.setMouse(320, 470);  // slot 27: no art at all
    cursor.tick(window, presentLock);
    EXPECT_EQ(cursor.slot(), 27);
    EXPECT_FALSE(cursor.shapeDrawable());
    EXPECT_EQ(window.lastFrame(), screenOrder());
    EXPECT_EQ(std::vector<Pixel>(screen.data(), screen.data() + ScreenBuffer::kPixels), before);
    EXPECT_EQ(cursor.largestWidth(), 8);  // the oversized art is not counted
}

// Compose draws the cursor over the screen through the ring, only where it is
// inside the view; restore leaves the buffer exactly as it was.
TEST_F(CursorTest, ComposeAndRestoreThroughTheRing) {
    initWith(true);
    struct Case {
        uint32_t start;
        int x, y;
    } cases[] = {
        {0, 320, 240},
        {641, 100, 100},
        {ScreenBuffer::kPixels - 4, 2, 2},    // the wrap point inside the cursor's first rows
        {ScreenBuffer::kPixels - 650, 20, 5},  // wrap within a row of the cursor
        {5, 630, 470},                         // partly outside at the bottom right
        {ScreenBuffer::kPixels - 1, -5, -7},   // partly outside at the top left
        {12345, 700, 100},                     // wholly outside
    };
    for (const Case& c : cases) {
        fillPattern(c.start);
        std::vector<Pixel> before(screen.data(), screen.data() + ScreenBuffer::kPixels);
        std::vector<Pixel> shown = screenOrder();
        window.setMouse(c.x, c.y);
        {
            std::lock_guard<std::mutex> lock(presentLock);
            cursor.compose(screen, window);
        }
        ASSERT_TRUE(cursor.shapeDrawable());
        EXPECT_EQ(screenOrder(), withCursor(shown, c.x, c.y)) << c.start << " at " << c.x << "," << c.y;
        cursor.restore(screen);
        EXPECT_EQ(std::vector<Pixel>(screen.data(), screen.data() + ScreenBuffer::kPixels), before) << c.start;
    }
}

TEST_F(CursorTest, TimerMovesTheCursorOnTheShownFrame) {
    initWith(true);
    fillPattern(641);
    std::vector<Pixel> clean = screenOrder();
    window.setMouse(100, 100);
    present();
    EXPECT_EQ(window.lastFrame(), withCursor(clean, 100, 100));
    // The mouse moves without a frame: the old place is put back, the cursor drawn at the new one.
    for (auto [x, y] : {std::pair{400, 300}, {630, 475}, {-20, 200}, {300, 250}}) {
        window.setMouse(x, y);
        cursor.tick(window, presentLock);
        EXPECT_EQ(window.lastFrame(), withCursor(clean, x, y)) << x << "," << y;
    }
}

// A frame presented without the cursor leaves nothing for the timer to take
// away, and a second restore writes nothing back.
TEST_F(CursorTest, NothingStaleIsPaintedAfterRestore) {
    initWith(true);
    fillPattern(0);
    window.setMouse(200, 200);
    present();
    screen.fill(0x0123);  // the next frame
    cursor.restore(screen);
    EXPECT_EQ(screenOrder(), std::vector<Pixel>(ScreenBuffer::kPixels, 0x0123));
    window.setMouse(-100, -100);
    present();
    cursor.tick(window, presentLock);
    EXPECT_EQ(window.lastFrame(), std::vector<Pixel>(ScreenBuffer::kPixels, 0x0123));
}

TEST_F(CursorTest, WindowPointerAnimatesOnTimerTicks) {
    initWith(true);
    cursor.setWarMode(true);
    cursor.requestShape(slot::kWindowPointer);
    ASSERT_EQ(cursor.slot(), 17);
    int delay = cursor.shape(17).frameDelay;
    std::vector<uint32_t> arts;
    for (int i = 0; i < 2 * delay; ++i) {
        cursor.tick(window, presentLock);
        arts.push_back(cursor.currentArt());
    }
    EXPECT_EQ(arts[delay - 2], 0x605Cu);
    EXPECT_EQ(arts[delay - 1], 0x605Du);
    EXPECT_EQ(arts[2 * delay - 2], 0x605Du);
    EXPECT_EQ(arts[2 * delay - 1], 0x605Cu);
}

TEST_F(CursorTest, ForcedShapes) {
    initWith(true);
    cursor.setWarMode(true);
    window.setMouse(320, 240);
    cursor.setMouse(320, 240);
    struct Step {
        int request;  // -1: end one busy request
        int slot;
    } steps[] = {{slot::kWindowPointer, 17}, {slot::kTarget, 19}, {slot::kWindowPointer, 19},
                 {slot::kAutomatic, 8},      {slot::kBusy, 20},   {slot::kBusy, 20},
                 {slot::kTarget, 20},        {-1, 20},            {-1, 8}};
    for (const Step& s : steps) {
        if (s.request < 0) cursor.endBusy();
        else cursor.requestShape(s.request);
        EXPECT_EQ(cursor.slot(), s.slot) << s.request;
    }
    cursor.setWarMode(false);
    EXPECT_EQ(cursor.slot(), 31);
}

}  // namespace
}  // namespace ks::render
