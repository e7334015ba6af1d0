// The message window: placement of both forms, the button and Enter (the
// covered window shown and enabled again, the modal slot and the focus given
// back, the fatal exit), text cut to its field, dragging.

#include "windows/message_gump.h"

#include <algorithm>

#include "message_fixture.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/input_control_gump.h"

namespace ks::windows::test {
namespace {

class MessageGumpTest : public MessageTest {
protected:
    // find returns null for a closed window and the cast keeps it null, so the ASSERT_NE checks
    // catch a window that never opened.
    CMessageGump* message(ui::GumpId id) { return static_cast<CMessageGump*>(gumps->find(id)); }
    // Returns the first child that reports itself a button, or null when there is none.
    ui::CButtonGump* buttonOf(ui::GumpId id) {
        for (ui::CGump* c : gumps->find(id)->children())
            if (c->IsButton()) return static_cast<ui::CButtonGump*>(c);
        return nullptr;
    }
    void clickButton(ui::GumpId id) {
        // Clicks two pixels inside the button's top-left corner in screen coordinates, so the
        // press lands on it whatever its size.
        ClipRect r = buttonOf(id)->screenRect();
        click(r.left + 2, r.top + 2);
    }
    // A plain window standing in for a screen behind a message.
    ui::CGump* screenWindow() {
        // A 50×50 window at the origin filled with one colour; tests use it as the window a
        // message covers or as the parent of an input field.
        ui::CGump* w = gumps->AddGump(std::make_unique<ui::CGump>(0, 0, 1, 50, 50));
        std::fill(w->frames[0].pixels.begin(), w->frames[0].pixels.end(), Pixel(0x0F0F));
        return w;
    }
};

TEST_F(MessageGumpTest, PlacementOfEachForm) {
    struct Case {
        const char* what;
        bool large;
        int x, y;
        int wantX, wantY, wantW;
        int buttonScreenX, buttonScreenY;
        int buttonArt;
    };
    // The small form centred sits at x = 320 − 90 = 230, y = 240 − 55 = 185, with its button 65,
    // 75 inside at 295, 260. Placed at 30, 40, the button is at 95, 115. The large form lands at
    // 121, 102 whatever position is asked, with its button 161, 190 inside.
    const Case cases[] = {
        {"small centred", false, -1, -1, 320 - kSmallWidth / 2, 240 - kSmallHeight / 2, kSmallWidth,
         320 - kSmallWidth / 2 + 65, 240 - kSmallHeight / 2 + 75, 2071},
        {"small placed", false, 30, 40, 30, 40, kSmallWidth, 95, 115, 2071},
        {"large ignores the position", true, 5, 5, 121, 102, kLargeWidth, 282, 292, 1144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::GumpId id = openWaiting(services(), *gumps, c.x, c.y, "Wait", ui::kNoGump, c.large);
        CMessageGump* m = message(id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->x, c.wantX);
        EXPECT_EQ(m->y, c.wantY);
        EXPECT_EQ(m->width, c.wantW);
        ClipRect b = buttonOf(id)->screenRect();
        EXPECT_EQ(b.left, c.buttonScreenX);
        EXPECT_EQ(b.top, c.buttonScreenY);
        EXPECT_EQ(buttonOf(id)->gumpArt, c.buttonArt);
        EXPECT_EQ(gumps->modal(), nullptr) << "the waiting form is not modal";
        // Each case closes its window so the next one starts with none open.
        gumps->destroy(id);
    }
}

TEST_F(MessageGumpTest, OpenMessageIsCentredModalAndTakesTheFocus) {
    ui::CGump* field = screenWindow();
    gumps->SetFocus(field);
    ui::GumpId id = OpenMessage(services(), *gumps, "Hello");
    CMessageGump* m = message(id);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->x, 320 - kSmallWidth / 2);
    EXPECT_EQ(gumps->modal(), m);
    EXPECT_EQ(gumps->focused(), m);
    // Only the modal window is hit.
    EXPECT_EQ(gumps->FindGumpAt(10, 10), nullptr);

    // Closing by the button ends the modal state and gives the focus back to the window that held
    // it before, without asking to quit.
    clickButton(id);
    EXPECT_FALSE(open(id));
    EXPECT_EQ(gumps->modal(), nullptr);
    EXPECT_EQ(gumps->focused(), field) << "the focus goes back";
    EXPECT_FALSE(exitCode.has_value());
}

TEST_F(MessageGumpTest, TheFieldGivenTheKeyboardBackShowsItsCaret) {
    ui::CGump* screen = screenWindow();
    auto* field = gumps->create<ui::CInputControlGump>(screen, 5, 5, 40, 10, ui::CInputControlGump::Text, 20, 1,
                                                      Hue(0), true, false, false);
    // The field draws its caret as the '_' letter, so finding that pixel in its frame tells
    // whether the caret shows.
    auto caretShown = [&] {
        const auto& px = field->frames[0].pixels;
        return std::find(px.begin(), px.end(), Pixel('_')) != px.end();
    };
    gumps->SetFocus(field);
    ASSERT_TRUE(caretShown());
    // Opening the message takes the keyboard, so the field redraws without its caret; closing
    // gives the focus back and the caret returns.
    ui::GumpId id = OpenMessage(services(), *gumps, "Unacceptable name.", screen->id());
    EXPECT_FALSE(caretShown());
    clickButton(id);
    EXPECT_EQ(gumps->focused(), field);
    EXPECT_TRUE(caretShown());
}

TEST_F(MessageGumpTest, EachLineOfTheTextStartsALineOfItsOwn) {
    // The text has four lines with the third one empty; x 33, y 30 is where the message's text
    // starts.
    ui::GumpId id = OpenMessage(services(), *gumps, "ab\ncd\n\nef");
    const ui::GumpBitmap& f = message(id)->frames[0];
    // Letters are 6 pixels high: each line below the one before, the empty one kept.
    EXPECT_EQ(f.at(33, 30), Pixel('a'));
    EXPECT_EQ(f.at(33, 36), Pixel('c'));
    EXPECT_EQ(f.at(33, 48), Pixel('e'));
    // Five lines fit the small form's 34 rows; six need the large one.
    EXPECT_FALSE(needsLargeMessage(services(), "a\nb\nc\nd\ne"));
    EXPECT_TRUE(needsLargeMessage(services(), "a\nb\nc\nd\ne\nf"));
}

TEST_F(MessageGumpTest, ConfirmingShowsTheCoveredWindowAgain) {
    struct Case {
        const char* what;
        bool byEnter;
        bool fatal;
    };
    const Case cases[] = {{"button", false, false}, {"enter", true, false}, {"fatal button", false, true},
                          {"fatal enter", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture lives across all cases, so the exit code is cleared first.
        exitCode.reset();
        ui::CGump* covered = screenWindow();
        // The covered window starts hidden and disabled, and confirming must restore both,
        // whichever way it happens.
        covered->visible = false;
        covered->enabled = false;
        ui::GumpId id = OpenMessage(services(), *gumps, "Problem", covered->id(), false, c.fatal);
        if (c.byEnter) gumps->onChar(ui::kKeyEnter);
        else clickButton(id);
        EXPECT_TRUE(covered->visible);
        EXPECT_TRUE(covered->enabled);
        // A fatal message asks to quit with code 1; only a plain one is checked to have closed.
        if (c.fatal) {
            EXPECT_EQ(exitCode, 1);
        } else {
            EXPECT_FALSE(exitCode.has_value());
            EXPECT_FALSE(open(id));
        }
        gumps->destroy(id);
        gumps->destroy(covered);
    }
}

TEST_F(MessageGumpTest, CoveredWindowClosedMeanwhileIsSkipped) {
    ui::CGump* covered = screenWindow();
    ui::GumpId coveredId = covered->id();
    // The covered window is removed while the message still names it, and confirming must still
    // close the message.
    ui::GumpId id = openWaiting(services(), *gumps, -1, -1, "Wait", coveredId, false);
    gumps->destroy(coveredId);
    clickButton(id);
    EXPECT_FALSE(open(id));
}

TEST_F(MessageGumpTest, EscapeAndRightClickDoNotClose) {
    ui::GumpId id = OpenMessage(services(), *gumps, "Stay");
    // Escape is tried with the message focused and again after the focus is dropped; neither of
    // these, nor a right click inside, closes it or leaves the mouse captured.
    gumps->onChar(ui::kKeyEscape);
    gumps->KillFocus();
    gumps->onChar(ui::kKeyEscape);
    CMessageGump* m = message(id);
    ASSERT_NE(m, nullptr);
    rightClick(m->x + 5, m->y + 5);
    EXPECT_TRUE(open(id));
    EXPECT_EQ(gumps->captured(), nullptr);
}

TEST_F(MessageGumpTest, TextIsCutToItsField) {
    std::string longText(400, 'a');
    ui::GumpId id = OpenMessage(services(), *gumps, longText);
    // The 400 letters are cut to kMaxMessageText on opening.
    EXPECT_EQ(message(id)->text().size(), size_t(kMaxMessageText));
    // Drawn within its clip: nothing of the text right of x 148 or below y 63.
    const ui::GumpBitmap& f = message(id)->frames[0];
    // Every 'a' pixel must lie within x 33..148 and y 30..63 of the window's frame.
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.at(x, y) == Pixel('a')) {
                EXPECT_GE(x, 33);
                EXPECT_LE(x, 148);
                EXPECT_GE(y, 30);
                EXPECT_LE(y, 63);
            }
    // The first letter still sits at the text's start, so the cut keeps the beginning.
    EXPECT_EQ(f.at(33, 30), Pixel('a'));
}

TEST_F(MessageGumpTest, SmallFormDragsLargeFormStays) {
    for (bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "small");
        ui::GumpId id = openWaiting(services(), *gumps, 100, 100, "Wait", ui::kNoGump, large);
        CMessageGump* m = message(id);
        int x0 = m->x, y0 = m->y;
        // Pressing 5, 5 inside, moving by 20, 10 and ticking drags the small form by exactly that
        // much, while the large one does not move.
        press(x0 + 5, y0 + 5);
        drag(x0 + 25, y0 + 15);
        release(x0 + 25, y0 + 15);
        EXPECT_EQ(m->x, large ? x0 : x0 + 20);
        EXPECT_EQ(m->y, large ? y0 : y0 + 10);
        gumps->destroy(id);
    }
}

}  // namespace
}  // namespace ks::windows::test
