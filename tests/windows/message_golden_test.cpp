// Golden frames of each message window and picker, drawn with the world
// builder's gump art, item art, fonts and hues over a dim backdrop: the small
// message, a message of two lines, the large waiting form, the quit question, a progress window at
// 45 percent, a sign, a text entry prompt, the death menu, the server's hue
// picker with its preview, and a question menu with the entry under the
// pointer named.

#include <gtest/gtest.h>

#include <functional>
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
#include "render/screen_buffer.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"
#include "windows/death_menu_gump.h"
#include "windows/hue_gump.h"
#include "windows/message_gump.h"
#include "windows/progress_gump.h"
#include "windows/prompt_gump.h"
#include "windows/question_menu_gump.h"
#include "windows/sign_gump.h"
#include "windows/yes_no_gump.h"
#include "worldbuilder/gump_art.h"
#include "worldbuilder/output.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/writers.h"

namespace ks::windows {
namespace {

// The data is built once per suite into a shared temporary directory, while each test opens its
// own store, hues, fonts and window manager over it.
class MessageGolden : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        dir_ = new ks::test::TempDir;
        wb::BuildSettings settings;
        settings.installDir = dir_->path();
        settings.small = true;
        wb::COutputDir out(dir_->path());
        // The writers run left to right and stop at the first failure, whose message out.error()
        // reports.
        ASSERT_TRUE(wb::writeGumps(settings, out) && wb::writeFonts(settings, out) && wb::writeHues(settings, out) &&
                    wb::writeArt(settings, out))
            << out.error();
        ks::test::fillMissingDataFiles(dir_->path());
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override {
        std::vector<DataMessage> messages;
        ASSERT_TRUE(store.open({dir_->path(), dir_->path(), true, 0}, messages));
        ASSERT_TRUE(hues.loadHueFile(dir_->file("hues.kdt")));
        ASSERT_TRUE(fonts.load(dir_->file("fonts.kdt")));
        fresh();
    }

    // A new window manager over the backdrop.
    void fresh() {
        // The old manager is released before the new one is made.
        gumps.reset();
        ui::UiServices s;
        s.gumps = &gumpReader;
        s.art = &artReader;
        s.hues = &hues;
        s.fonts = &fonts;
        // Only the mouse position is wired up, and fresh() leaves mouseX and mouseY as they are.
        s.mousePosition = [this](int& x, int& y) { x = mouseX, y = mouseY; };
        gumps = std::make_unique<ui::CGumpManager>(screen, std::move(s));
        // Each pixel packs 5 + y/60 at bit 10, 7 + y/48 at bit 5, and a low field of 6 or 7 that
        // alternates over 16-pixel squares; pixel (0,0) is 0x14E6 and (16,0) is 0x14E7.
        for (int y = 0; y < ScreenBuffer::kHeight; ++y)
            for (int x = 0; x < ScreenBuffer::kWidth; ++x)
                screen.at(x, y) = Pixel((5 + y / 60) << 10 | (7 + y / 48) << 5 | (6 + ((x / 16 + y / 16) & 1)));
    }

    ::testing::AssertionResult frameMatches(const std::string& name) {
        // The frame is the backdrop with every open window composited over it, compared with the
        // golden image of the given name.
        std::vector<uint16_t> frame = ks::test::compositedFrame(*gumps, screen);
        return test::matchesGolden(name, frame.data(), ScreenBuffer::kWidth, ScreenBuffer::kHeight);
    }

    static ks::test::TempDir* dir_;
    DataStore store;
    GumpReader gumpReader{store};
    ArtReader artReader{store};
    HueTable hues;
    // hues is declared before fonts, so it is constructed before its address is handed over here.
    CFontSet fonts{nullptr, &hues};
    ScreenBuffer screen;
    std::unique_ptr<ui::CGumpManager> gumps;
    int mouseX = 320, mouseY = 240;
};

ks::test::TempDir* MessageGolden::dir_ = nullptr;

TEST_F(MessageGolden, EachWindowKind) {
    struct Case {
        const char* name;
        std::function<void(MessageGolden&)> open;
    };
    const Case cases[] = {
        {"message_small",
         [](MessageGolden& t) {
             OpenMessage(t.gumps->services(), *t.gumps, "Incorrect password.");
         }},
        {"message_two_lines",
         [](MessageGolden& t) {
             const char* text = "This character already exists.\nPlaying...";
             // needsLargeMessage picks the form from the text itself, here a text of two lines.
             OpenMessage(t.gumps->services(), *t.gumps, text, ui::kNoGump,
                         needsLargeMessage(t.gumps->services(), text));
         }},
        {"message_large_waiting",
         [](MessageGolden& t) {
             // With the large form, the window's place comes from the form and not from -1, -1, as
             // the placement test shows for the large form.
             openWaiting(t.gumps->services(), *t.gumps, -1, -1,
                         "Verifying Account... ",
                         ui::kNoGump, true);
         }},
        {"yes_no_quit", [](MessageGolden& t) { openQuitQuestion(*t.gumps); }},
        {"progress", [](MessageGolden& t) { openProgress(*t.gumps, 230, 200, "Updating art...", 45); }},
        {"sign",
         [](MessageGolden& t) {
             openSign(*t.gumps, 0x40000010, true, wb::kSignBoardArt,
                      "The Gilded Lantern. Rooms, hot meals and a warm hearth. Travellers welcome.");
         }},
        {"prompt",
         [](MessageGolden& t) {
             // fresh() does not reset the pointer, so this position also holds for every case
             // after this one.
             t.mouseX = 300, t.mouseY = 220;
             openPrompt(*t.gumps, 5, "Rex");
         }},
        {"death_menu", [](MessageGolden& t) { openDeathMenu(*t.gumps); }},
        {"hue_picker",
         [](MessageGolden& t) {
             ui::GumpId id = openServerHuePicker(*t.gumps, 0x40000010, 0, wb::tiles::kBroadsword);
             auto* h = static_cast<CHueGump*>(t.gumps->find(id));
             // Brightness is stepped once, then a press and a release land 50, 26 pixels past the
             // grid's corner; both go straight to the gump, not through the manager.
             h->stepBrightness(1);
             h->OnLeftDown(kHueGridLeft + 8 * 6 + 2, kHueGridTop + 8 * 3 + 2);
             h->OnLeftUp(kHueGridLeft + 8 * 6 + 2, kHueGridTop + 8 * 3 + 2);
         }},
        {"question_menu",
         [](MessageGolden& t) {
             QuestionMenu m;
             m.serial = 1;
             m.question = "What would you like to make?";
             m.entries = {{wb::tiles::kBroadsword, 0, "broadsword"}, {wb::tiles::kHalberd, 0, "halberd"},
                          {wb::tiles::kApple, 0, "apple"}, {wb::tiles::kLantern, 0, "lantern"},
                          {wb::tiles::kBook, 0, "book"}, {wb::tiles::kCandle, 0, "candle"}};
             ui::GumpId id = openQuestionMenu(*t.gumps, std::move(m));
             ui::CGump* q = t.gumps->find(id);
             // The window is moved by 170, 180 from where it opened, then the pointer is placed 50
             // pixels into the strip so the entry under it is named in the frame.
             t.gumps->MoveBy(q, 170, 180, false);
             q->OnMouseOver(CQuestionMenuGump::kStrip.left + 50, 50);
         }},
    };
    for (const Case& c : cases) {
        // Any failure inside the loop carries the case name.
        SCOPED_TRACE(c.name);
        // Each case starts on a new manager and a redrawn backdrop, so no window of an earlier
        // case appears in its frame.
        fresh();
        c.open(*this);
        EXPECT_TRUE(frameMatches(std::string("windows_") + c.name));
    }
}

}  // namespace
}  // namespace ks::windows
