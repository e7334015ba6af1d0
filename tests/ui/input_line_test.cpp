// The speech input line's size and place, and the frame counter text.

#include <gtest/gtest.h>

#include "bark_fixture.h"
#include "ui/input_gump.h"

namespace {

using ks::ui::CInputGump;

class InputLine : public ::testing::Test, public fx::BarkWorld {
protected:
    // Each test gets a fresh speech line with no parent in the BarkWorld's manager.
    CInputGump* line = gumps->create<CInputGump>(nullptr);
};

TEST_F(InputLine, SizeFollowsTheTextAndTheBottomStaysOnTheScreensEdge) {
    const struct {
        const char* text;
        int width, height;
    } cases[] = {{"", 2, 1}, {"a", 4, 6}, {"hello", 20, 6}};
    for (const auto& c : cases) {
        line->setText(c.text, 0, 1);
        EXPECT_EQ(line->width, c.width) << c.text;
        EXPECT_EQ(line->height, c.height) << c.text;
        EXPECT_EQ(line->x, 0);
        // The bottom stays on the screen's 480th row, so y is 480 minus the height.
        EXPECT_EQ(line->y, 480 - c.height) << c.text;
        EXPECT_EQ(line->frames[0].width, c.width);
    }
    EXPECT_EQ(line->frames[0].at(0, 0), 'h');
    EXPECT_TRUE(line->IsInputLine());
    gumps->CloseOnEscape();
    EXPECT_FALSE(line->closed());
}

TEST_F(InputLine, TheFrameCounterShowsFramesPerSecondSinceThePreviousRendering) {
    line->setFrameCounter(true);
    line->setText("hi", 0, 1);
    EXPECT_EQ(line->shown(), "  0 fps hi");  // no previous rendering
    now += 40;
    line->refresh();
    // 40 ms since the last rendering gives 1000 / 40 = 25 fps.
    EXPECT_EQ(line->shown(), " 25 fps hi");
    line->refresh();
    EXPECT_EQ(line->shown(), "  0 fps hi");  // no time passed
    now += 1;
    line->setText("%s%n", 0, 1);  // typed text is never a format
    EXPECT_EQ(line->shown(), "1000 fps %s%n");
    // "1000 fps %s%n" is 13 characters at 4 pixels each.
    EXPECT_EQ(line->width, 13 * 4);
    line->setFrameCounter(false);
    line->setText("plain", 0, 1);
    EXPECT_EQ(line->shown(), "plain");
}

}  // namespace
