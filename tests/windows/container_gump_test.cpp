// Container windows: what they show, where dropped items go, what a drag or a
// click on an item does, and what closing lets go of.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "item_windows_fixture.h"

namespace ks::windows::test {
namespace {

// The area spans x 44 to 186 (142 wide) and y 65 to 159 (94 high). For example, a 20 by 16 item at
// 100,100 is centred at 90,92. At x 185 it would end at 195, so it is pulled back to 186 − 20 =
// 166. A width of 142 fits, but 143 or a height of 95 returns false, and the outputs are then not
// checked.
TEST(PlaceInAreaTest, ClampsToTheItemArea) {
    const ItemArea area{44, 65, 186, 159};  // the backpack's
    struct Case {
        const char* what;
        int w, h, x, y;
        bool fits;
        int outX, outY;
    } cases[] = {
        {"centred on the point", 20, 16, 100, 100, true, 90, 92},
        {"at the very right edge: flush with the right", 20, 16, 185, 100, true, 166, 92},
        {"past the bottom: flush with the bottom", 20, 16, 100, 300, true, 90, 143},
        {"left of the area: at its left", 20, 16, 0, 0, true, 44, 65},
        {"exactly as wide as the area", 142, 10, 150, 100, true, 44, 95},
        {"wider than the area", 143, 10, 100, 100, false, 0, 0},
        {"taller than the area", 10, 95, 100, 100, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int x = 0, y = 0;
        ASSERT_EQ(placeInArea(area, c.w, c.h, c.x, c.y, x, y), c.fits);
        if (!c.fits) continue;
        EXPECT_EQ(x, c.outX);
        EXPECT_EQ(y, c.outY);
    }
}

// Art 66 and 78 share open 45 and close 44. Art 9 is not in the table and gives -1 for both.
TEST(ContainerSoundsTest, ByGumpArt) {
    struct Case {
        int art, open, close;
    } cases[] = {{60, 72, 88}, {61, 72, 88}, {63, 79, 88}, {66, 45, 44}, {78, 45, 44}, {72, 47, 46}, {9, -1, -1}};
    for (const Case& c : cases) {
        ContainerSounds s = containerSoundsOf(c.art);
        EXPECT_EQ(s.open, c.open) << c.art;
        EXPECT_EQ(s.close, c.close) << c.art;
    }
}

// The backpack holds two coin piles that differ only in the hue 5 of the second, plus a bag and a
// small box. This is the fixed scene every test below starts from.
class ContainerGumpTest : public ::testing::Test, public ItemWindowsFixture {
protected:
    static constexpr Serial kHeld = 0x40000010, kPile = 0x40000020, kRedPile = 0x40000021, kBagSerial = 0x40000030,
                            kBoxSerial = 0x40000031, kAppleSerial = 0x40000040;
    void SetUp() override {
        pack = backpack();
        inside(*pack, kPile, kCoins, 50, 70, 30);
        inside(*pack, kRedPile, kCoins, 120, 70, 30, 5);
        inside(*pack, kBagSerial, kBag, 50, 120);
        inside(*pack, kBoxSerial, kSmallBox, 120, 120);
        // A failed open stops the test here, before any test body uses window.
        window = openContainer(*pack, kBackpackGump);
        ASSERT_NE(window, nullptr);
    }
    world::CContainer* pack = nullptr;
    CContainerGump* window = nullptr;
};

// The window starts at x 640 − 230 − 10 = 400. The only sound so far is 72, the open sound the
// table gives art 60 and 61.
TEST_F(ContainerGumpTest, OpensAtTheRightWithItsSound) {
    EXPECT_EQ(window->x, 640 - 230 - 10);
    EXPECT_EQ(window->y, 10);
    EXPECT_EQ(sounds, std::vector<int>{72});
}

// x 74 = 50 + 20 + 4 lies past the first copy (x 50 to 69) but inside the second, which starts 5
// further right. The same holds for y 90.
TEST_F(ContainerGumpTest, ShowsItemsWithPilesTwiceAndHues) {
    inside(*pack, kAppleSerial, kApple, 160, 140, 1, 3500);  // a hue past the table
    inside(*pack, 0x40000041, kHair, 180, 140);
    draw();
    EXPECT_EQ(pixel(*window, 50, 70), kGoldColour);
    // The second copy of a pile, 5 pixels right and down past the first.
    EXPECT_EQ(pixel(*window, 50 + 20 + 4, 70 + 16 + 4), kGoldColour);
    // Hue 5 recolours the other pile.
    EXPECT_NE(pixel(*window, 121, 71), kGoldColour);
    EXPECT_NE(pixel(*window, 121, 71), pixel(*window, 0, 0));
    // Hue 3500 is past the table, so the apple keeps its own colour, 0x7C00.
    EXPECT_EQ(pixel(*window, 161, 141), Pixel(0x7C00)) << "a hue the table does not hold draws unhued";
    EXPECT_EQ(pixel(*window, 181, 141), pixel(*window, 0, 0)) << "hair is not shown";
    // Hair is neither drawn nor hit by itemAt, while a point inside the first pile hits it.
    EXPECT_EQ(window->itemAt(181, 141), kNoSerial);
    EXPECT_EQ(window->itemAt(51, 71), kPile);
}

// Each expected drop names a window position and a target. At 150,140, 20 by 16 coins go to
// 140,132. A same-hue pile takes them at its own place. A fitting bag gets 0xFFFF,0xFFFF. An
// unfitting box refuses them with no message. A plank wider than the area is still sent, at 65,75.
TEST_F(ContainerGumpTest, DropDecisions) {
    struct Case {
        const char* what;
        Graphic graphic;
        Hue hue;
        int x, y;  // window point
        bool reachable;
        std::vector<CMessage> expected;  // none: refused
    };
    const Case cases[] = {
        {"an empty spot", kCoins, 0, 150, 140, true, {buildDropItem(kHeld, 140, 132, 0, kPackSerial)}},
        {"the right edge", kCoins, 0, 185, 100, true, {buildDropItem(kHeld, 166, 92, 0, kPackSerial)}},
        {"a pile of the same hue: merged", kCoins, 0, 55, 75, true, {buildDropItem(kHeld, 50, 70, 0, kPile)}},
        {"a pile of another hue: beside it", kCoins, 0, 125, 75, true, {buildDropItem(kHeld, 115, 67, 0, kPackSerial)}},
        {"a bag it fits", kCoins, 0, 55, 125, true, {buildDropItem(kHeld, 0xFFFF, 0xFFFF, 0, kBagSerial)}},
        {"a box it does not fit", kPlank, 0, 125, 125, true, {}},
        {"wider than the backpack's area", kPlank, 0, 100, 80, true, {buildDropItem(kHeld, 65, 75, 0, kPackSerial)}},
        {"a container out of reach", kCoins, 0, 150, 140, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.reachable) {
            // The same window, now showing a chest on the ground far off.
            world::CItem* chest = item(0x40000200, kPack, 110, 100);
            window->owner = static_cast<world::CItem*>(chest)->serial;
        }
        ui::CGump* drag = carry(kHeld, c.graphic, 4, c.hue);
        ASSERT_NE(drag, nullptr);
        ui::GumpId dragId = drag->id();
        dropAt(*window, c.x, c.y);
        auto sent = takeSent();
        std::vector<std::vector<uint8_t>> want;
        for (const CMessage& m : c.expected) want.push_back(bytesOf(m));
        // Messages are compared as bytes, so an empty list means nothing was sent.
        EXPECT_EQ(sent, want);
        if (c.expected.empty()) {
            EXPECT_EQ(sounds, std::vector<int>{kRefusalSound});
            // A refused drop plays only the refusal sound and keeps the drag window alive.
            EXPECT_NE(gumps.find(dragId), nullptr) << "a refused item stays under the cursor";
        } else {
            EXPECT_EQ(gumps.find(dragId), nullptr);
        }
        // Put back for the next case.
        if (ui::CGump* d = gumps.find(dragId)) gumps.destroy(d);
        w.held = {};
        window->owner = kPackSerial;
        if (world::CItem* chest = w.find(0x40000200)) w.destroy(chest);
    }
}

// Pressing on the box and then moving 10 pixels before a tick starts a drag. The drag sends one
// pick-up for the box with amount 1.
TEST_F(ContainerGumpTest, DraggingAnItemPicksItUp) {
    int sx, sy;
    at(*window, 130, 125, sx, sy);  // the small box
    press(sx, sy);
    mouseX = sx + 10;
    tick();
    EXPECT_TRUE(w.held.holding);
    EXPECT_EQ(w.held.serial, kBoxSerial);
    EXPECT_EQ(takeSent(), std::vector<std::vector<uint8_t>>{bytesOf(buildPickUpItem(kBoxSerial, 1))});
}

// A pile is not picked up at once. A stack window opens and waits for the amount, and nothing is
// sent.
TEST_F(ContainerGumpTest, DraggingAPileAsksForTheAmount) {
    int sx, sy;
    at(*window, 55, 75, sx, sy);
    press(sx, sy);
    mouseX = sx + 10;
    tick();
    EXPECT_FALSE(w.held.holding);
    ui::CGump* stack = gumps.find(w.pendingPickUpWindow);
    ASSERT_NE(stack, nullptr);
    EXPECT_TRUE(stack->IsStack());
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(ContainerGumpTest, ADragUnderWayIsNeverReplaced) {
    carry(kHeld, kCoins, 4);
    ui::GumpId drag = w.held.dragWindow;
    // The carried item's window has the mouse; a drag inside the container
    // window (as if it had it) does not pick another item up.
    int sx, sy;
    at(*window, 130, 125, sx, sy);
    // The handlers are called directly, as if the container window had the mouse, though the
    // carried item's window does.
    window->OnLeftDown(130, 125);
    window->OnMouseDrag(145, 125);
    EXPECT_EQ(w.held.serial, kHeld);
    EXPECT_EQ(w.held.dragWindow, drag);
    EXPECT_NE(w.find(kBoxSerial), nullptr);
    EXPECT_TRUE(takeSent().empty());
}

// A single click sends a look only after 600 ms pass and a tick runs. Two clicks 100 ms apart send
// a use instead.
TEST_F(ContainerGumpTest, ClickLooksAndDoubleClickUses) {
    int sx, sy;
    at(*window, 130, 125, sx, sy);
    press(sx, sy);
    release(sx, sy);
    now += 600;
    tick();
    EXPECT_EQ(takeSent(), std::vector<std::vector<uint8_t>>{bytesOf(buildLookAtObject(kBoxSerial))});
    press(sx, sy);
    release(sx, sy);
    now += 100;
    press(sx, sy);
    release(sx, sy);
    EXPECT_EQ(takeSent(), std::vector<std::vector<uint8_t>>{bytesOf(buildUseObject(kBoxSerial))});
}

// A right click closes the window and clears openWindow. It empties and forgets the contents and
// plays only the close sound 88.
TEST_F(ContainerGumpTest, ClosingLetsGoOfTheContents) {
    sounds.clear();
    ui::GumpId id = window->id();
    int sx, sy;
    at(*window, 10, 10, sx, sy);
    rightPress(sx, sy);
    rightRelease(sx, sy);
    EXPECT_EQ(gumps.find(id), nullptr);
    EXPECT_EQ(pack->openWindow, world::kNoWindow);
    EXPECT_TRUE(pack->contents.empty());
    EXPECT_EQ(w.find(kPile), nullptr);
    EXPECT_EQ(sounds, std::vector<int>{88});
}

// After moving by −100,+50, minimising shows a 48-wide picture back at x 400. Moving that picture
// does not change where the window returns. The 1000 ms wait keeps the next click from pairing
// with the earlier one. The double click restores x 400 − 100 = 300 and y 10 + 50 = 60.
TEST_F(ContainerGumpTest, MinimisesAndRestoresWithTwoPositions) {
    ui::GumpId id = window->id();
    gumps.MoveBy(window, -100, 50, true);
    int sx, sy;
    at(*window, 110, 170, sx, sy);  // the minimise area
    press(sx, sy);
    release(sx, sy);
    ASSERT_TRUE(window->minimised());
    EXPECT_EQ(window->x, 640 - 230 - 10) << "the minimised picture starts at the creation place";
    EXPECT_EQ(window->shownWidth(), 48);
    gumps.MoveBy(window, -20, 0, true);
    at(*window, 5, 5, sx, sy);
    now += 1000;
    press(sx, sy);
    release(sx, sy);
    now += 100;
    press(sx, sy);
    release(sx, sy);
    ASSERT_EQ(gumps.find(id), window);
    EXPECT_FALSE(window->minimised());
    EXPECT_EQ(window->x, 640 - 230 - 10 - 100);
    EXPECT_EQ(window->y, 60);
}

}  // namespace
}  // namespace ks::windows::test
