// The macro editor's windows: filling the rows from the macros, the empty
// rows kept at the ends, editing through the controls, scrolling, and the
// OK rebuild saving what loads back the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "macros/macro_cmd_gump.h"
#include "macros/macro_gump.h"
#include "macros/macro_list_gump.h"
#include "platform/keys.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/input_control_gump.h"
#include "ui/controls/list_box_control_gump.h"
#include "ui/controls/toggle_control_gump.h"

namespace ks::macros {
namespace {

// These are the scan codes that the platform name table gives F1, F2 and A; the macro file tests
// use the same 59, 60 and 30.
constexpr int kF1 = 59, kF2 = 60, kA = 30;

// The names are taken unchanged, unlike in the macro file tests, so "F1" and "F2" are found by
// their plain names.
std::string keyNamesText() {
    std::string text;
    for (int i = 0; i < CKeyNames::kCount; ++i) text += std::string(plat::keyNameOfScan(i)) + "\n";
    return text;
}

// Every action with its parameter in words.
const char* const kEveryAction =
    "F1 0 0 0\n"
    "Say hello   there friend\n"
    "Emote waves\n"
    "Walk NW\n"
    "War/Peace\n"
    "Cut\n"
    "Paste\n"
    "Open Skills\n"
    "Move Status 100 200\n"
    "Close Backpack\n"
    "Minimize Paperdoll\n"
    "Maximize Backscroll\n"
    "OpenDoor\n"
    "UseSkill Animal Lore\n"
    "ToggleSkill Arms Lore\n"
    "CastSpell Mend Cut\n"
    "########\n"
    "A 1 0 1\n"
    "Walk SE\n"
    "########\n";

class MacroPageTest : public ui::test::ControlsTest {
protected:
    // Solid test images are registered under fixed art numbers before the base setup runs; the
    // scroll test below tells button states apart only by these numbers.
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            solid(5210 + i, 4, 16, Pixel(0x1000 + i));  // field bar
            solid(5213 + i, 4, 16, Pixel(0x1100 + i));  // disabled bar
            solid(5220 + i, 4, 16, Pixel(0x1200 + i));  // focused key box
        }
        solid(5003, 16, 16, 0x1300);
        solid(5230, 16, 16, 0x1400);
        solid(5231, 16, 16, 0x1500);
        solid(5300, 20, 18, 0x1600);
        ControlsTest::SetUp();
        keys.parse(keyNamesText());
        // names points at this fixture's keys, so it must not outlive the fixture.
        names = {&keys, skills};
    }

    // The page is built from the member list, which later rebuilds are compared against.
    CMacroListGump* open(const std::string& text) {
        list.parse(text, names);
        return openMacroPage(*manager, owner, list, &keys, skills);
    }
    template <typename T>
    static T* as(ui::CGump* g) {
        return static_cast<T*>(g);
    }
    // A row's kinds top to bottom: 'M' macro, 'm' the empty macro, 'A' action, 'a' an empty action.
    static std::string shape(const CMacroListGump& page) {
        std::string s;
        for (ui::CGump* r : page.rows()) {
            if (r->IsMacro()) s += as<CMacroGump>(r)->empty() ? 'm' : 'M';
            else s += as<CMacroCmdGump>(r)->type() == NoAction ? 'a' : 'A';
        }
        return s;
    }
    // Picks a choice the way the drop-down list gives it to its field.
    static void choose(CMacroCmdGump& row, ui::CInputControlGump& field, int value) {
        // The field's choices are searched for the value; on a match the field takes that entry's
        // text and the row gets OnControlChange, and an absent value fails the test.
        for (const auto& c : row.choicesFor(&field))
            if (c.value == value) {
                field.setChoice(c.value, c.text);
                row.OnControlChange(&field);
                return;
            }
        FAIL() << "no choice " << value;
    }

    CKeyNames keys;
    std::vector<std::string> skills = {"Alchemy", "Animal Lore", "Arms Lore"};
    MacroNames names;
    CMacroList list;
};

TEST_F(MacroPageTest, EveryActionRoundTripsThroughTheRows) {
    CMacroListGump* page = open(kEveryAction);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(list.macros().size(), 2u);
    // Rebuilding straight from freshly filled rows must give back the same macros and file text,
    // so no action type loses its parameter in the controls.
    CMacroList rebuilt = page->rebuild();
    EXPECT_EQ(rebuilt.macros(), list.macros());
    EXPECT_EQ(rebuilt.text(keys), list.text(keys));

    test::TempDir dir;
    ASSERT_TRUE(rebuilt.save(dir.file("macros.txt"), keys));
    CMacroList back;
    ASSERT_TRUE(back.load(dir.file("macros.txt"), names));
    EXPECT_EQ(back.macros(), list.macros());
    // The run of spaces in the first Say was already collapsed by parsing and stays so through
    // save and load.
    EXPECT_EQ(back.macros()[0].actions[0].text, "hello there friend");
}

TEST_F(MacroPageTest, RowsFollowTheMacrosWithEmptyRowsAtTheEnds) {
    CMacroListGump* page = open(kEveryAction);
    // Each macro takes one row for its key, one per action and one empty action row, and an empty
    // macro row ends the page: 1 + 15 + 1, then 1 + 1 + 1, then 1, for 21 rows in all.
    EXPECT_EQ(shape(*page), "M" + std::string(15, 'A') + "a" + "MAa" + "m");
    EXPECT_EQ(page->x, 20);
    EXPECT_EQ(page->y, 36);
    EXPECT_EQ(page->width, 314);
    EXPECT_EQ(page->height, 174);
    std::vector<ui::CGump*> rows = page->rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->x, 10);
        // Rows are 26 pixels apart from y 8, so row 5 starts at 138 and row 6 at 164; only rows 0
        // to 5 are visible.
        EXPECT_EQ(rows[i]->y, 8 + 26 * int(i));
        EXPECT_EQ(rows[i]->visible, i < 6) << i;  // wholly inside the 174 pixels
    }
    // The empty macro row: toggles disabled, no delete button.
    auto* empty = as<CMacroGump>(rows.back());
    // The trailing empty macro row must have exactly three toggles, all disabled, and its button
    // hidden.
    int toggles = 0;
    for (ui::CGump* c : empty->children()) {
        if (c->IsToggleControl()) {
            ++toggles;
            EXPECT_TRUE(as<ui::CToggleControlGump>(c)->disabled());
        }
        if (c->IsButton()) {
            EXPECT_FALSE(c->visible);
        }
    }
    EXPECT_EQ(toggles, 3);
    // A macro row's toggles show its modifiers.
    auto* second = as<CMacroGump>(rows[17]);
    // Row 17 is the second macro, coming after the 1 + 15 + 1 rows of the first; its header "A 1 0
    // 1" sets two of the three flags.
    std::vector<bool> checked;
    for (ui::CGump* c : second->children())
        if (c->IsToggleControl()) checked.push_back(as<ui::CToggleControlGump>(c)->checked());
    // Sorting compares only how many toggles are checked, not which child holds which flag.
    std::sort(checked.begin(), checked.end());
    EXPECT_EQ(checked, (std::vector<bool>{false, true, true}));
}

TEST_F(MacroPageTest, ScrollButtonsShowWhereRowsLie) {
    CMacroListGump* page = open(kEveryAction);  // 21 rows, 6 shown
    auto art = [](ui::CGump* b) { return b->gumpArt; };
    auto* up = as<ui::CButtonGump>(page->upButton());
    auto* down = as<ui::CButtonGump>(page->downButton());
    ASSERT_TRUE(up && down);
    // The up button sits 26 pixels in from the page's right edge on the first row, and the down
    // button 26 pixels above the bottom.
    EXPECT_EQ(up->x, 314 - 26);
    EXPECT_EQ(up->y, 8);
    EXPECT_EQ(down->y, 174 - 26);
    // At the top, the up button shows 5002 and the down button 5209. After one step, up shows
    // 5208, and at the end down shows 5002, so 5002 marks a button with nothing further in its
    // direction.
    EXPECT_EQ(art(up), 5002);
    EXPECT_EQ(art(down), 5209);
    int sx, sy;
    at(*down, 2, 2, sx, sy);
    click(sx, sy);
    // One click on down moves the first visible row from 0 to 1, and row 1 takes row 0's place at
    // y 8.
    EXPECT_EQ(page->firstVisible(), 1);
    EXPECT_EQ(art(up), 5208);
    EXPECT_FALSE(page->rows()[0]->visible);
    EXPECT_EQ(page->rows()[1]->y, 8);
    // Thirty steps stop at 21 - 6 = 15, the last start that still fills the six visible rows.
    for (int i = 0; i < 30; ++i) page->scrollBy(1);
    EXPECT_EQ(page->firstVisible(), 21 - 6);
    EXPECT_EQ(art(down), 5002);
    EXPECT_TRUE(page->rows().back()->visible);
}

TEST_F(MacroPageTest, AKeyInTheEmptyRowMakesANewMacro) {
    // With no macros, the page holds only the empty macro row.
    CMacroListGump* page = open("");
    EXPECT_EQ(shape(*page), "m");
    auto* row = as<CMacroGump>(page->rows()[0]);
    int sx, sy;
    at(*row, 30, 8, sx, sy);
    // Clicking the key box gives the row focus, so it waits for a key.
    click(sx, sy);
    EXPECT_EQ(manager->focused(), row);
    // Storing a key drops the focus and turns the empty row into a macro. An empty action row and
    // a new empty macro row are added below it, so "m" becomes "Mam".
    row->storeKey(0x71, kF2);
    EXPECT_EQ(manager->focused(), nullptr);
    EXPECT_EQ(shape(*page), "Mam");
    for (ui::CGump* c : row->children()) {
        // The new macro's toggles are enabled.
        if (c->IsToggleControl()) {
            EXPECT_FALSE(as<ui::CToggleControlGump>(c)->disabled());
        }
    }

    // An action chosen in the empty action row adds another empty one under it.
    auto* cmd = as<CMacroCmdGump>(page->rows()[1]);
    // Choosing an action in the empty action row makes it a real action and inserts a fresh empty
    // action row after it.
    choose(*cmd, *cmd->actionChoice(), Say);
    EXPECT_EQ(shape(*page), "MAam");
    cmd->parameterChoice()->setText("all ready");
    CMacroList rebuilt = page->rebuild();
    ASSERT_EQ(rebuilt.macros().size(), 1u);
    EXPECT_EQ(rebuilt.macros()[0].scanCode(), kF2);
    EXPECT_EQ(rebuilt.macros()[0].virtualKey, 0x71);
    EXPECT_EQ(rebuilt.macros()[0].actions, (std::vector<MacroAction>{{Say, 0, "all ready", 0, 0}}));
    // The key is written under its name with all flags 0, and the parameter text follows Say.
    EXPECT_EQ(rebuilt.text(keys), "F2 0 0 0\nSay all ready\n########\n");
}

TEST_F(MacroPageTest, ChoiceListsOpenUnderTheirControls) {
    CMacroListGump* page = open("F1 0 0 0\nCastSpell Spark\n########\n");
    auto* cmd = as<CMacroCmdGump>(page->rows()[1]);
    ui::CInputControlGump* action = cmd->actionChoice();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), "CastSpell");
    EXPECT_EQ(action->width, 90);
    int sx, sy;
    at(*action, 5, 5, sx, sy);
    mouseX = sx, mouseY = sy;
    manager->onLeftDown(sx, sy);  // the list opens on the press and takes the mouse
    // The open list is found through the id that the field keeps for it.
    auto* drop = as<ui::CListBoxControlGump>(manager->find(action->openList()));
    ASSERT_NE(drop, nullptr);
    // The action list holds 16 entries, from "Say" to "(NONE)", all shown at once, and "(NONE)"
    // carries the value 99.
    ASSERT_EQ(drop->entries().size(), 16u);
    EXPECT_EQ(drop->entries().front().text, "Say");
    EXPECT_EQ(drop->entries().back().text, "(NONE)");
    EXPECT_EQ(drop->entries().back().value, 99);
    EXPECT_EQ(drop->visibleRowCount(), 16);
    int ax, ay;
    action->screenOrigin(ax, ay);
    // The list opens directly under its field, at the field's screen top plus its height.
    EXPECT_EQ(drop->y, ay + action->height);
    manager->destroy(drop);

    // The spell choice offers all 80 spells, 10 at a time.
    ui::CInputControlGump* spell = cmd->parameterChoice();
    EXPECT_EQ(spell->text(), "Spark");
    // The spell field ends 4 pixels before x 270, the row's right end that the Move layout below
    // also measures from.
    EXPECT_EQ(spell->x + spell->width, 270 - 4);
    at(*spell, 5, 5, sx, sy);
    manager->onLeftDown(sx, sy);
    drop = as<ui::CListBoxControlGump>(manager->find(spell->openList()));
    ASSERT_NE(drop, nullptr);
    // All 80 spells are offered, but only 10 rows show at a time.
    EXPECT_EQ(drop->entries().size(), 80u);
    EXPECT_EQ(drop->visibleRowCount(), 10);
    manager->destroy(drop);

    // Choosing value 79 in the spell list becomes the action's parameter on rebuild.
    choose(*cmd, *spell, 79);
    EXPECT_EQ(page->rebuild().macros()[0].actions[0].parameter, 79);
}

TEST_F(MacroPageTest, ANewActionTypeGetsItsParameterControls) {
    CMacroListGump* page = open("F1 0 0 0\nSay hi\n########\n");
    auto* cmd = as<CMacroCmdGump>(page->rows()[1]);
    // Each switch of type resets the parameter: Walk shows "NW (top)" for 0, UseSkill takes the
    // first skill and stores its name as text, CastSpell starts at the first spell, and OpenDoor
    // has no parameter control.
    const struct {
        int type;
        const char* shown;
        MacroAction expected;
    } cases[] = {
        {Walk, "NW (top)", {Walk, 0, "", 0, 0}},
        {Open, "Configuration", {Open, 0, "", 0, 0}},
        {UseSkill, "Alchemy", {UseSkill, 0, "Alchemy", 0, 0}},
        {CastSpell, "Candlelight", {CastSpell, 0, "", 0, 0}},
        {Move, "Configuration", {Move, 0, "", 0, 0}},
        {OpenDoor, nullptr, {OpenDoor, 0, "", 0, 0}},
    };
    // The same row is switched from type to type; each case checks the control that shows and the
    // action the row now reports.
    for (const auto& c : cases) {
        choose(*cmd, *cmd->actionChoice(), c.type);
        ui::CInputControlGump* p = cmd->parameterChoice();
        if (c.shown) {
            ASSERT_NE(p, nullptr) << c.type;
            EXPECT_EQ(p->text(), c.shown);
        } else {
            EXPECT_EQ(p, nullptr);
        }
        EXPECT_EQ(cmd->action(), c.expected) << c.type;
    }
    // Move: the window choice ends 88 before the row's end, x and y fields follow.
    choose(*cmd, *cmd->actionChoice(), Move);
    // For Move, the window choice ends at 182, the x field starts at 184 and is 42 wide, and the y
    // field starts at 228.
    EXPECT_EQ(cmd->parameterChoice()->x + cmd->parameterChoice()->width, 270 - 88);
    EXPECT_EQ(cmd->xField()->x, 270 - 86);
    EXPECT_EQ(cmd->yField()->x, 270 - 42);
    EXPECT_EQ(cmd->xField()->width, 42);
    // Changing the type of an action that already exists adds no row.
    EXPECT_EQ(shape(*page), "MAam");  // the row kept its place
}

TEST_F(MacroPageTest, NoneRemovesTheActionAndDeleteRemovesTheMacro) {
    CMacroListGump* page = open("F1 0 0 0\nSay one\nSay two\n########\nA 0 0 0\nWalk N\n########\n");
    // Two macros, each with its empty action row, then the closing empty macro row.
    EXPECT_EQ(shape(*page), "MAAaMAam");
    auto* first = as<CMacroCmdGump>(page->rows()[1]);
    // The none choice removes the action's row, and the rows below move up one place, so the
    // second Say lands at y 8 + 26.
    choose(*first, *first->actionChoice(), CMacroCmdGump::kNoneChoice);
    EXPECT_EQ(shape(*page), "MAaMAam");
    std::vector<ui::CGump*> rows = page->rows();
    EXPECT_EQ(rows[1]->y, 8 + 26);
    EXPECT_EQ(as<CMacroCmdGump>(rows[1])->action().text, "two");

    // The delete button of the first macro takes its action rows along.
    ui::CGump* del = nullptr;
    // The last button among the macro row's children is taken as its delete button.
    for (ui::CGump* c : rows[0]->children())
        if (c->IsButton()) del = c;
    ASSERT_NE(del, nullptr);
    int sx, sy;
    at(*del, 2, 2, sx, sy);
    click(sx, sy);
    // The deleted macro takes its own empty action row along, which leaves the second macro at the
    // top at y 8.
    EXPECT_EQ(shape(*page), "MAam");
    EXPECT_EQ(page->rows()[0]->y, 8);
    CMacroList rebuilt = page->rebuild();
    ASSERT_EQ(rebuilt.macros().size(), 1u);
    EXPECT_EQ(rebuilt.macros()[0].scanCode(), kA);
}

TEST_F(MacroPageTest, OkKeepsAtMostTwentyActions) {
    CMacroListGump* page = open("F1 0 0 0\n########\n");
    // Each round fills the empty action row just above the empty macro row, and that adds a new
    // empty action row in its place.
    for (int i = 0; i < 25; ++i) {
        std::vector<ui::CGump*> rows = page->rows();
        auto* last = as<CMacroCmdGump>(rows[rows.size() - 2]);  // the empty action above the empty macro
        ASSERT_EQ(last->type(), NoAction);
        choose(*last, *last->actionChoice(), OpenDoor);
    }
    // The page holds all 25 actions as rows (1 + 25 + 1 + 1), but rebuild keeps only the limit.
    EXPECT_EQ(page->rows().size(), 1u + 25 + 1 + 1);
    CMacroList rebuilt = page->rebuild();
    ASSERT_EQ(rebuilt.macros().size(), 1u);
    EXPECT_EQ(rebuilt.macros()[0].actions.size(), CMacro::kMaxActions);
}

TEST_F(MacroPageTest, DefaultsReloadTheRows) {
    CMacroListGump* page = open(kEveryAction);
    test::TempDir dir;
    {
        // The defaults file uses "\r\n" line endings.
        std::ofstream out(dir.file("default.mac"), std::ios::binary);
        out << "F2 1 0 0\r\nSay default\r\n########\r\n";
    }
    // Loading defaults replaces every row with the file's one macro and scrolls back to the top;
    // the rebuilt text comes out with "\n".
    ASSERT_TRUE(page->loadDefaults(dir.file("default.mac")));
    EXPECT_EQ(shape(*page), "MAam");
    EXPECT_EQ(page->firstVisible(), 0);
    CMacroList rebuilt = page->rebuild();
    EXPECT_EQ(rebuilt.text(keys), "F2 1 0 0\nSay default\n########\n");

    // A missing file returns false and leaves the rows as they were.
    EXPECT_FALSE(page->loadDefaults(dir.file("missing.mac")));
    EXPECT_EQ(shape(*page), "MAam");
}

TEST_F(MacroPageTest, KeysOutsideTheScanCodesAreRefused) {
    CMacroListGump* page = open("F1 0 0 0\n########\n");
    auto* row = as<CMacroGump>(page->rows()[0]);
    // Scan 0, a negative scan and scans too large are ignored: the macro keeps F1 and no rows are
    // added.
    for (int scan : {0, -1, 89, 4000}) row->storeKey(0x70, scan);
    EXPECT_EQ(row->macro().scanCode(), kF1);
    EXPECT_EQ(shape(*page), "Mam");
}

}  // namespace
}  // namespace ks::macros
