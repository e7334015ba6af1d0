// The rules behind the creation screens: names, the balancing of three
// values, slider values at both ends, the presets, skin groups from untrusted
// hue data, hair hues and the town and location indexes.

#include <gtest/gtest.h>

#include "screens/creation_rules.h"

namespace ks::screens {
namespace {

TEST(CreationNames, Rules) {
    struct Case {
        const char* name;
        NameVerdict verdict;
    };
    const Case cases[] = {
        {"", NameVerdict::TooShort},
        {"A", NameVerdict::TooShort},
        {"Al", NameVerdict::Ok},
        {"Aldous Reed", NameVerdict::Ok},
        {"Mary-Jane O'Neil Jr.", NameVerdict::Ok},
        {"3rd Aldous", NameVerdict::Unacceptable},       // first character not a letter
        {" Aldous", NameVerdict::Unacceptable},
        {"Aldous_Reed", NameVerdict::Unacceptable},      // a character outside the set
        {"Aldous Reed2", NameVerdict::Unacceptable},
        {"Aldous  Reed", NameVerdict::Unacceptable},     // two spaces in a row
        {"Mary--Jane", NameVerdict::Unacceptable},
        {"Al..dous", NameVerdict::Unacceptable},
        {"O''Neil", NameVerdict::Unacceptable},
        {"Mary-Jane's", NameVerdict::Ok},                // different marks side by side are allowed
        {"Lordly", NameVerdict::Unacceptable},           // begins with the letters of "Lord"
        {"lady Mary", NameVerdict::Unacceptable},        // case ignored
        {"Aldous Lord", NameVerdict::Ok},                // only the beginning counts
        {"Master Reed", NameVerdict::Unacceptable},      // a reserved word as a whole word
        {"Reed the master", NameVerdict::Unacceptable},  // anywhere, case ignored
        {"Masterful Reed", NameVerdict::Ok},             // a longer word that begins with it
        {"Masterful Master", NameVerdict::Ok},           // only the first occurrence is examined
        {"Aldous Warrior", NameVerdict::Unacceptable},
        {"Aldous Aldwyn", NameVerdict::Unacceptable},    // the personal names are reserved too
        {"Smithers", NameVerdict::Ok},
        {"Reed Smith", NameVerdict::Unacceptable},
        {"Slut Reed", NameVerdict::Unacceptable},        // the built-in obscene words
        {"Aslut Reed", NameVerdict::Ok},
        {"Reed Sluttish", NameVerdict::Ok},
    };
    for (const Case& c : cases) EXPECT_EQ(checkName(c.name), c.verdict) << c.name;
}

TEST(CreationBalance, StatisticsAndSkillValues) {
    struct Case {
        Triple start;
        int moved, value;
        Balance limits;
        Triple expected;
    };
    const Case cases[] = {
        {{34, 33, 33}, 0, 80, kStatBalance, {80, 10, 10}},
        {{80, 10, 10}, 0, 10, kStatBalance, {10, 45, 45}},
        {{10, 70, 20}, 2, 10, kStatBalance, {20, 70, 10}},  // statistic 2 at its cap: all goes to 1
        {{34, 33, 33}, 1, 50, kStatBalance, {26, 50, 24}},  // 1 adjusted first, then 3
        {{34, 33, 33}, 0, 34, kStatBalance, {34, 33, 33}},  // nothing to do
        {{34, 33, 33}, 0, 37, kStatBalance, {37, 32, 31}},  // an odd excess: the first takes the half
        {{10, 10, 80}, 1, 80, kStatBalance, {10, 80, 10}},  // statistic 1 cannot give: 3 gives it all
        {{10, 10, 80}, 2, 10, kStatBalance, {45, 45, 10}},
        {{34, 33, 33}, 0, 100, kSkillBalance, {100, 0, 0}},
        {{100, 0, 0}, 0, 0, kSkillBalance, {0, 50, 50}},
        {{0, 100, 0}, 2, 40, kSkillBalance, {0, 60, 40}},   // skill 1 at 0 gives nothing
        {{33, 34, 33}, 2, 0, kSkillBalance, {49, 51, 0}},
    };
    for (const Case& c : cases) {
        Triple v = c.start;
        balance(v, c.moved, c.value, c.limits);
        EXPECT_EQ(v, c.expected) << "moving " << c.moved << " to " << c.value;
        EXPECT_EQ(v[0] + v[1] + v[2], 100);
    }
}

TEST(CreationSliders, EndsAndZeroLengthTracks) {
    struct Case {
        int position, length, first, span, value;
    };
    const Case cases[] = {
        {0, 80, 10, 70, 10},     {80, 80, 10, 70, 80},  {40, 80, 10, 70, 45},  {0, 156, 0, 100, 0},
        {156, 156, 0, 100, 100}, {5, 0, 10, 70, 10},    {-3, 80, 10, 70, 10},  {200, 80, 10, 70, 80},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sliderValue(c.position, c.length, c.first, c.span), c.value) << c.position << "/" << c.length;
        int back = sliderPosition(c.value, c.length, c.first, c.span);
        EXPECT_GE(back, 0);
        EXPECT_LE(back, std::max(c.length, 0));
    }
    EXPECT_EQ(sliderPosition(45, 0, 10, 70), 0);
    EXPECT_EQ(sliderPosition(45, 80, 10, 0), 0);
}

TEST(CreationPresets, WarriorAndEveryProfessionBalanced) {
    const Profession& warrior = kProfessions[12];
    EXPECT_STREQ(warrior.name, "Warrior");
    EXPECT_EQ(warrior.stats, (Triple{38, 38, 24}));
    EXPECT_EQ(warrior.skills, (Triple{4, 5, 27}));
    EXPECT_EQ(warrior.skillValues, (Triple{33, 33, 34}));
    for (const Profession& p : kProfessions) {
        EXPECT_EQ(p.stats[0] + p.stats[1] + p.stats[2], 100) << p.name;
        EXPECT_EQ(p.skillValues[0] + p.skillValues[1] + p.skillValues[2], 100) << p.name;
        EXPECT_TRUE(p.skills[0] != p.skills[1] && p.skills[0] != p.skills[2] && p.skills[1] != p.skills[2]) << p.name;
    }
}

TEST(CreationSkin, GroupsFromUntrustedData) {
    struct Case {
        std::vector<uint32_t> starts;
        int group, shade;
        int maxShade, hue;
    };
    const Case cases[] = {
        {{0, 8, 16}, 1, 3, 7, 1001 + 8 + 3},
        {{0, 8, 16}, 1, 20, 7, 1001 + 8 + 7},    // a shade past the group is held at its last
        {{0, 8, 16}, 2, 50, 39, 1001 + 16 + 39},  // the last group runs to 55
        {{}, 0, 9, 0, 1001},                      // no groups at all
        {{}, 3, 0, 0, 1001},
        {{10, 4}, 0, 5, 0, 1001 + 10},            // starts going backwards give no room
        {{0, 9000}, 1, 4, 0, 1001 + 55},          // a start past the shades is held at their end
        {{0, 8}, 5, 2, 0, 1001 + 8 + 2},          // a group past the last is the last
    };
    for (const Case& c : cases) {
        SkinGroups g{c.starts};
        EXPECT_EQ(g.maxShade(c.group), c.maxShade) << c.group;
        EXPECT_EQ(g.hue(c.group, c.shade), c.hue) << c.group << "/" << c.shade;
    }
}

TEST(CreationHair, HuesStayInRange) {
    EXPECT_EQ(hairHue(0, 0), 1101);
    EXPECT_EQ(hairHue(2, 3), 1101 + 16 + 3);
    EXPECT_EQ(hairHue(5, 7), 1101 + 32 + 6);  // the far ends of the sliders
    EXPECT_EQ(hairHue(-1, -1), 1101);
}

TEST(CreationStart, ServerIndexesAndTestTowns) {
    const std::vector<std::string> towns = {"", "Proving Grounds (test)", "Northmoor", "Saltmarsh"};
    EXPECT_EQ(firstNonEmpty(towns), 1);
    EXPECT_EQ(firstNonEmpty({"", ""}), -1);
    EXPECT_EQ(indexOfText(towns, "Saltmarsh"), 3);
    EXPECT_EQ(indexOfText(towns, "None Up!"), 4);  // none matches: the count
    EXPECT_EQ(indexOfText(std::vector<std::string>(300, "x"), "y"), 255);
    EXPECT_FALSE(offeredTown("Proving Grounds (test)"));
    EXPECT_FALSE(offeredTown(""));
    EXPECT_TRUE(offeredTown("Northmoor"));
}

}  // namespace
}  // namespace ks::screens
