// The amount window: typed digits, the slider, and taking the amount once.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "item_windows_fixture.h"

namespace ks::windows::test {
namespace {

// Picking up a pile of 250 coins with the mouse at (300, 200) opens the amount window.
class StackGumpTest : public ::testing::Test, public ItemWindowsFixture {
public:
    static constexpr Serial kPile = 0x40000020;
    void SetUp() override {
        mouseX = 300, mouseY = 200;
        world::CItem* pile = w.find(kPile);
        // The loop tests call SetUp again, so the pile is reused once it exists.
        w.pickUp(pile ? *pile : *item(kPile, kCoins, 101, 100, 0, 250), 0);
        stack = static_cast<CStackGump*>(gumps.find(w.pendingPickUpWindow));
        ASSERT_NE(stack, nullptr);
        // Clears whatever was sent while opening, so each test's takeSent sees only what followed.
        takeSent();
    }
    void type(const std::string& keys) {
        // Maps '<' to Backspace and '\n' to Enter; every other character is passed through as
        // typed.
        for (char k : keys) gumps.onChar(k == '<' ? ui::kKeyBackspace : k == '\n' ? ui::kKeyEnter : k);
    }
    // The single pick-up message expected for the pile at the given amount.
    std::vector<std::vector<uint8_t>> pickUps(uint16_t amount) { return {bytesOf(buildPickUpItem(kPile, amount))}; }
    CStackGump* stack = nullptr;
};

TEST_F(StackGumpTest, OpensAtTheMouseWithTheWholePile) {
    // The window opens 50 left of and 37 above the mouse, at (250, 163).
    EXPECT_EQ(stack->x, 300 - 50);
    EXPECT_EQ(stack->y, 200 - 37);
    EXPECT_EQ(stack->width % 8, 0);
    EXPECT_EQ(stack->amount(), 250);
    EXPECT_EQ(stack->text(), "250");
    EXPECT_EQ(gumps.focused(), stack);
}

// Asking for the same pile again does not open a second window: the open one is raised and keeps
// the typed 3.
TEST_F(StackGumpTest, AskingAgainRaisesTheOpenWindow) {
    type("3");
    w.pickUp(*w.find(kPile), 0);
    EXPECT_EQ(gumps.find(w.pendingPickUpWindow), stack);
    EXPECT_EQ(gumps.focused(), stack);
    EXPECT_EQ(stack->amount(), 3);
    EXPECT_TRUE(takeSent().empty());
}

TEST_F(StackGumpTest, Keys) {
    struct Case {
        const char* keys;  // '<' Backspace
        std::string text;
        uint16_t amount;
    } cases[] = {
        {"", "250", 250},
        {"0", "", 0},           // the first key clears; a leading 0 is dropped
        {"7", "7", 7},
        {"12", "12", 12},
        {"259", "25", 25},      // beyond the pile: the digit is dropped again
        {"250", "250", 250},
        {"99999", "99", 99},
        {"12<", "1", 1},
        {"<", "", 0},
        {"1<0", "", 0},
        {"x1", "1", 1},         // not a digit: ignored, and not the first key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SetUp();
        type(c.keys);
        EXPECT_EQ(stack->text(), c.text);
        EXPECT_EQ(stack->amount(), c.amount);
        // Cancelling closes the window, so the next SetUp opens a fresh one.
        stack->cancel();
    }
}

// Enter closes the window, holds 40 coins, sends one pick-up of 40 and clears the focus.
TEST_F(StackGumpTest, EnterTakesTheAmountOnce) {
    ui::GumpId id = stack->id();
    type("40\n");
    EXPECT_EQ(gumps.find(id), nullptr);
    EXPECT_TRUE(w.held.holding);
    EXPECT_EQ(w.held.amount, 40);
    EXPECT_EQ(takeSent(), pickUps(40));
    EXPECT_EQ(gumps.focused(), nullptr);
}

TEST_F(StackGumpTest, CancelAndZeroTakeNothing) {
    struct Case {
        const char* what;
        std::function<void(StackGumpTest&)> act;
    } cases[] = {
        {"right click", [](StackGumpTest& t) {
             int sx, sy;
             // Right-clicking inside the window cancels it.
             at(*t.stack, 30, 40, sx, sy);
             t.rightPress(sx, sy);
             t.rightRelease(sx, sy);
         }},
        {"the close area", [](StackGumpTest& t) {
             int sx, sy;
             at(*t.stack, 70, 20, sx, sy);
             t.press(sx, sy);
             t.release(sx, sy);
         }},
        {"Enter with nothing typed in", [](StackGumpTest& t) { t.type("<\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ui::GumpId id = stack->id();
        c.act(*this);
        EXPECT_EQ(gumps.find(id), nullptr);
        EXPECT_FALSE(w.held.holding);
        EXPECT_TRUE(takeSent().empty());
    }
}

// Losing focus accepts the typed amount, just as Enter does.
TEST_F(StackGumpTest, LosingTheFocusTakesTheAmountOnce) {
    ui::GumpId id = stack->id();
    type("9");
    gumps.KillFocus();
    EXPECT_EQ(takeSent(), pickUps(9));
    EXPECT_EQ(gumps.find(id), nullptr);
}

TEST_F(StackGumpTest, TheSliderSetsTheAmount) {
    // The thumb at 13 of 65 gives 13 * 250 / 65 = 50; at 65 of 65 it gives the whole pile.
    stack->OnThumbMove(13, 65, nullptr);
    EXPECT_EQ(stack->amount(), 50);
    EXPECT_EQ(stack->text(), "50");
    stack->OnThumbMove(65, 65, nullptr);
    EXPECT_EQ(stack->amount(), 250);
}

// Accepting after another item was taken up must leave that item held and send nothing.
TEST_F(StackGumpTest, AcceptingNeverReplacesADragUnderWay) {
    // Another item taken up while the window was open.
    w.pickUp(*item(0x40000099, kApple, 101, 101), 1);
    takeSent();
    type("5\n");
    EXPECT_EQ(w.held.serial, Serial(0x40000099));
    EXPECT_TRUE(takeSent().empty());
}

}  // namespace
}  // namespace ks::windows::test
