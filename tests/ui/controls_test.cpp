// The controls: keys typed into text and number fields, buttons (the
// repeat's countdown, area buttons), thumbs, the drop-down list, the choice
// list, the edit list, the resize outline, pictures and their blend.

#include <algorithm>
#include <climits>

#include "controls_fixture.h"
#include "data/colour.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "ui/controls/edit_list_gump.h"
#include "ui/controls/input_control_gump.h"
#include "ui/controls/list_box_control_gump.h"
#include "ui/controls/picture_gump.h"
#include "ui/controls/resize_gump.h"
#include "ui/controls/scroll_choice_gump.h"
#include "ui/controls/thumb_gump.h"
#include "ui/controls/toggle_control_gump.h"

namespace ks::ui::test {
namespace {

using Field = CInputControlGump;

// Scans every pixel; some tests pass a character such as '*' or '_' as the pixel value to look
// for.
bool holds(const GumpBitmap& b, Pixel p) { return std::find(b.pixels.begin(), b.pixels.end(), p) != b.pixels.end(); }

// ---------------------------------------------------------------------------
// Keys typed into a field

struct KeyCase {
    const char* name;
    Field::Mode mode;
    int limit;
    int width;  // letters are 4 pixels wide
    const char* start;  // text, or the number in number mode
    std::vector<int> keys;
    const char* text;  // text, or the number, afterwards
    int caret;
    int firstVisible;
    int changes;  // OnControlChange sent to the owner
    // Fit-to-width is turned on before any key, and only for the case that tests it.
    bool fit = false;
};

// One key code per character, for onChar.
std::vector<int> typed(const std::string& s) { return std::vector<int>(s.begin(), s.end()); }

class FieldKeys : public ControlsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(FieldKeys, Type) {
    const KeyCase& c = GetParam();
    // Placed at 10,10 in the owner, 16 tall; the case's mode, limit and width decide what typing
    // accepts.
    auto* f = manager->create<Field>(owner, 10, 10, c.width, 16, c.mode, c.limit, 0, Hue(0), true, false, false);
    f->setFitToWidth(c.fit);
    // Starting values are set rather than typed, so they add no changes to the count.
    if (c.mode == Field::Number) f->setNumber(std::stoll(c.start));
    else f->setText(c.start);
    manager->SetFocus(f);
    // Codes at or above kKeyPageUp go to onKey and lower ones to onChar, so one key list can mix
    // letters and special keys.
    for (int k : c.keys) k >= kKeyPageUp ? manager->onKey(k) : manager->onChar(k);
    if (c.mode == Field::Number) EXPECT_EQ(std::to_string(f->number()), c.text);
    else EXPECT_EQ(f->text(), c.text);
    EXPECT_EQ(f->caret(), c.caret);
    EXPECT_EQ(f->firstVisible(), c.firstVisible);
    // Only keys that alter the value send a change; refused keys and caret moves send none, as the
    // cases with 0 show.
    EXPECT_EQ(owner->changes, c.changes);
}

// Worked limits: from 0, four 9s give 9, 99 and 999, and 9999 would pass 1000, so that digit is
// refused and 3 changes are counted. With INT_MAX, nine 9s are kept and a tenth would pass
// 2147483647. From 214748364 an 8 would make 2147483648, one above INT_MAX, so it is refused with
// no change.
const KeyCase kKeyCases[] = {
    {"BackspaceOnZeroDoesNothing", Field::Number, 1000, 80, "0", {kKeyBackspace}, "0", 1, 0, 0},
    {"BackspaceDropsTheLastDigit", Field::Number, 1000, 80, "123", {kKeyBackspace}, "12", 2, 0, 1},
    {"DeleteInNumberModeDropsTheLastDigit", Field::Number, 1000, 80, "123", {kKeyDelete}, "12", 2, 0, 1},
    {"DigitsUpToTheLimit", Field::Number, 1000, 80, "0", typed("9999"), "999", 3, 0, 3},
    {"OnlyDigitsInNumberMode", Field::Number, 1000, 80, "1", typed("a-2"), "12", 2, 0, 1},
    {"NumberCannotOverflow", Field::Number, INT_MAX, 80, "0", typed("99999999999"), "999999999", 9, 0, 9},
    {"NumberStopsBelowTheLargest", Field::Number, INT_MAX, 80, "214748364", typed("8"), "214748364", 9, 0, 0},
    {"HomeIsForTextOnly", Field::Number, 1000, 80, "12", {kKeyHome}, "12", 2, 0, 0},
    {"DeleteAtTheEndDoesNothing", Field::Text, 20, 80, "abc", {kKeyDelete}, "abc", 3, 0, 0},
    {"DeleteRemovesTheNextLetter", Field::Text, 20, 80, "abc", {kKeyHome, kKeyRight, kKeyDelete}, "ac", 1, 0, 1},
    {"BackspaceAtTheStartDoesNothing", Field::Text, 20, 80, "abc", {kKeyHome, kKeyBackspace}, "abc", 0, 0, 0},
    {"BackspaceRemovesThePreviousLetter", Field::Text, 20, 80, "abc", {kKeyLeft, kKeyBackspace}, "ac", 1, 0, 1},
    {"HomeEndLeftRight", Field::Text, 20, 80, "abc", {kKeyHome, kKeyRight, kKeyRight, kKeyEnd, kKeyLeft}, "abc", 2, 0,
     0},
    {"RightStopsAtTheEnd", Field::Text, 20, 80, "ab", {kKeyRight, kKeyRight}, "ab", 2, 0, 0},
    {"InsertAtTheCaret", Field::Text, 20, 80, "ac", {kKeyLeft, 'b'}, "abc", 2, 0, 1},
    {"TextStopsAtItsLimit", Field::Text, 3, 80, "ab", typed("cd"), "abc", 3, 0, 1},
    {"LettersTheFontLacksAreRefused", Field::Text, 20, 80, "a", {127}, "a", 1, 0, 0},
    // Seven letters and the caret mark take 32 pixels; an eighth would reach
    // the width (40) less 6.
    {"FitToWidthRefusesTheLetterThatReachesTheEdge", Field::Text, 20, 40, "", typed("abcdefgh"), "abcdefg", 7, 0, 7,
     true},
    // The caret stays within the width less 12 (28 pixels: 7 letters).
    {"TheTextScrollsToKeepTheCaretInView", Field::Text, 20, 40, "", typed("abcdefghij"), "abcdefghij", 10, 3, 10},
    {"HomeScrollsBackToTheStart", Field::Text, 20, 40, "abcdefghij", {kKeyHome}, "abcdefghij", 0, 0, 0},
};

// The case name becomes the test name, so each case reports on its own.
INSTANTIATE_TEST_SUITE_P(Controls, FieldKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, MultiLineFieldRefusesTheLetterThatAddsALineTooMany) {
    // Eight letters wrap within 40 less twice the margin; two lines of 6
    // fit in 14 pixels, a third does not.
    auto* f = manager->create<Field>(owner, 10, 10, 40, 14, Field::Text, 40, 0, Hue(0), true, false, false);
    f->setMultiLine(true);
    manager->SetFocus(f);
    // Twenty keys are sent and only the first 16 fit; each accepted letter sends one change and
    // each refused one sends none.
    for (int i = 0; i < 20; ++i) manager->onChar('a');
    EXPECT_EQ(f->text(), std::string(16, 'a'));
    EXPECT_EQ(f->caret(), 16);
    EXPECT_EQ(owner->changes, 16);
}

TEST_F(ControlsTest, TabEnterAndEscapeGoToTheOwner) {
    auto* f = manager->create<Field>(owner, 10, 10, 80, 16, Field::Text, 20, 0, Hue(0), true, false, false);
    manager->SetFocus(f);
    // Each of the three keys reaches its own owner handler, and none of them is inserted as text.
    for (int k : {kKeyTab, kKeyEnter, kKeyEscape}) manager->onChar(k);
    EXPECT_EQ(owner->tabs, 1);
    EXPECT_EQ(owner->enters, 1);
    EXPECT_EQ(owner->escapes, 1);
    EXPECT_EQ(f->text(), "");
}

TEST_F(ControlsTest, DisabledFieldIgnoresKeys) {
    auto* f = manager->create<Field>(owner, 10, 10, 80, 16, Field::Text, 20, 0, Hue(0), true, false, false);
    f->setDisabled(true);
    // OnKey is called on the field itself, bypassing the manager, so only the disabled flag stops
    // the letter.
    f->OnKey('a');
    EXPECT_EQ(f->text(), "");
}

TEST_F(ControlsTest, PasswordShowsStars) {
    auto* f = manager->create<Field>(owner, 10, 10, 80, 16, Field::Text, 20, 0, Hue(0), true, false, false);
    f->setPassword(true);
    f->setText("abc");
    // With the password flag set, the typed letters are drawn as '*', so the '*' value appears and
    // 'a' does not.
    EXPECT_TRUE(holds(f->frames[0], '*'));
    EXPECT_FALSE(holds(f->frames[0], 'a'));
}

TEST_F(ControlsTest, CaretShowsOnlyWithTheFocus) {
    auto* f = manager->create<Field>(owner, 10, 10, 80, 16, Field::Text, 20, 0, Hue(0), true, false, false);
    int sx, sy;
    at(*f, 2, 2, sx, sy);
    // One click both focuses the field and reports a press to the owner.
    click(sx, sy);
    EXPECT_EQ(manager->focused(), f);
    EXPECT_EQ(owner->presses, 1);
    EXPECT_TRUE(holds(f->frames[0], '_'));
    // Once focus is gone the field is drawn without the caret, so '_' is no longer in its bitmap.
    manager->KillFocus();
    EXPECT_FALSE(holds(f->frames[0], '_'));
}

TEST_F(ControlsTest, FieldsAreDrawnFromCreation) {
    // An empty field with art shows its art before anything is typed or set.
    auto* f = manager->create<Field>(owner, manager->services(), 10, 10, kFieldArt, 0, Field::Text, 20, 0, Hue(0),
                                     true, false);
    EXPECT_TRUE(holds(f->frames[0], 0x2222));
}

TEST_F(ControlsTest, PressPlacesTheCaretUnderThePointer) {
    auto* f = manager->create<Field>(owner, 10, 10, 80, 16, Field::Text, 20, 0, Hue(0), true, false, false);
    f->setText("abcdef");
    int sx, sy;
    // One pixel into the third letter's 4-pixel cell, which puts the caret at index 2, before that
    // letter.
    at(*f, Field::kLeftMargin + 2 * 4 + 1, 4, sx, sy);  // over the third letter
    click(sx, sy);
    EXPECT_EQ(f->caret(), 2);
}

TEST_F(ControlsTest, SelectorAsksItsOwnerToOpenAList) {
    // Not editable, so a press goes to the owner as a select and the field never takes focus.
    auto* f = manager->create<Field>(owner, 10, 10, 80, 16, Field::Selector, 20, 0, Hue(0), false, true, false);
    int sx, sy;
    at(*f, 5, 5, sx, sy);
    click(sx, sy);
    EXPECT_EQ(owner->selects, 1);
    EXPECT_EQ(manager->focused(), nullptr);
}

// ---------------------------------------------------------------------------
// The mobile picker

class PickerTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        field = manager->create<Field>(owner, 10, 10, 80, 16, Field::Text, 20, 0, Hue(0), true, false, false);
        field->setMobilePicker(true);
        // Every picker test double-clicks at local point 5,5 of this field.
        at(*field, 5, 5, px, py);
    }
    void doubleClick() {
        click(px, py);
        // 100 ms between the clicks stays within the fixture's 500 ms double-click time.
        clock += 100;
        click(px, py);
    }
    Field* field = nullptr;
    int px = 0, py = 0;
};

TEST_F(PickerTest, DoubleClickArmsATargetAndAMobileFillsTheField) {
    doubleClick();
    EXPECT_EQ(owner->doubleClicks, 1);
    ASSERT_EQ(systemTexts, std::vector<std::string>{"Select a player."});
    // Runs the armed action as if a mobile with this serial had been picked.
    pick(true, true, 0x1234);
    EXPECT_EQ(field->number(), 0x1234);
    EXPECT_EQ(field->text(), "(mobile)");
    EXPECT_EQ(owner->changes, 1);
    ASSERT_EQ(sent.size(), 1u);
    auto bytes = sent[0].bytes();
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes[0], 0x98);
    // The message starts with the byte 0x98 and ends with the picked serial in four bytes, high
    // byte first.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0, 0, 0x12, 0x34}));
}

TEST_F(PickerTest, AnythingElseIsNotAMobile) {
    doubleClick();
    // A found object that is not a mobile fills nothing and sends nothing; a system text is the
    // only result.
    pick(true, false, 0x40000001);
    EXPECT_EQ(systemTexts.back(), "Not a mobile.");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(sent.empty());
}

TEST_F(PickerTest, NoTargetWhileTargetModeIsOn) {
    // Any armed action makes the fixture report target mode as on, so the field must not arm a
    // target of its own.
    armed = [](const TargetPick&) {};
    doubleClick();
    EXPECT_TRUE(systemTexts.empty());
    EXPECT_EQ(owner->doubleClicks, 1);
}

TEST_F(PickerTest, DestroyingTheFieldDisarmsItsTarget) {
    doubleClick();
    // The fixture's tokens start at 1, so a nonzero token shows that the double click armed a
    // target.
    uint32_t token = field->targetToken();
    ASSERT_NE(token, 0u);
    // The fixture clears armed only when the disarmed token is its latest one, so this checks that
    // the field disarms its own token.
    manager->destroy(field);
    EXPECT_EQ(disarmed, std::vector<uint32_t>{token});
    EXPECT_FALSE(armed);
}

// ---------------------------------------------------------------------------
// Buttons

TEST_F(ControlsTest, RepeatButtonFiresOnPressThenEveryTickAfterItsCountdown) {
    int fired = 0;
    auto* b = manager->create<CButtonGump>(owner, manager->services(), 10, 10, CButtonGump::Repeat, 0,
                                           [&](CGump*, CButtonGump&) { ++fired; }, kButtonArt, kPressedArt);
    int sx, sy;
    at(*b, 5, 5, sx, sy);
    // Press without release: a repeat button fires at once and shows frame 1.
    manager->onLeftDown(sx, sy);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(b->currentFrame, 1);
    // For kRepeatDelay hover ticks nothing fires; from the next tick on, every tick fires.
    for (int t = 0; t < CButtonGump::kRepeatDelay; ++t) b->OnHoverTick();
    EXPECT_EQ(fired, 1);
    b->OnHoverTick();
    EXPECT_EQ(fired, 2);
    b->OnHoverTick();
    b->OnHoverTick();
    EXPECT_EQ(fired, 4);
    // After the release, ticks fire no more, the art returns to frame 0 and the manager holds no
    // capture.
    manager->onLeftUp(sx, sy);
    b->OnHoverTick();
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(b->currentFrame, 0);
    EXPECT_EQ(manager->captured(), nullptr);
}

TEST_F(ControlsTest, PushAndToggleButtonsActOnRelease) {
    int pushed = 0, toggled = 0;
    auto* push = manager->create<CButtonGump>(owner, manager->services(), 10, 10, CButtonGump::Push, 0,
                                              [&](CGump*, CButtonGump&) { ++pushed; }, kButtonArt, kPressedArt);
    // When the push fires, this value is handed to the owner's result.
    push->setStoredValue(7);
    auto* toggle = manager->create<CButtonGump>(owner, manager->services(), 40, 10, CButtonGump::Toggle, 0,
                                                [&](CGump*, CButtonGump&) { ++toggled; }, kButtonArt, kPressedArt);
    int sx, sy;
    at(*push, 5, 5, sx, sy);
    manager->onLeftDown(sx, sy);
    // A push button acts on release, not on press.
    EXPECT_EQ(pushed, 0);
    manager->onLeftUp(sx, sy);
    EXPECT_EQ(pushed, 1);
    EXPECT_EQ(owner->result, 7);
    at(*toggle, 5, 5, sx, sy);
    click(sx, sy);
    // A toggle flips on each click, calls its action and sends the owner one change.
    EXPECT_TRUE(toggle->on());
    EXPECT_EQ(toggled, 1);
    EXPECT_EQ(owner->changes, 1);
    click(sx, sy);
    EXPECT_FALSE(toggle->on());
}

TEST_F(ControlsTest, DisabledButtonIgnoresTheMouse) {
    int pushed = 0;
    auto* b = manager->create<CButtonGump>(owner, manager->services(), 10, 10, CButtonGump::Push, 0,
                                           [&](CGump*, CButtonGump&) { ++pushed; }, kButtonArt, kPressedArt);
    b->setDisabled(true);
    int sx, sy;
    at(*b, 5, 5, sx, sy);
    click(sx, sy);
    EXPECT_EQ(pushed, 0);
    EXPECT_EQ(b->currentFrame, 0);
}

TEST_F(ControlsTest, AreaButtonTakesClicksOverItsWholeRectangle) {
    int pushed = 0;
    auto* b = static_cast<CButtonGump*>(manager->AddGump(
        CButtonGump::area(10, 10, 30, 19, CButtonGump::Push, 0, [&](CGump*, CButtonGump&) { ++pushed; }), owner));
    // Both corners are inclusive: 30 - 10 + 1 is 21 wide and 19 - 10 + 1 is 10 tall.
    EXPECT_EQ(b->width, 22);  // 21 rounded up to even
    EXPECT_EQ(b->height, 10);
    // The two far corners and a middle point must each find the button, and each click fires it.
    for (auto [lx, ly] : {std::pair{0, 0}, {21, 9}, {11, 5}}) {
        int sx, sy;
        at(*b, lx, ly, sx, sy);
        EXPECT_EQ(manager->FindGumpAt(sx, sy), b) << lx << "," << ly;
        click(sx, sy);
    }
    EXPECT_EQ(pushed, 3);
}

TEST_F(ControlsTest, RightClickOnAButtonGoesToItsOwner) {
    auto* b = manager->create<CButtonGump>(owner, manager->services(), 10, 10, CButtonGump::Push, 0, nullptr,
                                           kButtonArt, kPressedArt);
    int sx, sy;
    at(*b, 5, 5, sx, sy);
    manager->onRightDown(sx, sy);
    manager->onRightUp(sx, sy);
    // The right release is handed on to the owner, and the button keeps no capture afterwards.
    EXPECT_EQ(owner->rightUps, 1);
    EXPECT_EQ(manager->captured(), nullptr);
}

TEST_F(ControlsTest, ToggleControlDisabledIgnoresClicksButShowsItsDisabledArt) {
    auto* t = manager->create<CToggleControlGump>(owner, manager->services(), 10, 10, kButtonArt, kPressedArt, 0,
                                                  Hue(0), "Label", true, kHoverArt, 31);
    // Box art 20, a gap of 4, five letters of 4 pixels and one more make 45, and & ~1 lowers that
    // to 44.
    EXPECT_EQ(t->width, (20 + 4 + 5 * 4 + 1) & ~1);
    int sx, sy;
    at(*t, 2, 2, sx, sy);
    click(sx, sy);
    // Created checked, so the first click clears it and sends one change.
    EXPECT_FALSE(t->checked());
    EXPECT_EQ(owner->changes, 1);
    EXPECT_EQ(t->boxArt(), kButtonArt);
    t->setDisabled(true);
    // Disabled and unchecked shows kHoverArt; disabled and checked shows 31, both taken from the
    // last two arguments.
    EXPECT_EQ(t->boxArt(), kHoverArt);
    click(sx, sy);
    EXPECT_FALSE(t->checked());
    EXPECT_EQ(owner->changes, 1);
    t->setChecked(true);
    EXPECT_EQ(t->boxArt(), 31);
}

// ---------------------------------------------------------------------------
// Thumbs

TEST_F(ControlsTest, ThumbIsHeldWithinItsTrack) {
    // A vertical thumb at y 20 with a 120-pixel track and art 31, which is 20 tall in the fixture.
    auto* t = manager->create<CThumbGump>(owner, manager->services(), 10, 20, true, 120, 31);
    EXPECT_EQ(t->range(), 80);  // 120 less the thumb's 20, from 20
    int sx, sy;
    at(*t, 5, 5, sx, sy);
    mouseX = sx, mouseY = sy;
    manager->onLeftDown(sx, sy);
    mouseY = sy + 500;
    tick();
    // Dragging far past either end clamps: y stops at 20 + 80 = 100 and at 20.
    EXPECT_EQ(t->y, 100);
    mouseY = sy - 500;
    tick();
    EXPECT_EQ(t->y, 20);
    mouseY = sy + 30;
    tick();
    // 30 pixels below the press puts it at y 50, which is position 30 of range 80.
    EXPECT_EQ(t->y, 50);
    // Each tick that moves the thumb reports its position and range to the owner.
    ASSERT_EQ(owner->moves.size(), 3u);
    EXPECT_EQ(owner->moves[0], std::make_pair(80, 80));
    EXPECT_EQ(owner->moves[1], std::make_pair(0, 80));
    EXPECT_EQ(owner->moves[2], std::make_pair(30, 80));
    manager->onLeftUp(mouseX, mouseY);
    // The release reports the last position.
    EXPECT_EQ(owner->released, std::make_pair(30, 80));
}

TEST_F(ControlsTest, ThumbThatFillsItsTrackHasRangeZero) {
    auto* t = manager->create<CThumbGump>(owner, manager->services(), 10, 20, false, 15, 31);
    EXPECT_EQ(t->range(), 0);
    t->setFraction(5, 10);
    t->setFraction(3, 0);
    // With range 0, setFraction leaves position 0 whatever it is given, including a zero
    // denominator.
    EXPECT_EQ(t->position(), 0);
}

// ---------------------------------------------------------------------------
// The drop-down list

class DropDownTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        field = manager->create<Field>(owner, 10, 10, 80, 16, Field::Selector, 20, 0, Hue(0), false, true, false);
        // Top-level at 200,100, 100 wide, showing at most 3 rows.
        list = manager->create<CListBoxControlGump>(nullptr, manager->services(), 200, 100, 100, 0, Hue(0), 3);
        list->setTarget(field);
    }
    void fill(int n) {
        // Entry ids run from 1 and texts from "entry0".
        for (int i = 0; i < n; ++i) list->addEntry(i + 1, "entry" + std::to_string(i));
    }
    Field* field = nullptr;
    CListBoxControlGump* list = nullptr;
};

TEST_F(DropDownTest, ScrollsOneRowPerTickWhileTheMouseIsBelow) {
    fill(10);
    // Three 15-pixel rows and 4 pixels top and bottom: 53.
    EXPECT_EQ(list->height, 2 * 4 + 3 * 15);
    EXPECT_EQ(manager->captured(), list);
    // While the mouse is below, each tick scrolls one row until the last three of ten are shown,
    // with the first visible row at 7.
    mouseX = 220, mouseY = list->y + list->height + 10;
    for (int t = 1; t <= 9; ++t) {
        tick();
        EXPECT_EQ(list->firstVisible(), std::min(t, 7));
    }
    // Above the list, ticks scroll back one row at a time: 7 becomes 6.
    mouseY = list->y - 5;
    tick();
    EXPECT_EQ(list->firstVisible(), 6);
}

TEST_F(DropDownTest, ReleaseOnARowGivesItToTheFieldAndCloses) {
    fill(5);
    // The second row shown.
    int sx = list->x + 20, sy = list->y + 4 + 15 + 3;
    mouseX = sx, mouseY = sy;
    // The highlight follows the mouse only on a tick, which reads the fixture's mouse position.
    tick();
    EXPECT_EQ(list->highlighted(), 1);
    GumpId id = list->id();
    manager->onLeftUp(sx, sy);
    // Ids start at 1, so row 1 gives number 2 and text "entry1"; the list then closes and the
    // field no longer refers to it.
    EXPECT_EQ(field->number(), 2);
    EXPECT_EQ(field->text(), "entry1");
    EXPECT_EQ(owner->changes, 1);
    EXPECT_EQ(manager->find(id), nullptr);
    EXPECT_EQ(field->openList(), kNoGump);
}

TEST_F(DropDownTest, EmptyListClosesWithoutAChoice) {
    // An empty list has no row anywhere, so the release makes no choice.
    EXPECT_EQ(list->rowAt(5, 5), -1);
    mouseX = list->x + 5, mouseY = list->y + 5;
    tick();
    EXPECT_EQ(list->highlighted(), -1);
    manager->onLeftUp(mouseX, mouseY);
    EXPECT_EQ(owner->changes, 0);
    EXPECT_EQ(field->text(), "");
}

TEST_F(DropDownTest, TakesAtMost32EntriesAndStaysOnTheScreen) {
    list->y = 400;
    fill(40);
    // Forty entries are offered and 32 are kept.
    EXPECT_EQ(list->entries().size(), 32u);
    // Opened low at y 400, the list is moved so its bottom stays at or above 460.
    EXPECT_LE(list->y + list->height, 460);
    list->addEntry(99, std::string(60, 'x'));  // ignored: the list is full
    EXPECT_EQ(list->width, 100);
}

TEST_F(DropDownTest, LongTextWidensTheListAboutItsCentre) {
    list->addEntry(1, std::string(40, 'x'));  // 160 pixels
    // Forty 4-pixel letters make 160; adding 2 * 3 and 2 * 4 gives 174, and x moves left by half
    // the 74-pixel growth, from 200 to 163.
    EXPECT_EQ(list->width, 160 + 2 * 3 + 2 * 4);
    EXPECT_EQ(list->x, 200 - (list->width - 100) / 2);
}

TEST_F(DropDownTest, DestroyingTheFieldClosesItsList) {
    fill(3);
    GumpId id = list->id();
    // The field's list goes with it, so the list id no longer resolves.
    manager->destroy(field);
    EXPECT_EQ(manager->find(id), nullptr);
}

// ---------------------------------------------------------------------------
// The choice list

TEST_F(ControlsTest, ChoiceListSelectsOnTheTickAfterThePress) {
    auto* field = manager->create<Field>(owner, 10, 10, 80, 16, Field::Selector, 20, 0, Hue(0), false, true, false);
    // owner is made modal first; opening the choice list must leave no modal window.
    manager->setSlot(GumpSlot::Modal, owner);
    auto* list = CScrollChoiceGump::open(*manager, owner, field, 1226);
    EXPECT_EQ(manager->modal(), nullptr);
    // Centred: picture 1226 is 240 wide on a 640-wide screen, so x is 200.
    EXPECT_EQ(list->x, (640 - 240) / 2);
    // 120 names are offered and 100 are kept.
    for (int i = 0; i < 120; ++i) list->addChoice(100 + i, "choice" + std::to_string(i));
    EXPECT_EQ(list->choices().size(), 100u);
    int lh = fx::kGlyphHeight;
    int sx, sy;
    at(*list, 40, 34 + 2 * lh + 1, sx, sy);  // the third name
    mouseX = sx, mouseY = sy;
    manager->onLeftDown(sx, sy);
    // Press and release change nothing by themselves; the choice is applied on the next tick.
    manager->onLeftUp(sx, sy);
    EXPECT_EQ(field->text(), "");
    GumpId id = list->id();
    tick();
    EXPECT_EQ(field->text(), "choice2");
    EXPECT_EQ(field->number(), 102);
    // That tick fills the field, tells the owner once as a change and once as a choice, and closes
    // the list.
    EXPECT_EQ(owner->changes, 1);
    EXPECT_EQ(owner->choices, 1);
    EXPECT_EQ(manager->find(id), nullptr);
}

TEST_F(ControlsTest, ChoiceListThumbAndRightRelease) {
    auto* list = CScrollChoiceGump::open(*manager, owner, nullptr, 1226);
    // A range of 0 leaves the first visible row at 0.
    list->OnThumbMove(5, 0, nullptr);  // a track of no length
    EXPECT_EQ(list->firstVisible(), 0);
    for (int i = 0; i < 10; ++i) list->addChoice(i, "c");
    list->OnThumbMove(100, 100, nullptr);
    // Position over range is scaled to the scrollable rows: with 10 names, 100 of 100 gives 9 and
    // 50 of 100 gives 5.
    EXPECT_EQ(list->firstVisible(), 9);
    list->OnThumbMove(50, 100, nullptr);
    EXPECT_EQ(list->firstVisible(), 5);
    int sx, sy;
    at(*list, 100, 100, sx, sy);
    GumpId id = list->id();
    manager->onRightDown(sx, sy);
    manager->onRightUp(sx, sy);
    // A right click on the list closes it with a choice notice and no change.
    EXPECT_EQ(manager->find(id), nullptr);
    EXPECT_EQ(owner->choices, 1);
    EXPECT_EQ(owner->changes, 0);
}

// ---------------------------------------------------------------------------
// The edit list

class EditListTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Placed at 10,10 in the owner on kPanelArt, with room for 5 lines besides "(new)".
        list = CEditListGump::create(*manager, owner, 10, 10, 260, 120, kPanelArt, 5);
    }
    void pressLine(int index) {
        int sx, sy;
        at(*list->lineControl(index), 150, 5, sx, sy);  // past the end of its text
        click(sx, sy);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (int i = 0; i < list->lineCount(); ++i) out.push_back(list->lineControl(i)->text());
        return out;
    }
    CEditListGump* list = nullptr;
};

TEST_F(EditListTest, TypingIntoTheNewLineAndEnterAddsALine) {
    // A new list holds only the "(new)" line.
    EXPECT_EQ(texts(), std::vector<std::string>{"(new)"});
    pressLine(0);
    EXPECT_EQ(list->selected(), 0);
    // Focus goes to the list rather than the line, yet the letters typed afterwards reach the
    // selected line.
    EXPECT_EQ(manager->focused(), list);
    EXPECT_EQ(list->lineControl(0)->hue(), kSelectedLineHue);
    for (char c : std::string("hi")) manager->onChar(c);
    // Enter on "(new)" keeps its text as a real line and adds a fresh "(new)" one line height
    // below the first, which sits at y 8.
    manager->onChar(kKeyEnter);
    EXPECT_EQ(texts(), (std::vector<std::string>{"hi", "(new)"}));
    EXPECT_FALSE(list->isNewLine(0));
    EXPECT_TRUE(list->isNewLine(1));
    EXPECT_GE(owner->changes, 1);
    EXPECT_EQ(list->lineControl(1)->y, 8 + list->lineHeight());
}

TEST_F(EditListTest, DeletingTheSelectedLineClearsTheSelection) {
    list->addLine("one", 1);
    list->addLine("two", 2);
    pressLine(0);
    ASSERT_EQ(list->selected(), 0);
    int before = owner->changes;
    // Delete removes the selected line, clears the selection and moves the remaining line up to y
    // 8.
    manager->onKey(kKeyDelete);
    EXPECT_EQ(texts(), (std::vector<std::string>{"two", "(new)"}));
    EXPECT_EQ(list->selected(), -1);
    EXPECT_EQ(owner->changes, before + 1);
    EXPECT_EQ(list->lineControl(0)->y, 8);
    // Delete with nothing selected, and on the "(new)" line, removes nothing.
    manager->onKey(kKeyDelete);
    pressLine(1);
    manager->onKey(kKeyDelete);
    EXPECT_EQ(list->lineCount(), 2);
}

TEST_F(EditListTest, EnterOnAnEmptiedLineRemovesItAndMovesOn) {
    list->addLine("ab", 1);
    list->addLine("cd", 2);
    pressLine(0);
    manager->onChar(kKeyBackspace);
    manager->onChar(kKeyBackspace);
    manager->onChar(kKeyEnter);
    EXPECT_EQ(texts(), (std::vector<std::string>{"cd", "(new)"}));
    EXPECT_EQ(list->selected(), 0);
    EXPECT_EQ(list->lineControl(0)->hue(), kSelectedLineHue);
    EXPECT_EQ(list->lineControl(0)->caret(), 2);
}

TEST_F(EditListTest, LinesPastTheMaximumAreRefused) {
    // Seven are added and five are kept.
    for (int i = 0; i < 7; ++i) list->addLine("x", i);
    EXPECT_EQ(list->lineCount(), 6);  // five and "(new)"
}

TEST_F(EditListTest, LosingTheFocusRestoresTheHue) {
    list->addLine("one", 1);
    pressLine(0);
    // Losing focus brings back kTextHue and clears the selection.
    manager->KillFocus();
    EXPECT_EQ(list->lineControl(0)->hue(), kTextHue);
    EXPECT_EQ(list->selected(), -1);
}

// ---------------------------------------------------------------------------
// The resize outline

TEST_F(ControlsTest, ResizeOutlineClampsAndEvensAndReportsOnRelease) {
    // The mouse starts on the window's bottom-right corner, so each offset below moves that
    // corner.
    mouseX = owner->x + 400, mouseY = owner->y + 300;  // on the bottom-right corner
    // Size 400x300, minimum 160x100, maximum 500x350; the outline takes the mouse capture.
    auto* frame = CResizeGump::open(*manager, 400, 300, 160, 100, 500, 350, owner);
    EXPECT_EQ(manager->captured(), frame);
    struct Step {
        int dx, dy, w, h;
    };
    // Far out clamps to 500x350, far in to 160x100, and -99,-50 gives 301x250 with the odd width
    // raised to 302.
    for (Step s : {Step{1000, 1000, 500, 350}, Step{-1000, -1000, 160, 100}, Step{-99, -50, 302, 250}}) {
        mouseX = owner->x + 400 + s.dx, mouseY = owner->y + 300 + s.dy;
        tick();
        EXPECT_EQ(frame->width, s.w);
        EXPECT_EQ(frame->height, s.h);
    }
    GumpId id = frame->id();
    // The release reports the final size to the owner and closes the outline.
    manager->onLeftUp(mouseX, mouseY);
    EXPECT_EQ(owner->resized, std::make_pair(302, 250));
    EXPECT_EQ(manager->find(id), nullptr);
}

TEST_F(ControlsTest, ResizeMinimumAboveTheMaximumIsLowered) {
    // The minimum 300x250 is above the maximum 200x150 and is lowered to it, so resizeTo(0, 0)
    // clamps up to 200x150.
    auto* frame = CResizeGump::open(*manager, 100, 100, 300, 250, 200, 150, owner);
    EXPECT_EQ(frame->minWidth(), 200);
    EXPECT_EQ(frame->minHeight(), 150);
    frame->resizeTo(0, 0);
    EXPECT_EQ(frame->width, 200);
    EXPECT_EQ(frame->height, 150);
}

// ---------------------------------------------------------------------------
// Pictures and the shared drawing

TEST_F(ControlsTest, PictureBlendsThreeQuartersOverTheScreen) {
    const Pixel source[] = {0x7C00, 0, 0x0400, 0x7FFF};
    // A 4x1 picture at the owner's origin, built from the four source pixels.
    auto* p = manager->create<CPictureGump>(owner, manager->services(), 0, 0, 4, 1, 0, source);
    p->setBlend(true);
    // A blended picture is not hit.
    EXPECT_FALSE(p->HitTest(0, 0));
    owner->frames[0] = GumpBitmap(owner->width, owner->height);  // the picture alone over the screen
    // The owner sits at 100,100, so the picture covers screen pixels 100 to 103 on row 100.
    screen.fill(0x001F);
    std::vector<Pixel> seen;
    manager->Composite(kScreenRect, [&] {
        for (int i = 0; i < 4; ++i) seen.push_back(screen.at(100 + i, 100));
    });
    // Each channel: (p with its low bit cleared + the average of p and s
    // with their two low bits cleared) / 2, then the lowest bit set.
    EXPECT_EQ(seen, (std::vector<Pixel>{0x5807, 0x001F, 0x0007, 0x5ADD}));
    EXPECT_EQ(screen.at(100, 100), 0x001F);  // put back after the frame
}

TEST_F(ControlsTest, HighlightHalvesAndTintsInBothFormats) {
    EXPECT_EQ(highlightPixel(0x7FFF, false), Pixel(((0x7FFF & 0x7BDE) >> 1) + ((3 << 10) | (6 << 5) | 14)));
    // 0 halves to 0, so the result is the tint alone; the 565 case adds the same tint widened by
    // widen565.
    EXPECT_EQ(highlightPixel(0, false), Pixel((3 << 10) | (6 << 5) | 14));
    EXPECT_EQ(highlightPixel(0xFFFF, true), Pixel(((0xFFFF & 0xF7DE) >> 1) + widen565((3 << 10) | (6 << 5) | 14)));
}

TEST_F(ControlsTest, NinePieceStopsRepeatsBeforeTheCorners) {
    GumpBitmap b(10, 9);
    // A 10x9 bitmap from the nine arts 5100 to 5108, each 4x4 in the fixture.
    ControlPainter(manager->services()).ninePiece(Canvas::of(b), 5100, 0, 0, 10, 9);
    // Corners are 4 x 4: the top edge fills x 4 and 5, the right column from 6.
    EXPECT_EQ(b.at(0, 0), 0x5100);
    EXPECT_EQ(b.at(5, 0), 0x5101);
    EXPECT_EQ(b.at(6, 0), 0x5102);
    EXPECT_EQ(b.at(0, 4), 0x5103);
    EXPECT_EQ(b.at(5, 4), 0x5104);
    EXPECT_EQ(b.at(9, 4), 0x5105);
    // Vertically the same: rows 0 to 3 are the top, row 4 the middle edge, and the bottom pieces
    // start at row 5 (9 less 4).
    EXPECT_EQ(b.at(0, 5), 0x5106);
    EXPECT_EQ(b.at(4, 8), 0x5107);
    EXPECT_EQ(b.at(9, 8), 0x5108);
}

TEST_F(ControlsTest, ThreePieceNeedsAllThreeArts) {
    GumpBitmap b(50, 20);
    ControlPainter paint(manager->services());
    // Without the third art nothing is drawn, not even the first piece.
    paint.threePiece(Canvas::of(b), 5208, 0, 0, 50);  // 5210 is missing
    EXPECT_FALSE(holds(b, 0x0909));
    paint.threePiece(Canvas::of(b), 5100, 0, 0, 50);
    EXPECT_EQ(b.at(0, 0), 0x5100);
    EXPECT_EQ(b.at(45, 0), 0x5101);
    // With 5100 to 5102, each 4 wide: the left cap at 0, the middle repeated up to 45, and the
    // right cap at 46 (50 less 4).
    EXPECT_EQ(b.at(46, 0), 0x5102);
}

// ---------------------------------------------------------------------------
// Opening windows by gump id

TEST_F(ControlsTest, OpeningAnIdWithoutAnOwnerRaisesItsOpenWindow) {
    CGump* panel = manager->OpenGump(kNoSerial, kPanelArt);
    ASSERT_NE(panel, nullptr);
    // Opened without an owner, the panel is placed against the right edge: the screen width less
    // its 260.
    EXPECT_EQ(panel->x, kScreenWidth - 260);
    manager->BringToFront(owner);
    // A second open returns the same window and brings it to the front instead of opening another.
    EXPECT_EQ(manager->OpenGump(kNoSerial, kPanelArt), panel);
    EXPECT_EQ(manager->topLevel().front(), panel);
    // A control showing the same picture inside another window is not it.
    manager->destroy(panel);
    // A button inside owner showing the same art must not be taken for the open window.
    manager->create<CButtonGump>(owner, manager->services(), 0, 0, CButtonGump::Push, 0, nullptr, kPanelArt, 0);
    CGump* again = manager->OpenGump(kNoSerial, kPanelArt);
    ASSERT_NE(again, nullptr);
    // The new window is top-level, with no parent.
    EXPECT_EQ(again->parent(), nullptr);
}

TEST_F(ControlsTest, WindowClassIdsWithoutAnOpenerOpenNothing) {
    // Their pictures exist (the fixture's), but a bare picture is not the window.
    for (int id : {kClientConfigGump, kTextWindowGump, kStatusWindowGump, kPaperdollWindowGump, kStackWindowGump,
                   kRadarGump}) {
        SCOPED_TRACE(id);
        size_t before = manager->topLevel().size();
        EXPECT_EQ(manager->OpenGump(kNoSerial, id), nullptr);
        // With or without a serial, an id that stands for a window class opens no bare picture.
        EXPECT_EQ(manager->OpenGump(0x40000001, id), nullptr);
        EXPECT_EQ(manager->topLevel().size(), before);
    }
    // With an opener the id opens its window, once.
    int created = 0;
    CGumpManager::Opener opener;
    // Counts the calls and names the window so that matches can recognise it.
    opener.create = [&](CGumpManager& m, Serial, int, CGump* parent) -> CGump* {
        ++created;
        CGump* g = m.create<Recorder>(parent);
        g->name = "configuration";
        return g;
    };
    // Finds an already open window of this id by its name.
    opener.matches = [](const CGump& g, int) { return g.name == std::string("configuration"); };
    manager->setOpener(kClientConfigGump, opener);
    CGump* config = manager->OpenGump(kNoSerial, kClientConfigGump);
    ASSERT_NE(config, nullptr);
    // The second open finds the first window through matches, so create runs only once.
    EXPECT_EQ(manager->OpenGump(kNoSerial, kClientConfigGump), config);
    EXPECT_EQ(created, 1);
}

}  // namespace
}  // namespace ks::ui::test
