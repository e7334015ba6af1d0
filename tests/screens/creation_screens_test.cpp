// The creation screens driven as a player drives them: typing, buttons,
// lists and sliders at their main-window places, through to the create
// request and its exact message.

#include <algorithm>

#include "creation_fixture.h"
#include "config/scramble.h"
#include "net/builders.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"

namespace ks::screens::test {
namespace {

// Counts top-level gumps that are not closed and that report themselves as creation screens.
int creationScreensOpen(const ui::CGumpManager& m) {
    return int(std::count_if(m.topLevel().begin(), m.topLevel().end(),
                             [](const ui::CGump* g) { return !g->closed() && g->IsCharCreation(); }));
}

TEST_F(CreationTest, ContextFromTheCharacterListAndTheGameData) {
    // The slots in use follow the fixture's names in slots 0 and 2. The skin hue data gives seven
    // groups, each starting 8 shades after the last.
    EXPECT_EQ(context.slotsInUse, (std::array<bool, kCreationSlots>{true, false, true, false, false}));
    ASSERT_EQ(context.skillNames.size(), 50u);
    EXPECT_EQ(context.skillNames[7], "Smithing");
    EXPECT_EQ(context.skin.starts, (std::vector<uint32_t>{0, 8, 16, 24, 32, 40, 48}));  // the skin hue file's groups
    EXPECT_EQ(context.towns[3], "Saltmarsh");
}

TEST_F(CreationTest, StartOpensStatisticsWithSkillsWaiting) {
    creation->startCreation();
    EXPECT_EQ(creation->currentStep(), int(CreationStep::Statistics));
    // Starting shows statistics and also creates the skills screen, disabled until it is reached,
    // so two creation screens are open.
    ASSERT_TRUE(screenOf(CreationStep::Skills));
    EXPECT_FALSE(screenOf(CreationStep::Skills)->enabled);
    EXPECT_EQ(creationScreensOpen(*manager), 2);
    EXPECT_EQ(creation->values().stats, (Triple{34, 33, 33}));
    // The number boxes show the default split of 34, 33 and 33.
    EXPECT_EQ(boxAt(274, 214)->number(), 34);
    EXPECT_EQ(boxAt(273, 275)->number(), 33);
}

TEST_F(CreationTest, NextChecksTheName) {
    struct Case {
        const char* name;
        const char* message;  // null: accepted
    };
    const Case cases[] = {
        {"", creation_text::kNameTooShort},      {"A", creation_text::kNameTooShort},
        {"Lordly", creation_text::kBadName},     {"Master Reed", creation_text::kBadName},
        {"Aldous  Reed", creation_text::kBadName}, {"Masterful Master", nullptr},
        {"Aldous Lord", nullptr},
    };
    // Each case restarts creation. A refused name yields one message over the statistics screen,
    // which is disabled but still visible, and no name is stored. An accepted name moves on to
    // skills.
    for (const Case& c : cases) {
        messages.clear();
        creation->startCreation();
        passStatistics(c.name);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u) << c.name;
            EXPECT_EQ(messages[0].text, c.message);
            EXPECT_EQ(messages[0].over, creation->screen(CreationStep::Statistics));
            EXPECT_FALSE(screenOf(CreationStep::Statistics)->enabled);  // waits for the message
            EXPECT_TRUE(screenOf(CreationStep::Statistics)->visible);
            EXPECT_TRUE(creation->values().name.empty());
        } else {
            EXPECT_TRUE(messages.empty()) << c.name;
            EXPECT_EQ(creation->currentStep(), int(CreationStep::Skills)) << c.name;
            EXPECT_EQ(creation->values().name, c.name);
        }
    }
}

TEST_F(CreationTest, StatisticSlidersBalanceAndFollow) {
    creation->startCreation();
    // Dragging statistic 1 to its end raises it to its cap of 80; the other two drop to 10 each,
    // and their thumbs move to position 0. Dragging it back to the start gives 10 and splits the
    // remaining 90 as 45 and 45.
    drag(179, 220, 269);  // statistic 1 to the end of its track
    EXPECT_EQ(creation->values().stats, (Triple{80, 10, 10}));
    EXPECT_EQ(boxAt(274, 214)->number(), 80);
    EXPECT_EQ(boxAt(273, 244)->number(), 10);
    EXPECT_EQ(thumbAt(179, 250)->position(), 0);  // the other sliders follow
    drag(179, 220, 179);
    EXPECT_EQ(creation->values().stats, (Triple{10, 45, 45}));
    EXPECT_EQ(boxAt(273, 275)->number(), 45);
}

TEST_F(CreationTest, StatisticNumbersFitTheirBoxes) {
    creation->startCreation();
    int boxes = 0;
    for (ui::CGump* c : screenOf(CreationStep::Statistics)->children()) {
        auto* box = dynamic_cast<ui::CInputControlGump*>(c);
        if (!box || box->mode() != ui::CInputControlGump::Number) continue;
        ++boxes;
        // The widest number drawn as the box draws it, on a taller bitmap:
        // nothing may fall below the box.
        ui::GumpBitmap tall(box->width, box->height + 20);
        // Each number box's font and hue draw "80" at the box's margins on a bitmap 20 rows taller
        // than the box.
        ui::ControlPainter(manager->services())
            .text(ui::Canvas::of(tall), ui::CInputControlGump::kLeftMargin, ui::CInputControlGump::kTopMargin,
                  box->font(), box->hue(), "80");
        // Finds the lowest row with any drawn pixel; it must lie above the box's bottom edge.
        int lowest = -1;
        for (int y = 0; y < tall.height; ++y)
            for (int x = 0; x < tall.width; ++x)
                if (tall.at(x, y) != 0) lowest = y;
        EXPECT_GE(lowest, 0);
        EXPECT_LT(lowest, box->height);
    }
    // The statistics screen has three number boxes.
    EXPECT_EQ(boxes, 3);
}

TEST_F(CreationTest, ProfessionPresetsStatisticsAndSkills) {
    creation->startCreation();
    click(288, 181);
    choose("Warrior");
    // The values hold the profession as 13, one more than Warrior's place in the preset table, and
    // its statistics fill the boxes.
    EXPECT_EQ(creation->values().profession, 13);
    EXPECT_EQ(creation->values().stats, (Triple{38, 38, 24}));
    EXPECT_EQ(boxAt(274, 214)->number(), 38);
    EXPECT_EQ(boxAt(273, 275)->number(), 24);
    passStatistics();
    // The preset's skills carry to the skills screen, shown by name, and the third skill's value
    // is 34.
    EXPECT_EQ(creation->values().skills, (Triple{4, 5, 27}));
    EXPECT_EQ(boxAt(229, 150)->text(), "Weaponlore");
    EXPECT_EQ(boxAt(229, 239)->text(), "Battle Tactics");
    EXPECT_EQ(boxAt(401, 250)->number(), 34);
}

TEST_F(CreationTest, TwoOfTheSameSkillAreRefused) {
    creation->startCreation();
    passStatistics();
    click(195, 158);
    choose("Guarding");
    click(193, 203);
    choose("Guarding");
    click(193, 247);
    choose("Smithing");
    // The first two skills are the same, so Next is refused with the same-skill message over the
    // skills screen, and no appearance screen is created.
    EXPECT_EQ(creation->values().skills, (Triple{5, 5, 7}));
    click(382, 307);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, creation_text::kSameSkill);
    EXPECT_EQ(messages[0].over, creation->screen(CreationStep::Skills));
    EXPECT_FALSE(screenOf(CreationStep::Appearance));
}

TEST_F(CreationTest, SkillSlidersKeepTheSumAt100) {
    creation->startCreation();
    passStatistics();
    // Dragging skill 1's thumb to its end gives it all 100. Dragging skill 2 to the middle of its
    // track gives it 50, and the sum stays at 100.
    drag(228, 169, 394);
    EXPECT_EQ(creation->values().skillValues, (Triple{100, 0, 0}));
    EXPECT_EQ(boxAt(400, 204)->number(), 0);
    drag(228, 214, 228 + thumbAt(228, 214)->range() / 2);
    const Triple& v = creation->values().skillValues;
    EXPECT_EQ(v[0] + v[1] + v[2], 100);
    EXPECT_EQ(v[1], 50);
}

TEST_F(CreationTest, BackAndNextMoveBetweenScreens) {
    creation->startCreation();
    passStatistics();
    click(382, 307);  // skills: Next
    EXPECT_EQ(creation->currentStep(), int(CreationStep::Appearance));
    click(409, 154);  // appearance: Next
    EXPECT_EQ(creation->currentStep(), int(CreationStep::Start));
    click(184, 285);  // start: Back
    EXPECT_EQ(creation->currentStep(), int(CreationStep::Appearance));
    click(172, 155);  // appearance: Back
    EXPECT_EQ(creation->currentStep(), int(CreationStep::Skills));
    click(195, 308);  // skills: Back
    EXPECT_EQ(creation->currentStep(), int(CreationStep::Statistics));
    // Going back leaves later screens open but hidden. Back from statistics closes all four, asks
    // once for the selection screen, and leaves creation inactive.
    EXPECT_EQ(creationScreensOpen(*manager), 4);  // the others wait, put away
    EXPECT_FALSE(screenOf(CreationStep::Start)->visible);
    click(186, 314);  // statistics: Back cancels the creation
    EXPECT_EQ(creationScreensOpen(*manager), 0);
    EXPECT_EQ(selections, 1);
    EXPECT_FALSE(creation->active());
}

TEST_F(CreationTest, SexResetsHairAndBeard) {
    creation->startCreation();
    passStatistics();
    click(382, 307);
    click(379, 208);
    choose("Long beard");
    click(165, 208);
    choose("Pony tail");
    EXPECT_EQ(creation->values().beardStyle, 2);
    EXPECT_TRUE(thumbAt(370, 251) && thumbAt(370, 251)->visible);
    auto* beardButton = dynamic_cast<ui::CButtonGump*>(manager->FindGumpAt(379, 208));
    ASSERT_TRUE(beardButton);

    // Changing sex resets hair and beard style to 0, and the boxes show "Short" and "None". The
    // beard button is disabled, so its list does not open, and the beard sliders are hidden.
    click(289, 204);  // sex 1
    EXPECT_EQ(creation->values().sex, 1);
    EXPECT_EQ(creation->values().hairStyle, 0);
    EXPECT_EQ(creation->values().beardStyle, 0);
    EXPECT_EQ(boxAt(154, 230)->text(), "Short");
    EXPECT_EQ(boxAt(368, 230)->text(), "None");
    EXPECT_TRUE(beardButton->disabled());
    click(379, 208);
    EXPECT_FALSE(openList());  // the beard list does not open
    EXPECT_FALSE(thumbAt(370, 251));  // the beard sliders are hidden

    click(289, 204);  // sex 0
    EXPECT_EQ(creation->values().sex, 0);
    EXPECT_FALSE(beardButton->disabled());
    // Switching back re-enables the beard button but does not bring back the old beard, so its
    // sliders stay hidden until one is chosen.
    EXPECT_FALSE(thumbAt(370, 251));  // no beard chosen: still hidden
    click(165, 208);
    choose("None");
    EXPECT_FALSE(thumbAt(154, 251)->enabled);  // no hair: its sliders take no input
}

TEST_F(CreationTest, ColourSlidersStayInRange) {
    creation->startCreation();
    passStatistics();
    click(382, 307);
    click(379, 208);
    choose("Goatee");
    struct Case {
        int x, y, end;
    };
    // Every slider to the far end of its track.
    for (const Case& c : {Case{154, 251, 256}, Case{159, 271, 251}, Case{370, 251, 473}, Case{376, 271, 467},
                          Case{262, 290, 364}, Case{267, 270, 359}})
        drag(c.x, c.y, c.end);
    const CreationValues& v = creation->values();
    // At their far ends the hair sliders stop at group 4 and shade 6, so the hue is 1101 + 4 * 8 +
    // 6 = 1139. Skin stops at group 6, which starts at 48, with shade 7, giving 1001 + 48 + 7 =
    // 1056.
    EXPECT_EQ(v.hairGroup, 4);
    EXPECT_EQ(v.hairShade, 6);
    EXPECT_EQ(v.beardGroup, 4);
    EXPECT_EQ(v.beardShade, 6);
    EXPECT_EQ(v.skinGroup, 6);
    EXPECT_EQ(v.skinShade, 7);  // group 0's last shade, held in group 6 (48 to 55)
    CreateCharacterChoices c = creation->choices();
    EXPECT_EQ(c.hairHue, 1101 + 32 + 6);
    EXPECT_EQ(c.skinHue, 1001 + 48 + 7);
    // Back to a small group: the shade is held at that group's end.
    context.skin.starts = {0, 3, 8};
    // startCreation reads the changed context through the hook. With starts 0, 3 and 8, group 0
    // holds shades 0 to 2, and the last group starts at 8, so the hue is 1001 + 8 + 2 = 1011.
    creation->startCreation();
    passStatistics();
    click(382, 307);
    drag(262, 290, 364);
    EXPECT_EQ(creation->values().skinShade, 2);  // group 0 holds shades 0 to 2
    drag(267, 270, 359);
    EXPECT_EQ(creation->values().skinGroup, 2);
    EXPECT_EQ(creation->choices().skinHue, 1001 + 8 + 2);
}

TEST_F(CreationTest, EmptySkinGroupsAreSafe) {
    // With no skin groups, both skin sliders leave the group at 0, and the hue is the base, 1001.
    context.skin.starts.clear();
    creation->startCreation();
    passStatistics();
    click(382, 307);
    drag(267, 270, 359);
    drag(262, 290, 364);
    EXPECT_EQ(creation->values().skinGroup, 0);
    EXPECT_EQ(creation->choices().skinHue, 1001);
}

TEST_F(CreationTest, TownsAndLocations) {
    struct Case {
        std::vector<std::string> towns, locations;
        std::string townBox, locationBox;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {{"", "Proving Grounds (test)", "Northmoor", "Saltmarsh"},
         {"", "Northmoor: The Old Bridge"},
         "Proving Grounds (test)",
         "Northmoor: The Old Bridge",
         {"Northmoor", "Saltmarsh"}},
        {{"Proving Grounds (test)"}, {"A: B"}, "Proving Grounds (test)", "A: B", {}},
        {{}, {}, kNoTown, kNoLocation, {}},
    };
    // The first non-empty town and location fill the boxes, but the test town is never offered in
    // the list. With empty lists, the boxes show the no-town and no-location texts.
    for (const Case& c : cases) {
        context.towns = c.towns;
        context.locations = c.locations;
        creation->startCreation();
        passStatistics();
        click(382, 307);
        click(409, 154);
        ASSERT_EQ(creation->currentStep(), int(CreationStep::Start));
        EXPECT_EQ(boxAt(224, 171)->text(), c.townBox);
        EXPECT_EQ(boxAt(224, 247)->text(), c.locationBox);
        click(258, 138);
        EXPECT_EQ(offered(), c.offered);
        // The list is destroyed so that the next case's openList does not find this one.
        if (ui::CScrollChoiceGump* list = openList()) manager->destroy(list);
    }
}

// The whole message, as the login sequence would send it.
std::vector<uint8_t> expectedCreate() {
    // Ten fixed leading bytes, then the name and password as 30-byte fields padded with zeros.
    // Words go high byte first, and each hue is sent as one more than the chosen hue.
    std::vector<uint8_t> b = {0x00, 0xED, 0xED, 0xED, 0xED, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    auto text = [&](const std::string& s) {
        for (size_t i = 0; i < 30; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
    };
    auto word = [&](int v) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    };
    text("Aldous Reed");
    text("secret");
    b.push_back(0);                             // sex
    for (int v : {38, 38, 24}) b.push_back(uint8_t(v));  // the Warrior's statistics
    for (int v : {4, 33, 5, 33, 7, 34}) b.push_back(uint8_t(v));  // skill 3 changed to Smithing
    word(1001 + 48 + 7 + 1);                    // skin: group 6, shade 7
    b.push_back(2);                             // pony tail
    word(1101 + 32 + 6 + 1);                    // hair: the far ends of both sliders
    b.push_back(1);                             // goatee
    word(1101 + 0 + 0 + 1);
    b.push_back(3);                             // Saltmarsh: the server's index, not the list's
    b.push_back(2);                             // the second location
    // Slots 0 and 2 are taken, so slot 1 is the lowest free. The last four bytes are the address
    // 0x7F000001 passed to the builder, high byte first. The total is 10 + 60 + 1 + 3 + 6 + 2 + 1
    // + 2 + 1 + 2 + 1 + 1 + 4 + 4 = 98.
    for (int v : {0, 0, 0, 1}) b.push_back(uint8_t(v));  // slot 1: the lowest free
    for (int v : {127, 0, 0, 1}) b.push_back(uint8_t(v));
    return b;
}

TEST_F(CreationTest, CreateSendsEveryChoice) {
    creation->startCreation();
    // The profession is chosen before the password is typed. passStatistics then types the name
    // and presses Next, and Smithing replaces the preset's third skill.
    click(288, 181);
    choose("Warrior");
    click(250, 155);
    type("secret");
    passStatistics();
    click(193, 247);
    choose("Smithing");
    click(382, 307);
    click(165, 208);
    choose("Pony tail");
    click(379, 208);
    choose("Goatee");
    drag(154, 251, 256);
    drag(159, 271, 251);
    drag(267, 270, 359);
    drag(262, 290, 364);
    click(409, 154);
    click(258, 138);
    choose("Saltmarsh");
    click(279, 212);
    choose("Saltmarsh: Harbour Steps");
    click(395, 285);  // Create

    ASSERT_EQ(requests.size(), 1u);
    CMessage m = buildCreateCharacter(requests[0], 0x7F000001u);
    ASSERT_TRUE(m.ok());
    std::vector<uint8_t> sent(m.bytes().begin(), m.bytes().end());
    EXPECT_EQ(sent, expectedCreate());
    EXPECT_EQ(sent.size(), 98u);
    // Creating writes the name, the scrambled password and the chosen slot as the default
    // character, in that order, and resets the chat colours of slot 1.
    const std::vector<std::pair<std::string, std::string>> written = {
        {"PlayerName", "Aldous Reed"}, {"Password", scrambleText("secret")}, {"DefaultChar", "1"}};
    EXPECT_EQ(settings, written);
    EXPECT_EQ(chatResets, std::vector<int>{1});
}

TEST_F(CreationTest, PasswordIsSavedOnlyWhenAsked) {
    // The password setting appears only when the hook returns true, and always between the name
    // and the default character.
    for (bool save : {true, false}) {
        savePassword = save;
        settings.clear();
        creation->startCreation();
        click(250, 155);
        type("pw");
        passStatistics("Ida Reed");
        click(382, 307);
        click(409, 154);
        click(395, 285);
        std::vector<std::pair<std::string, std::string>> written = {{"PlayerName", "Ida Reed"}};
        if (save) written.emplace_back("Password", scrambleText("pw"));
        written.emplace_back("DefaultChar", "1");
        EXPECT_EQ(settings, written) << save;
    }
}

TEST_F(CreationTest, RefusedCreateWorksAgainWithoutDuplicates) {
    creation->startCreation();
    passStatistics();
    click(382, 307);
    click(409, 154);
    click(395, 285);
    ASSERT_EQ(requests.size(), 1u);
    // While a create request waits, the start screen and Create button are disabled, so a second
    // click sends nothing.
    EXPECT_FALSE(screenOf(CreationStep::Start)->enabled);
    auto* create = dynamic_cast<ui::CButtonGump*>(manager->FindGumpAt(395, 285));
    ASSERT_TRUE(create);
    EXPECT_TRUE(create->disabled());
    click(395, 285);
    EXPECT_EQ(requests.size(), 1u);  // waiting: no second request

    // A refusal re-enables the screen and the button, so Back and a second Create both work, and
    // the second Create makes a second request.
    creation->createRefused();
    EXPECT_TRUE(screenOf(CreationStep::Start)->enabled);
    EXPECT_FALSE(create->disabled());
    click(184, 285);  // Back works again
    EXPECT_EQ(creation->currentStep(), int(CreationStep::Appearance));
    click(409, 154);
    click(395, 285);
    EXPECT_EQ(requests.size(), 2u);

    // A new creation replaces the old screens.
    creation->startCreation();
    // A new start replaces all four earlier screens with a fresh statistics and skills pair;
    // destroyScreens then closes both.
    EXPECT_EQ(creationScreensOpen(*manager), 2);
    EXPECT_EQ(creation->currentStep(), int(CreationStep::Statistics));
    creation->destroyScreens();
    EXPECT_EQ(creationScreensOpen(*manager), 0);
}

}  // namespace
}  // namespace ks::screens::test
