// The yes/no question, progress window, sign, text entry prompt, death menu,
// hue picker and question menu: what each shows, what each answers, and the
// answers' bytes.

#include "message_fixture.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/input_control_gump.h"
#include "ui/controls/thumb_gump.h"
#include "windows/death_menu_gump.h"
#include "windows/hue_gump.h"
#include "windows/picker_draw.h"
#include "windows/progress_gump.h"
#include "windows/prompt_gump.h"
#include "windows/question_menu_gump.h"
#include "windows/sign_gump.h"
#include "windows/yes_no_gump.h"

namespace ks::windows::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Most significant byte first, as the expected packets below are written: be32(0x01020304) gives
// {0x01, 0x02, 0x03, 0x04}.
Bytes be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes be16(uint16_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
// Joins the parts in the order given, so an expected packet reads as its fields from left to
// right: command byte, then each big-endian field.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class PickersTest : public MessageTest {
protected:
    // The child button with this art, or null.
    ui::CButtonGump* buttonWithArt(ui::CGump* w, int art) {
        // Walks the children in their stored order and returns the first button whose art matches,
        // so of two buttons with the same art only the earlier is found.
        for (ui::CGump* c : w->children())
            if (c->IsButton() && c->gumpArt == art) return static_cast<ui::CButtonGump*>(c);
        return nullptr;
    }
    // Gives the buttons in child order; the death menu test does not rely on that order and tells
    // its two buttons apart by their y.
    std::vector<ui::CButtonGump*> buttons(ui::CGump* w) {
        std::vector<ui::CButtonGump*> out;
        for (ui::CGump* c : w->children())
            if (c->IsButton()) out.push_back(static_cast<ui::CButtonGump*>(c));
        return out;
    }
    void clickChild(ui::CGump* c) {
        // One pixel in from the child's top-left corner, a point that lies inside any child at
        // least 2 pixels wide and high.
        ClipRect r = c->screenRect();
        click(r.left + 1, r.top + 1);
    }
    // Takes a point in the window's own coordinates and adds the window's origin to make the
    // screen point that click expects.
    void clickAt(ui::CGump* w, int lx, int ly) { click(w->x + lx, w->y + ly); }
};

// --- yes/no --------------------------------------------------------------------

TEST_F(PickersTest, QuitQuestionYesEndsTheClientNoCloses) {
    // Each pass opens a fresh question, and exitCode is reset first so the no pass cannot pass on
    // a value left from the yes pass.
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        exitCode.reset();
        ui::GumpId id = openQuitQuestion(*gumps);
        ui::CGump* q = gumps->find(id);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(gumps->modal(), q);
        // The question is centred on x 320, half its width to the left.
        EXPECT_EQ(q->x, 320 - kSmallWidth / 2);
        EXPECT_FALSE(q->ClosesOnEscape());
        // Art 2074 is the yes button and 2071 the no button, as the two passes use them.
        clickChild(buttonWithArt(q, yes ? 2074 : 2071));
        if (yes) {
            EXPECT_EQ(exitCode, 0);
            // The test destroys the window itself after yes, so the no pass starts with none open.
            gumps->destroy(id);
        } else {
            // No leaves no exit code, closes the question and frees the modal slot.
            EXPECT_FALSE(exitCode.has_value());
            EXPECT_FALSE(open(id));
            EXPECT_EQ(gumps->modal(), nullptr);
        }
    }
}

TEST_F(PickersTest, YesNoPassesItsValueAndDrags) {
    int got = -1;
    // The last argument, 42, is handed back to the callback unchanged when yes is chosen.
    ui::GumpId id = openYesNo(
        *gumps, "Sure?", [&](CYesNoGump&, int v) { got = v; }, nullptr, 42);
    ui::CGump* q = gumps->find(id);
    EXPECT_EQ(buttonWithArt(q, 2074)->x, 100);
    EXPECT_EQ(buttonWithArt(q, 2071)->x, 37);
    clickChild(buttonWithArt(q, 2074));
    EXPECT_EQ(got, 42);
    int x0 = q->x;
    // Pressing 3 pixels into the corner, away from both buttons, grabs the window itself; moving
    // the pointer from 3 to 13 moves the window by the same 10 pixels.
    press(q->x + 3, q->y + 3);
    drag(q->x + 13, q->y + 3);
    release(mouseX, mouseY);
    EXPECT_EQ(q->x, x0 + 10);
}

// --- progress ------------------------------------------------------------------

TEST_F(PickersTest, ProgressBarFillsToItsPercentage) {
    struct Case {
        int percent;
        int lastFilled;  // -1: none
    };
    // Worked fill: the track spans columns 34 to 143, 110 columns; 45% of 110 is 49.5, and 49
    // filled columns end at 82. 100% fills to 143, 150 is held at 100, and -20 is held at 0, which
    // fills nothing.
    const Case cases[] = {{0, -1}, {45, 82}, {100, 143}, {150, 143}, {-20, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        ui::GumpId id = openProgress(*gumps, 10, 10, "Loading", c.percent);
        auto* p = currentProgress(*gumps);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->id(), id);
        // Row 65 of the first frame crosses the bar, so the rightmost pixel of the fill colour on
        // it marks where the fill ends.
        const ui::GumpBitmap& f = p->frames[0];
        int last = -1;
        for (int x = 0; x < f.width; ++x)
            if (f.at(x, 65) == kFill555) last = x;
        EXPECT_EQ(last, c.lastFilled);
        if (c.lastFilled >= 0) {
            // Any fill at all starts at column 34, the left end of the track.
            EXPECT_EQ(f.at(34, 65), kFill555);
        }
        gumps->destroy(id);
        // After destroy the lookup no longer returns the closed window.
        EXPECT_EQ(currentProgress(*gumps), nullptr);
    }
}

TEST_F(PickersTest, ProgressTextIsCutAndRightClickCloses) {
    // 200 characters are cut to kMaxProgressText.
    ui::GumpId id = openProgress(*gumps, 10, 10, std::string(200, 'b'), 10);
    auto* p = currentProgress(*gumps);
    EXPECT_EQ(p->text().size(), size_t(kMaxProgressText));
    const ui::GumpBitmap& f = p->frames[0];
    // Every pixel of the colour Pixel('b') must lie in the text box, columns 36 to 142 and rows 35
    // to 56, however long the text was.
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.at(x, y) == Pixel('b')) {
                EXPECT_TRUE(x >= 36 && x <= 142 && y >= 35 && y <= 56) << x << "," << y;
            }
    // Changing the percentage redraws the frame: 50% of the 110-column track is 55 columns, from
    // 34 to 88, which is 34 + 54.
    p->SetPercent(50);
    EXPECT_EQ(p->frames[0].at(34 + 54, 65), kFill555);
    // A right click on the window closes it.
    rightClick(p->x + 2, p->y + 2);
    EXPECT_FALSE(open(id));
}

// --- sign ------------------------------------------------------------------------

TEST_F(PickersTest, OneSignPerKnownObject) {
    // Object 7 is known (the true argument), so its sign is tied to it and a second open for the
    // same object returns kNoGump.
    ui::GumpId first = openSign(*gumps, 7, true, kSignArt, "Inn");
    EXPECT_NE(first, ui::kNoGump);
    EXPECT_EQ(openSign(*gumps, 7, true, kSignArt, "Inn"), ui::kNoGump);
    // Signs of objects the client does not know belong to none and always open.
    ui::GumpId a = openSign(*gumps, 99, false, kSignArt, "A");
    ui::GumpId b = openSign(*gumps, 99, false, kSignArt, "B");
    EXPECT_NE(a, ui::kNoGump);
    EXPECT_NE(b, ui::kNoGump);
    EXPECT_EQ(gumps->find(a)->owner, kNoSerial);
    // A right click closes the front sign; closed, the object's sign may open again.
    rightClick(100 + 5, 100 + 5);
    // The click lands on the signs opened at x 100, and b, the last one opened, is the one closed.
    EXPECT_FALSE(open(b));
    gumps->destroy(first);
    EXPECT_NE(openSign(*gumps, 7, true, kSignArt, "Inn"), ui::kNoGump);
}

TEST_F(PickersTest, SignTextStaysInItsArea) {
    // 2000 characters are cut to kMaxSignText.
    ui::GumpId id = openSign(*gumps, 7, true, kSignArt, std::string(2000, 'c'));
    auto* s = static_cast<CSignGump*>(gumps->find(id));
    EXPECT_EQ(s->text().size(), kMaxSignText);
    EXPECT_EQ(s->x, 100);
    const ui::GumpBitmap& f = s->frames[0];
    // Text starts at the area's top-left corner, column 20 and row 85, and every text pixel stays
    // within columns 20 to 124 and rows 85 to 196.
    EXPECT_EQ(f.at(20, 85), Pixel('c'));
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.at(x, y) == Pixel('c')) {
                EXPECT_TRUE(x >= 20 && x <= 124 && y >= 85 && y <= 196) << x << "," << y;
            }
    // Escape closes a sign.
    gumps->onChar(ui::kKeyEscape);
    EXPECT_FALSE(open(id));
}

// --- text entry prompt ---------------------------------------------------------------

TEST_F(PickersTest, PromptBarStaysOnScreen) {
    struct Case {
        int mouseX, mouseY, x, y;
    };
    // The bar is 150 x 40.
    const Case cases[] = {{300, 200, 225, 180}, {10, 5, 0, 0}, {630, 470, 489, 439}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mouseX);
        // The pointer is set before opening because the bar is placed from it.
        mouseX = c.mouseX, mouseY = c.mouseY;
        ui::GumpId id = openPrompt(*gumps, 5, "Name");
        ui::CGump* p = gumps->find(id);
        EXPECT_EQ(p->x, c.x);
        EXPECT_EQ(p->y, c.y);
        EXPECT_EQ(p->shownWidth(), 150);
        gumps->destroy(id);
    }
}

TEST_F(PickersTest, PromptAnswersOnlyOnEnter) {
    struct Case {
        const char* what;
        int key;  // 0: the close area
        bool sends;
    };
    const Case cases[] = {{"enter", ui::kKeyEnter, true}, {"escape", ui::kKeyEscape, false}, {"close area", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        // The same pointer for each case puts the bar at 225, 180, so the close area click lands
        // in the same spot every time.
        mouseX = 300, mouseY = 200;
        ui::GumpId id = openPrompt(*gumps, 0x01020304, "Rex");
        auto* p = static_cast<CPromptGump*>(gumps->find(id));
        // The text field takes focus on open, so the typed 'y' goes into it after the initial
        // "Rex".
        EXPECT_EQ(gumps->focused(), p->field());
        gumps->onChar('y');
        // A zero key means a click at 125, 20 inside the bar, its close area.
        if (c.key) gumps->onChar(c.key);
        else clickAt(p, 125, 20);
        // Every way closes the prompt; only Enter sends.
        EXPECT_FALSE(open(id));
        if (c.sends) {
            ASSERT_EQ(sent.size(), 1u);
            // The name field is 30 bytes, "Rexy" followed by zeros; the packet is 0x75, then the
            // 4-byte id given at open, then that field.
            Bytes name(30, 0);
            name[0] = 'R', name[1] = 'e', name[2] = 'x', name[3] = 'y';
            EXPECT_EQ(sent[0], cat({{0x75}, be32(0x01020304), name}));
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}

// --- death menu --------------------------------------------------------------------------

TEST_F(PickersTest, DeathMenuResurrectionWaitsForTheServer) {
    ui::GumpId id = openDeathMenu(*gumps);
    ui::CGump* m = gumps->find(id);
    // The menu opens at 180, 190 and is modal, and a second open hands back the same id rather
    // than another menu.
    EXPECT_EQ(m->x, 180);
    EXPECT_EQ(m->y, 190);
    EXPECT_EQ(gumps->modal(), m);
    EXPECT_EQ(openDeathMenu(*gumps), id) << "one menu at a time";
    std::vector<ui::CButtonGump*> b = buttons(m);
    ASSERT_EQ(b.size(), 2u);
    // The resurrect button is the one at y 60; the other sits at y 20.
    ui::CButtonGump* resurrect = b[0]->y == 60 ? b[0] : b[1];
    clickChild(resurrect);
    // Resurrect sends 0x2C 0x01 and leaves the menu open, and Escape does not close it either;
    // only closeDeathMenu does.
    EXPECT_EQ(sent, (std::vector<Bytes>{{0x2C, 0x01}}));
    EXPECT_TRUE(open(id));
    gumps->onChar(ui::kKeyEscape);
    EXPECT_TRUE(open(id));
    closeDeathMenu(*gumps);
    EXPECT_FALSE(open(id));
    EXPECT_EQ(gumps->modal(), nullptr);
    closeDeathMenu(*gumps);  // nothing open: nothing happens

    id = openDeathMenu(*gumps);
    m = gumps->find(id);
    b = buttons(m);
    // The y 20 button closes the menu without sending: sent still holds only the resurrection
    // packet from before, since it is not cleared in between.
    clickChild(b[0]->y == 20 ? b[0] : b[1]);
    EXPECT_FALSE(open(id));
    EXPECT_EQ(sent.size(), 1u);
}

// --- hue picker ------------------------------------------------------------------------------

class HuePickerTest : public PickersTest {
protected:
    CHueGump* picker(ui::GumpId id) { return static_cast<CHueGump*>(gumps->find(id)); }
    // The swatch in row r, column k, as a screen point.
    void pressSwatch(CHueGump* h, int r, int k) { clickAt(h, kHueGridLeft + 8 * k + 1, kHueGridTop + 8 * r + 1); }
    // A swatch is 8 by 8 pixels; this reads its top-left pixel in the first frame.
    Pixel swatch(CHueGump* h, int r, int k) { return h->frames[0].at(kHueGridLeft + 8 * k, kHueGridTop + 8 * r); }
    // Colour 16 of a hue table entry, the shade the swatch checks compare against.
    Pixel shade16(uint32_t entry) { return hues.entry(entry)->colours[16]; }
};

TEST_F(HuePickerTest, ServerPickerStartsOnHue3AndBrightnessKeepsTheSwatch) {
    ui::GumpId id = openServerHuePicker(*gumps, 0xAABBCCDD, 0x1234, kWideItem);
    CHueGump* h = picker(id);
    EXPECT_EQ(h->x, 170);
    // Worked numbering from the cases below: the swatch in row r, column k at brightness b is hue
    // r*100 + k*5 + b + 2 and is drawn with table entry hue - 1. Row 0, column 0 at brightness 1
    // is hue 3; row 2, column 3 is hue 218, drawn with entry 217.
    EXPECT_EQ(h->hue(), 3);
    EXPECT_EQ(h->brightness(), 1);
    EXPECT_EQ(swatch(h, 2, 3), shade16(200 + 15 + 1 + 1));
    // Pressing the swatch already chosen leaves the hue at 3.
    pressSwatch(h, 0, 0);
    EXPECT_EQ(h->hue(), 3);
    // The marker: a plus in the swatch's middle.
    EXPECT_EQ(h->frames[0].at(kHueGridLeft + 4, kHueGridTop + 4), 0x7FFF);
    ui::CButtonGump* right = buttonWithArt(h, 5224);
    ASSERT_NE(right, nullptr);
    // Three steps right take the brightness from 1 to 4, the top, and the chosen hue follows to 6
    // while the marker stays on the same swatch.
    for (int i = 0; i < 3; ++i) clickChild(right);
    EXPECT_EQ(h->brightness(), 4);
    EXPECT_EQ(h->hue(), 6);
    EXPECT_EQ(right->gumpArt, 5002) << "the right end";
    EXPECT_EQ(h->frames[0].at(kHueGridLeft + 4, kHueGridTop + 4), 0x7FFF);
    // At brightness 4, row 0, column 1 is hue 11, drawn with entry 10.
    EXPECT_EQ(swatch(h, 0, 1), shade16(5 + 4 + 1));
    pressSwatch(h, 9, 19);
    // Row 9, column 19 at brightness 4: 900 + 95 + 4 + 2 = 1001, the hue the answer then carries.
    EXPECT_EQ(h->hue(), 900 + 95 + 4 + 2);
    // The server picker ignores the right button and answers once closed.
    rightClick(h->x + 250, h->y + 20);
    EXPECT_TRUE(open(id));
    EXPECT_TRUE(sent.empty());
    gumps->onChar(ui::kKeyEscape);
    EXPECT_FALSE(open(id));
    // The answer is 0x95, the 4-byte serial and the 2-byte value given at open, then the hue, all
    // big-endian; it goes out only on closing.
    EXPECT_EQ(sent, (std::vector<Bytes>{cat({{0x95}, be32(0xAABBCCDD), be16(0x1234), be16(1001)})}));
}

TEST_F(HuePickerTest, ThumbAndLeftButtonMoveBrightnessWithinRange) {
    ui::GumpId id = openServerHuePicker(*gumps, 1, 0, kWideItem);
    CHueGump* h = picker(id);
    ui::CButtonGump* left = buttonWithArt(h, 5223);
    ASSERT_NE(left, nullptr);
    // One step left from 1 reaches 0, the bottom: hue 3 becomes 2, and the left arrow takes art
    // 5002, as the right arrow does at the top.
    clickChild(left);
    EXPECT_EQ(h->brightness(), 0);
    EXPECT_EQ(h->hue(), 2);
    EXPECT_EQ(left->gumpArt, 5002);
    clickChild(left);  // nothing below 0
    EXPECT_EQ(h->hue(), 2);
    // Moving the thumb to 110 sets the brightness to the top, 4, and the hue to 6.
    h->OnThumbMove(110, 110, nullptr);
    EXPECT_EQ(h->brightness(), 4);
    EXPECT_EQ(h->hue(), 6);
    h->OnThumbMove(0, 0, nullptr);  // a thumb with no track changes nothing
    EXPECT_EQ(h->brightness(), 4);
}

TEST_F(HuePickerTest, DraggingSelectsInsideTheGridOnly) {
    ui::GumpId id = openServerHuePicker(*gumps, 1, 0, kWideItem);
    CHueGump* h = picker(id);
    int gx = h->x + kHueGridLeft, gy = h->y + kHueGridTop;
    // Pressing in swatch 0, 0 and dragging selects as the pointer moves: row 2, column 5 at
    // brightness 1 is 200 + 25 + 1 + 2 = 228.
    press(gx + 1, gy + 1);
    drag(gx + 8 * 5 + 1, gy + 8 * 2 + 1);
    EXPECT_EQ(h->hue(), 200 + 25 + 1 + 2);
    drag(gx + 250, gy + 1);  // outside: the selection stays, the window stays
    release(mouseX, mouseY);
    EXPECT_EQ(h->hue(), 228);
    EXPECT_EQ(h->x, 170);
    // A press outside the grid drags the window.
    press(h->x + 5, h->y + 130);
    drag(h->x + 15, h->y + 130);
    release(mouseX, mouseY);
    // Moving the pointer 10 pixels right moves the window from 170 to 180.
    EXPECT_EQ(h->x, 180);
}

TEST_F(HuePickerTest, LocalPickerClosing) {
    struct Case {
        const char* what;
        int how;  // 0 OK, 1 Escape, 2 right click
        bool stores;
    };
    // OK (art 5050) and Escape both store the chosen hue, while a right click closes without
    // storing; no case sends a packet.
    const Case cases[] = {{"ok", 0, true}, {"escape", 1, true}, {"right", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<uint16_t> stored;
        ui::GumpId id = openLocalHuePicker(*gumps, 100, 100, "Speech", 57, [&](uint16_t hue) { stored = hue; });
        CHueGump* h = picker(id);
        // The start hue sets the brightness: (57 - 2) % 5 = 0, matching the numbering hue = r*100
        // + k*5 + b + 2.
        EXPECT_EQ(h->brightness(), (57 - 2) % 5);
        pressSwatch(h, 1, 1);
        uint16_t chosen = h->hue();
        if (c.how == 0) clickChild(buttonWithArt(h, 5050));
        else if (c.how == 1) gumps->onChar(ui::kKeyEscape);
        else rightClick(h->x + 250, h->y + 20);
        EXPECT_FALSE(open(id));
        if (c.stores) EXPECT_EQ(stored, chosen);
        else EXPECT_FALSE(stored.has_value());
        EXPECT_TRUE(sent.empty());
    }
}

TEST_F(HuePickerTest, LocalPickerSettingsOutsideTheGridStartInside) {
    // 0 and 1 lie below the grid and 1002 and 65535 above it; each opens on a hue inside the grid
    // with a brightness in range.
    for (int start : {0, 1, 1002, 65535}) {
        SCOPED_TRACE(start);
        ui::GumpId id = openLocalHuePicker(*gumps, 100, 100, "Emote", uint16_t(start), nullptr);
        CHueGump* h = picker(id);
        EXPECT_GE(h->hue(), kFirstGridHue);
        EXPECT_LE(h->hue(), kLastGridHue);
        EXPECT_GE(h->brightness(), 0);
        EXPECT_LE(h->brightness(), kMaxBrightness);
        // Five steps down and then five up are more than the range holds, so both ends must stop
        // inside the grid.
        for (int i = 0; i < 5; ++i) h->stepBrightness(-1);
        EXPECT_GE(h->hue(), kFirstGridHue);
        for (int i = 0; i < 5; ++i) h->stepBrightness(1);
        EXPECT_LE(h->hue(), kLastGridHue);
        gumps->destroy(id);
    }
}

TEST_F(HuePickerTest, OneLocalPickerPerSample) {
    ui::GumpId speech = openLocalHuePicker(*gumps, 100, 100, "Speech", 10, nullptr);
    ui::GumpId emote = openLocalHuePicker(*gumps, 100, 100, "Emote", 10, nullptr);
    EXPECT_NE(speech, emote);
    // Opening the same sample again returns the picker already open, and topLevel().front() is
    // then the Speech picker, though Emote was opened after it.
    EXPECT_EQ(openLocalHuePicker(*gumps, 100, 100, "Speech", 10, nullptr), speech);
    EXPECT_EQ(gumps->topLevel().front()->id(), speech);
}

// --- question menu ------------------------------------------------------------------------------

class QuestionMenuTest : public PickersTest {
protected:
    CQuestionMenuGump* openMenu(std::vector<MenuEntry> entries, std::string question = "Pick one") {
        QuestionMenu m;
        // The serial and menu id here are the ones answer() puts in every expected reply.
        m.serial = 0x11223344;
        m.menuId = 0x0506;
        m.question = std::move(question);
        m.entries = std::move(entries);
        return static_cast<CQuestionMenuGump*>(gumps->find(openQuestionMenu(*gumps, std::move(m))));
    }
    // The left arrow is the button at x 10, and the right arrow the one at x 274, written as 300 -
    // 16 - 10.
    ui::CButtonGump* leftArrow(CQuestionMenuGump* q) {
        for (ui::CButtonGump* b : buttons(q))
            if (b->x == 10) return b;
        return nullptr;
    }
    ui::CButtonGump* rightArrow(CQuestionMenuGump* q) {
        for (ui::CButtonGump* b : buttons(q))
            if (b->x == 300 - 16 - 10) return b;
        return nullptr;
    }
    void doubleClick(int x, int y) {
        click(x, y);
        // Advancing the clock by 100 between the two clicks makes the pair count as a double
        // click.
        clock += 100;
        click(x, y);
    }
    Bytes answer(uint16_t position, uint16_t graphic, uint16_t hue) {
        // A reply is 0x7D, serial and menu id, then the 1-based position, graphic and hue of the
        // chosen entry, all big-endian; zeros after the id mean nothing was chosen.
        return cat({{0x7D}, be32(0x11223344), be16(0x0506), be16(position), be16(graphic), be16(hue)});
    }
    std::string fieldText(CQuestionMenuGump* q) {
        for (ui::CGump* c : q->children())
            if (c->IsInputControl()) return static_cast<ui::CInputControlGump*>(c)->text();
        // "?" matches none of the expected texts, so a menu with no input control fails every
        // compare.
        return "?";
    }
};

TEST_F(QuestionMenuTest, OneEntryShowsEndArrowsAndAnswersPositionOne) {
    CQuestionMenuGump* q = openMenu({{kWideItem, 33, "Sword"}});
    // With one entry both arrows show art 5002, the art an arrow takes at its end.
    EXPECT_EQ(leftArrow(q)->gumpArt, 5002);
    EXPECT_EQ(rightArrow(q)->gumpArt, 5002);
    // The strip starts at 34, 32, so 39, 42 is on the only picture; the double click answers
    // position 1 and closes the menu.
    doubleClick(34 + 5, 32 + 10);
    EXPECT_EQ(sent, (std::vector<Bytes>{answer(1, kWideItem, 33)}));
    EXPECT_EQ(gumps->topLevel().size(), 0u);
}

TEST_F(QuestionMenuTest, EveryWayOfClosingWithoutAChoiceAnswersNothingChosen) {
    // A right click, Escape and the button with art 5052 each close the menu and send the
    // nothing-chosen reply exactly once.
    for (int how : {0, 1, 2}) {
        SCOPED_TRACE(how);
        sent.clear();
        CQuestionMenuGump* q = openMenu({{kWideItem, 0, "A"}, {kTallItem, 0, "B"}});
        ui::GumpId id = q->id();
        if (how == 0) rightClick(150, 25);
        else if (how == 1) gumps->onChar(ui::kKeyEscape);
        else clickChild(buttonWithArt(q, 5052));
        EXPECT_FALSE(open(id));
        EXPECT_EQ(sent, (std::vector<Bytes>{answer(0, 0, 0)}));
    }
}

TEST_F(QuestionMenuTest, HoverNamesTheEntryUnderThePointer) {
    CQuestionMenuGump* q = openMenu({{kWideItem, 0, "Wide"}, {kTallItem, 0, "Tall"}, {0x5000, 0, "None"}});
    struct Case {
        int x;
        const char* text;
    };
    // Pictures sit side by side from x 34: Wide ends at 73 and Tall begins at 74, 133 is still
    // Tall, 144 is None, and at 183 no picture is under the pointer, so the field is empty.
    const Case cases[] = {{34 + 1, "Wide"}, {34 + 39, "Wide"}, {34 + 40, "Tall"}, {34 + 99, "Tall"},
                          {34 + 100 + 10, "None"}, {34 + 100 + 44 + 5, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        mouseX = c.x, mouseY = 50;
        // tick() makes the menu read the pointer and update the field.
        tick();
        EXPECT_EQ(fieldText(q), c.text);
    }
    // A pointer above the strip clears the field.
    mouseX = 200, mouseY = 5;
    tick();
    EXPECT_EQ(fieldText(q), "");
}

TEST_F(QuestionMenuTest, ScrollingAlwaysEnds) {
    // Narrow pictures would scroll with a speed of 0.
    for (Graphic g : {kNarrowItem, kWideItem, Graphic(0x5000)}) {
        SCOPED_TRACE(g);
        CQuestionMenuGump* q = openMenu({{g, 0, "A"}, {g, 0, "B"}, {g, 0, "C"}});
        clickChild(rightArrow(q));
        EXPECT_TRUE(q->scrolling());
        // The tick counts cap the waits at 200, 400 and 600 ticks in total, so a scroll that never
        // ends fails the next check instead of hanging.
        int ticks = 0;
        while (q->scrolling() && ticks < 200) tick(), ++ticks;
        EXPECT_FALSE(q->scrolling());
        // Each right arrow click moves firstVisible up by one once its scroll finishes, and the
        // left arrow takes art 5223 once the strip is off its start.
        EXPECT_EQ(q->firstVisible(), 1);
        EXPECT_EQ(leftArrow(q)->gumpArt, 5223);
        clickChild(rightArrow(q));
        while (q->scrolling() && ticks < 400) tick(), ++ticks;
        EXPECT_EQ(q->firstVisible(), 2);
        EXPECT_EQ(rightArrow(q)->gumpArt, 5002);
        clickChild(rightArrow(q));
        EXPECT_FALSE(q->scrolling()) << "no entry beyond the last";
        // The left arrow sets firstVisible back to 1 at once, and the offset then runs down to 0.
        clickChild(leftArrow(q));
        EXPECT_EQ(q->firstVisible(), 1);
        while (q->scrolling() && ticks < 600) tick(), ++ticks;
        EXPECT_FALSE(q->scrolling());
        EXPECT_EQ(q->scrollOffset(), 0);
        // A double click after scrolling answers the entry now at the strip's left.
        clock += 1000;
        sent.clear();
        doubleClick(q->x + 34 + 1, q->y + 40);
        ASSERT_EQ(sent.size(), 1u);
        // firstVisible counts from 0, so firstVisible 1 puts B, answered as position 2, at the
        // strip's left.
        EXPECT_EQ(sent[0], answer(2, g, 0));
    }
}

TEST_F(QuestionMenuTest, QuestionAndEntriesAreCut) {
    std::vector<MenuEntry> many(300, MenuEntry{kNarrowItem, 0, "x"});
    CQuestionMenuGump* q = openMenu(std::move(many), std::string(100, 'q'));
    // 100 question characters are cut to kMaxQuestionText and 300 entries to kMaxMenuEntries.
    EXPECT_EQ(q->menu().question.size(), kMaxQuestionText);
    EXPECT_EQ(q->menu().entries.size(), kMaxMenuEntries);
}

TEST_F(QuestionMenuTest, PicturesAreClippedToTheStrip) {
    CQuestionMenuGump* q = openMenu({{kTallItem, 0, "Tall"}, {kTallItem, 0, "Tall"}, {kTallItem, 0, "Tall"},
                                     {kTallItem, 0, "Tall"}, {kTallItem, 0, "Tall"}});
    const ui::GumpBitmap& f = q->frames[0];
    const Pixel tall = displayPixel(0x0888, false);
    int count = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.at(x, y) == tall) {
                ++count;
                EXPECT_TRUE(x >= 34 && x < 266 && y >= 32 && y < 80) << x << "," << y;
            }
    // A count equal to the strip's full area, 232 by 48 = 11136 pixels, means the five pictures
    // cover the strip and none of their pixels show outside it.
    EXPECT_EQ(count, (266 - 34) * (80 - 32));
}

}  // namespace
}  // namespace ks::windows::test
