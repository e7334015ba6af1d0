// Key names and macro files: what loads, what is skipped, matching, and
// saving what loads back the same.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/key_names.h"
#include "macros/macro_file.h"
#include "platform/keys.h"
#include "temp_dir.h"

namespace ks::macros {
namespace {

// Key names as an installation has them, and one of several words.
std::string keyNamesText() {
    // Builds one name per scan code from the platform table and ends each line with "\r\n", so
    // parse is fed Windows line endings here, while the later test feeds it "\n".
    std::string text;
    for (int i = 0; i < CKeyNames::kCount; ++i) {
        std::string name(plat::keyNameOfScan(i));
        // Scan 71 is renamed "Num 7" and keeps its space, so it is the only name of two words; the
        // "Num 7 0 0 1" case below needs that key name read with its inner space before the three
        // flags.
        if (i == 71) name = "Num 7";
        for (char& c : name)
            if (c == ' ' && i != 71) c = '_';
        text += name + "\r\n";
    }
    return text;
}

// Every test gets the same parsed key names. names holds a pointer to keys, so it is only usable
// while the fixture lives, and its skills list puts "Animal Lore" at index 1 and "Arms Lore" at 2.
class MacroFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.parse(keyNamesText());
        names.keys = &keys;
        names.skills = skills;
    }
    CKeyNames keys;
    std::vector<std::string> skills = {"Alchemy", "Animal Lore", "Arms Lore"};
    MacroNames names;
};

TEST_F(MacroFileTest, KeyNamesRoundTripByScanCode) {
    // Every scan code from 1 up that has a name must map back to itself, which also fails if two
    // scan codes share one name.
    for (int scan = 1; scan < CKeyNames::kCount; ++scan) {
        const std::string& name = keys.name(scan);
        if (name.empty()) continue;
        EXPECT_EQ(keys.scanOf(name), scan) << name;
    }
    EXPECT_EQ(keys.name(59), "F1");
    EXPECT_EQ(keys.scanOf("Num 7"), 71);
    EXPECT_EQ(keys.scanOf(""), -1);
    EXPECT_EQ(keys.scanOf("f1"), -1);  // exact comparison
    EXPECT_EQ(keys.name(-1), "");
    EXPECT_EQ(keys.name(89), "");
    // A default table whose load failed holds no names, so every lookup gives -1.
    CKeyNames none;
    EXPECT_FALSE(none.load("/no/such/keynames.txt"));
    EXPECT_EQ(none.scanOf("F1"), -1);
}

TEST_F(MacroFileTest, FilesLoadAsWritten) {
    // Each expected macro lists the virtual key, the key data with the scan code shifted into bits
    // 16 and up (F1 is scan 59, so 59u << 16), the three flags in the order of the header's three
    // numbers, and the actions as type, parameter, text and two numbers.
    const struct {
        const char* text;
        std::vector<CMacro> expect;
    } cases[] = {
        {"F1 0 0 0\nOpen Paperdoll\n########\n",
         {{plat::key::F1, 59u << 16, false, false, false, {{Open, Paperdoll, "", 0, 0}}}}},
        {"W 0 1 0\r\nWar/Peace\r\n#\r\n", {{'W', 17u << 16, false, true, false, {{WarPeace, 0, "", 0, 0}}}}},
        {"F2 1 0 1\nSay  hello    there \nEmote waves\n####\n",
         {{plat::key::F1 + 1, 60u << 16, true, false, true, {{Say, 0, "hello there", 0, 0}, {Emote, 0, "waves", 0, 0}}}}},
        {"Q 0 0 0\nWalk N\nWalk NW\nWalk up\n#\n",
         {{'Q', 16u << 16, false, false, false, {{Walk, 1, "", 0, 0}, {Walk, 0, "", 0, 0}, {Walk, 0, "", 0, 0}}}}},
        {"Nokey 0 0 0\nSay lost\n#\nA 0 0 0\nOpenDoor\n#\n",
         {{'A', 30u << 16, false, false, false, {{OpenDoor, 0, "", 0, 0}}}}},
        {"\n\nA 0 0 0\n\nMove Status 100 2000\nDance\nUseSkill Animal Lore\nToggleSkill Nothing\nCastSpell Time Stop\n#\n",
         {{'A', 30u << 16, false, false, false,
           {{Move, Status, "", 100, 999}, {NoAction, 0, "", 0, 0}, {UseSkill, 1, "Animal Lore", 0, 0},
            {ToggleSkill, 0, "Nothing", 0, 0}, {CastSpell, 79, "", 0, 0}}}}},
        {"Num 7 0 0 1\nMinimize Backpack\nMaximize Nowhere\n#\n",
         {{plat::key::Home, 71u << 16, false, false, true, {{Minimize, Backpack, "", 0, 0}, {Maximize, 0, "", 0, 0}}}}},
        {"A 0 0 0\nSay unterminated", {{'A', 30u << 16, false, false, false, {{Say, 0, "unterminated", 0, 0}}}}},
        {"None 0 0 0\nSay never\n#\n", {}},  // scan code 0 is no key
        {"", {}},
    };
    // Each case parses into a fresh list. The expectations show words collapsed to single spaces,
    // "Walk N" as 1 while "NW" and the unknown "up" give 0, a macro with an unknown key name
    // dropped up to its "#", blank lines passed over, 2000 stored as 999, an unknown action kept
    // as NoAction, an unknown skill kept as text with parameter 0, and a last macro kept without
    // its "#".
    for (const auto& c : cases) {
        CMacroList list;
        list.parse(c.text, names);
        EXPECT_EQ(list.macros(), c.expect) << c.text;
    }
}

TEST_F(MacroFileTest, ActionsAreCappedAtTwenty) {
    std::string text = "A 0 0 0\n";
    for (int i = 0; i < 30; ++i) text += "Say line " + std::to_string(i) + "\n";
    text += "#\n";
    CMacroList list;
    list.parse(text, names);
    ASSERT_EQ(list.macros().size(), 1u);
    ASSERT_EQ(list.macros()[0].actions.size(), CMacro::kMaxActions);
    EXPECT_EQ(list.macros()[0].actions.back().text, "line 19");
}

TEST_F(MacroFileTest, FirstMatchingMacroTakesTheKey) {
    CMacroList list;
    // Three F1 macros: two with no flags set and one with the first flag set.
    list.parse("F1 0 0 0\nSay first\n#\nF1 0 0 0\nSay second\n#\nF1 1 0 0\nSay ctrl\n#\n", names);
    const CMacro* plain = list.match(plat::key::F1, false, false, false);
    ASSERT_NE(plain, nullptr);
    // Of two identical headers, the earlier one in file order wins.
    EXPECT_EQ(plain->actions[0].text, "first");
    const CMacro* ctrl = list.match(plat::key::F1, true, false, false);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->actions[0].text, "ctrl");
    // A query with only the second flag set matches nothing, so the flags must agree exactly with
    // a macro's header, not just include it.
    EXPECT_EQ(list.match(plat::key::F1, false, true, false), nullptr);
    EXPECT_EQ(list.match(plat::key::F1 + 1, false, false, false), nullptr);
}

TEST_F(MacroFileTest, SavedMacrosLoadBackTheSame) {
    std::string text;
    for (int type = 0; type < kActionTypes; ++type) {
        // One macro per action type, its key cycling through F1 to F10 and its first flag
        // alternating; type 12, for example, gets the header "F3 0 0 1".
        text += "F" + std::to_string(1 + type % 10) + " " + std::to_string(type % 2) + " 0 1\n";
        // Each type name gets " Animal Lore" as its argument. The fixed lines after it cover
        // Move's two numbers, a two-word spell, a diagonal, a window name and a doubled space.
        text += std::string(kActionNames[size_t(type)]) + " Animal Lore\n";
        text += "Move Backpack 12 34\nCastSpell Mass Reveal\nWalk SE\nClose Skills\nSay a  b\n########\n";
    }
    text += "Num 7 1 1 1\nUseSkill Arms Lore\n#\n";
    CMacroList first;
    first.parse(text, names);
    ASSERT_EQ(first.macros().size(), size_t(kActionTypes) + 1);

    test::TempDir dir;
    ASSERT_TRUE(first.save(dir.path() / "macros.txt", keys));
    std::string saved = dir.read("macros.txt");
    // The last macro was ended by a single "#", but it is saved with "\n" endings and the
    // eight-character "########" terminator.
    EXPECT_NE(saved.find("Num 7 1 1 1\nUseSkill Arms Lore\n########\n"), std::string::npos);
    CMacroList again;
    ASSERT_TRUE(again.load(dir.path() / "macros.txt", names));
    // Loading the saved file gives equal macros, and writing them out again gives exactly the
    // saved bytes, so the saved form is stable.
    EXPECT_EQ(again.macros(), first.macros());
    EXPECT_EQ(again.text(keys), saved);
}

TEST_F(MacroFileTest, EveryKeyNameReadsBackAsSaved) {
    // The system's names as they are, and names a keyboard's file may hold:
    // a leading "#" (the mark that ends a macro), spaces of their own.
    std::vector<std::string> odd = {"#", "#3", "## x", "Num  5", " Lead", "Trail ", "A 1"};
    std::string text;
    for (int scan = 0; scan < CKeyNames::kCount; ++scan) {
        std::string name(plat::keyNameOfScan(scan));
        // Scans 2 to 8 take the odd names in order: scan 2 is "#", scan 5 is "Num  5" with two
        // spaces, and scan 8 is "A 1", whose last word looks like a flag.
        if (scan >= 2 && scan < 2 + int(odd.size())) name = odd[size_t(scan - 2)];
        text += name + "\n";
    }
    CKeyNames oddKeys;
    oddKeys.parse(text);
    CMacroList list;
    for (int scan = 1; scan < CKeyNames::kCount; ++scan) {
        int vk = plat::virtualKeyOfScan(scan);
        // Scans without a virtual key or a name cannot make a macro line and are left out.
        if (vk == 0 || oddKeys.name(scan).empty()) continue;
        // The first flag is set on even scans and the third on multiples of three; scan 6, for
        // example, gets both.
        list.macros().push_back({vk, uint32_t(scan) << 16, scan % 2 == 0, false, scan % 3 == 0, {{Say, 0, "k", 0, 0}}});
    }
    ASSERT_GT(list.macros().size(), 70u);
    CMacroList again;
    // The list is written with the odd names and read back with the same table, so each name must
    // survive its own spaces and leading "#".
    again.parse(list.text(oddKeys), {&oddKeys, skills});
    ASSERT_EQ(again.macros().size(), list.macros().size());
    for (size_t i = 0; i < list.macros().size(); ++i)
        EXPECT_EQ(again.macros()[i], list.macros()[i]) << oddKeys.name(list.macros()[i].scanCode());
    // A "#" line that names no key still ends a macro and is otherwise passed over.
    again.parse("#3 0 0 0\nSay a\n#\n#none 0 0 0\n# 1 0 0\nSay b\n#\n", {&oddKeys, skills});
    // "#3 0 0 0" opens a macro on scan 3, the lone "#" ends it, "#none 0 0 0" is skipped, and "# 1
    // 0 0" opens scan 2 with the first flag set, so two macros result.
    ASSERT_EQ(again.macros().size(), 2u);
    EXPECT_EQ(again.macros()[0].scanCode(), 3);
    EXPECT_EQ(again.macros()[1].scanCode(), 2);
    EXPECT_TRUE(again.macros()[1].ctrl);
}

TEST_F(MacroFileTest, MissingFileLeavesTheListEmpty) {
    CMacroList list;
    list.parse("A 0 0 0\nSay x\n#\n", names);
    // A failed load still clears the macro that was parsed just before it.
    EXPECT_FALSE(list.load("/no/such/macros.txt", names));
    EXPECT_TRUE(list.macros().empty());
}

}  // namespace
}  // namespace ks::macros
