// Golden frames of the macro page inside a window of the configuration
// window's picture, drawn with the world builder's art, fonts and hues: the
// page as it opens, and scrolled with a macro row waiting for its key and an
// action's drop-down list open.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/art.h"
#include "data/data_store.h"
#include "data/gump.h"
#include "data/hues.h"
#include "fixture.h"
#include "golden.h"
#include "window_frame.h"
#include "macros/macro_cmd_gump.h"
#include "macros/macro_gump.h"
#include "macros/macro_list_gump.h"
#include "platform/keys.h"
#include "render/screen_buffer.h"
#include "ui/controls/input_control_gump.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"
#include "worldbuilder/output.h"
#include "worldbuilder/writers.h"

namespace ks::macros {
namespace {

// These open as rows 0 to 12. F1 takes rows 0 to 3 with its empty action row, W takes rows 4 to 6,
// F3 takes rows 7 to 11, and the empty macro is row 12. So row 7 is the third macro's key row and
// row 9 is its CastSpell action.
const char* const kMacros =
    "F1 0 0 0\n"
    "Say Hail, friend!\n"
    "Emote bows deeply\n"
    "########\n"
    "W 0 1 0\n"
    "War/Peace\n"
    "########\n"
    "F3 1 0 1\n"
    "Move Status 100 200\n"
    "CastSpell Mend Cut\n"
    "Walk NE\n"
    "########\n";

class MacroPageGolden : public ::testing::Test {
public:
    // Gumps, fonts and hues are written once, with the small build settings, into a temporary
    // directory shared by every test in the suite. fillMissingDataFiles then runs over the same
    // directory, and the directory is deleted after the last test.
    static void SetUpTestSuite() {
        dir_ = new ks::test::TempDir;
        wb::BuildSettings settings;
        settings.installDir = dir_->path();
        settings.small = true;
        wb::COutputDir out(dir_->path());
        ASSERT_TRUE(wb::writeGumps(settings, out) && wb::writeFonts(settings, out) && wb::writeHues(settings, out))
            << out.error();
        ks::test::fillMissingDataFiles(dir_->path());
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override {
        std::vector<DataMessage> messages;
        // Each test opens its own store, hue table and fonts over the shared files.
        ASSERT_TRUE(store.open({dir_->path(), dir_->path(), true, 0}, messages));
        ASSERT_TRUE(hues.loadHueFile(dir_->file("hues.kdt")));
        ASSERT_TRUE(fonts.load(dir_->file("fonts.kdt")));
        ui::UiServices s;
        s.gumps = &gumpReader;
        s.art = &artReader;
        s.hues = &hues;
        s.fonts = &fonts;
        // A fixed mouse position keeps the composed frame the same from run to run.
        s.mousePosition = [](int& x, int& y) { x = 600, y = 460; };
        gumps = std::make_unique<ui::CGumpManager>(screen, std::move(s));
        screen.setStart(640 * 211 + 97);
        // The backdrop is a fixed pattern: the field shifted by 10 steps every 60 rows, the field
        // shifted by 5 steps every 48 rows, and the low field alternates between 6 and 7 in
        // 16-pixel squares.
        for (int y = 0; y < ScreenBuffer::kHeight; ++y)
            for (int x = 0; x < ScreenBuffer::kWidth; ++x)
                screen.at(x, y) = Pixel((5 + y / 60) << 10 | (7 + y / 48) << 5 | (6 + ((x / 16 + y / 16) & 1)));

        std::string names;
        for (int i = 0; i < CKeyNames::kCount; ++i) names += std::string(plat::keyNameOfScan(i)) + "\n";
        keys.parse(names);
        list.parse(kMacros, {&keys, skills});
        // A window showing the configuration window's picture hosts the page.
        host = gumps->create<ui::CGump>(nullptr);
        // The host has no parent and sits at 80, 70. Its width and height are read from the gump
        // reader for that picture before the page opens inside it.
        host->gumpArt = ui::kClientConfigGump;
        host->x = 80, host->y = 70;
        Size size = gumpReader.gumpSize(ui::kClientConfigGump);
        host->width = size.width, host->height = size.height;
        page = openMacroPage(*gumps, host, list, &keys, skills);
    }

    ::testing::AssertionResult frameMatches(const std::string& name) {
        // The frame is composed from the gump manager over the screen buffer and compared with the
        // stored golden image of that name.
        std::vector<uint16_t> frame = ks::test::compositedFrame(*gumps, screen);
        return ks::test::matchesGolden(name, frame.data(), ScreenBuffer::kWidth, ScreenBuffer::kHeight);
    }

    static ks::test::TempDir* dir_;
    DataStore store;
    GumpReader gumpReader{store};
    ArtReader artReader{store};
    HueTable hues;
    CFontSet fonts{nullptr, &hues};
    ScreenBuffer screen;
    std::unique_ptr<ui::CGumpManager> gumps;
    CKeyNames keys;
    std::vector<std::string> skills = {"Alchemy", "Animal Lore", "Arms Lore"};
    CMacroList list;
    ui::CGump* host = nullptr;
    CMacroListGump* page = nullptr;
};

// dir_ stays null until SetUpTestSuite creates the shared directory.
ks::test::TempDir* MacroPageGolden::dir_ = nullptr;

TEST_F(MacroPageGolden, AsItOpens) {
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(frameMatches("macros_page"));
}

TEST_F(MacroPageGolden, ScrolledWithAKeyBoxWaitingAndAChoiceOpen) {
    // Scrolling by five makes row 5 the first visible row, so rows 7 and 9 are in view.
    page->scrollBy(5);
    std::vector<ui::CGump*> rows = page->rows();
    ASSERT_GE(rows.size(), 12u);
    ASSERT_TRUE(rows[7]->IsMacro());
    gumps->SetFocus(rows[7]);  // the third macro's key box waits for a key
    // The row is redrawn explicitly after SetFocus, before the frame is composed.
    static_cast<CMacroGump*>(rows[7])->redraw();
    ASSERT_TRUE(rows[9]->IsMacroCmd());
    auto* cast = static_cast<CMacroCmdGump*>(rows[9]);
    ASSERT_EQ(cast->type(), CastSpell);
    // Selecting the spell control opens its drop-down list, which the second golden frame records.
    cast->OnControlSelect(cast->parameterChoice());
    EXPECT_TRUE(frameMatches("macros_page_choice_open"));
}

}  // namespace
}  // namespace ks::macros
