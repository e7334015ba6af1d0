// Golden frame of the controls in each state, drawn with the world builder's
// gump art, fonts and hues: buttons normal, pressed, hovered and disabled,
// text buttons, check boxes, fields empty, filled, focused with the caret,
// disabled, masked and numeric, a selector with its drop-down list open on
// a highlighted row, an edit list with a selected line and a choice list
// with the name under the mouse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_store.h"
#include "data/gump.h"
#include "data/hues.h"
#include "fixture.h"
#include "golden.h"
#include "render/screen_buffer.h"
#include "ui/controls/button_gump.h"
#include "ui/controls/control_draw.h"
#include "ui/controls/edit_list_gump.h"
#include "ui/controls/input_control_gump.h"
#include "ui/controls/list_box_control_gump.h"
#include "ui/controls/picture_gump.h"
#include "ui/controls/scroll_choice_gump.h"
#include "ui/controls/toggle_control_gump.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"
#include "worldbuilder/output.h"
#include "worldbuilder/writers.h"

namespace ks::ui {
namespace {

// A window whose picture is the nine-piece frame of the drop-down lists.
class Panel : public CGump {
public:
    // Fills frame 0 once, at construction, with the nine-piece art whose first id is 5100,
    // stretched to w by h; controls created as children draw over it.
    Panel(const UiServices& s, int x, int y, int w, int h) : CGump(x, y, 1, w, h) {
        ControlPainter(s).ninePiece(Canvas::of(frames[0]), 5100, 0, 0, w, h);
    }
};

// The data files are built by the world builder into a temporary directory, so the golden frame
// depends on its real gump art, fonts and hues rather than on solid fixture rectangles.
class ControlsGolden : public ::testing::Test {
protected:
    void SetUp() override {
        wb::BuildSettings settings;
        settings.installDir = dir.path();
        wb::COutputDir out(dir.path());
        // && stops at the first writer that fails, and the output directory's error text is then
        // shown with the failed assertion.
        ASSERT_TRUE(wb::writeGumps(settings, out) && wb::writeFonts(settings, out) && wb::writeHues(settings, out))
            << out.error();
        // Completes the directory with the data files that the writers did not produce, before the
        // store opens it.
        ks::test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        ASSERT_TRUE(store.open({dir.path(), dir.path(), true, 0}, messages));
        ASSERT_TRUE(hues.loadHueFile(dir.file("hues.kdt")));
        // Hues are loaded first; the font set was built with a pointer to this hue table.
        ASSERT_TRUE(fonts.load(dir.file("fonts.kdt")));
        UiServices s;
        s.gumps = &reader;
        s.hues = &hues;
        s.fonts = &fonts;
        // The services are moved into the manager, so later code reads them back through
        // services() and not through the local s.
        manager = std::make_unique<CGumpManager>(screen, std::move(s));
    }
    const UiServices& services() { return manager->services(); }
    // A caption rendered once into a picture.
    void caption(CGump* parent, int x, int y, const std::string& text) {
        // The picture is sized from the measured text plus 2 rows, just big enough to hold the
        // caption.
        TextExtent e = fonts.measure(1, text);
        auto* p = manager->create<CPictureGump>(parent, services(), x, y, e.width, e.height + 2, 0);
        // Drawn in font 1 and kTextHue at the picture's own origin.
        ControlPainter(services()).text(Canvas::of(p->bitmap()), 0, 0, 1, kTextHue, text);
    }
    CButtonGump* button(CGump* parent, int x, int y) {
        // A push button with no action; the last two ids are the normal and pressed arts, in the
        // same order the controls tests use.
        return manager->create<CButtonGump>(parent, services(), x, y, CButtonGump::Push, 0, nullptr, 2006, 2007);
    }
    CInputControlGump* field(CGump* parent, int y, const std::string& text, const std::string& label) {
        // A text field limited to 29 letters at x 12; its caption goes at x 220, 2 pixels lower so
        // it lines up with the text.
        auto* f = manager->create<CInputControlGump>(parent, services(), 12, y, CEditListGump::kLineArt,
                                                     CEditListGump::kDisabledLineArt, CInputControlGump::Text, 29, 1,
                                                     kTextHue, true, false);
        f->setText(text);
        caption(parent, 220, y + 2, label);
        return f;
    }

    ks::test::TempDir dir;
    DataStore store;
    // reader is built from store, so store must be declared before it.
    GumpReader reader{store};
    HueTable hues;
    // Holds a pointer to hues, which is why hues is declared before it.
    CFontSet fonts{nullptr, &hues};
    ScreenBuffer screen;
    std::unique_ptr<CGumpManager> manager;
};

// Every control and state goes into one composited frame, so any change in art, fonts, layout or
// drawing order shows up as a golden mismatch.
TEST_F(ControlsGolden, ControlsInEachState) {
    // A dim backdrop stands in for the world.
    for (int y = 0; y < ScreenBuffer::kHeight; ++y)
        for (int x = 0; x < ScreenBuffer::kWidth; ++x)
            screen.at(x, y) = Pixel((6 + y / 60) << 10 | (8 + y / 48) << 5 | (7 + ((x / 16 + y / 16) & 1)));

    // A top-level window at 8,8; every control on the left side is its child and uses coordinates
    // local to it.
    auto* left = manager->create<Panel>(nullptr, services(), 8, 8, 372, 464);

    caption(left, 14, 12, "Buttons");
    button(left, 12, 30);
    // Setting currentFrame to 1 shows the pressed art without any mouse input.
    button(left, 88, 30)->currentFrame = 1;
    auto* hovered = button(left, 164, 30);
    hovered->setHoverArt(2008);
    // Calling OnMouseOver directly puts the button into its hover state for the snapshot.
    hovered->OnMouseOver(1, 1);
    button(left, 240, 30)->setDisabled(true);
    // Text buttons 90 pixels wide that draw their caption on the 5240/5243 art.
    manager->create<CButtonGump>(left, services(), 12, 58, 90, CButtonGump::Push, 0, nullptr, 5240, 5243, "Apply");
    manager->create<CButtonGump>(left, services(), 110, 58, 90, CButtonGump::Push, 1, nullptr, 5240, 5243, "Cancel");

    caption(left, 14, 88, "Toggles");
    manager->create<CToggleControlGump>(left, services(), 12, 104, 2111, 2112, 1, kTextHue, "Sound", false, 5246,
                                        5247);
    manager->create<CToggleControlGump>(left, services(), 190, 104, 2111, 2112, 1, kTextHue, "Music", true, 5246,
                                        5247);
    manager->create<CToggleControlGump>(left, services(), 12, 124, 2111, 2112, 1, kTextHue, "Always run", false,
                                        5246, 5247)
        ->setDisabled(true);
    manager->create<CToggleControlGump>(left, services(), 190, 124, 2111, 2112, 1, kTextHue, "Show names", true,
                                        5246, 5247)
        ->setDisabled(true);

    caption(left, 14, 150, "Fields");
    field(left, 166, "", "empty");
    field(left, 188, "Hello there", "with text");
    CInputControlGump* focused = field(left, 210, "Typing", "focused");
    field(left, 232, "Read only", "disabled")->setDisabled(true);
    field(left, 254, "secret", "password")->setPassword(true);
    // A number field with a limit of 99999.
    auto* number = manager->create<CInputControlGump>(left, services(), 12, 276, CEditListGump::kLineArt,
                                                      CEditListGump::kDisabledLineArt, CInputControlGump::Number,
                                                      99999, 1, kTextHue, true, false);
    number->setNumber(1250);
    caption(left, 220, 278, "number");

    caption(left, 14, 306, "Drop-down");
    // A selector: not editable but opens a list, like the selector fields in the controls tests.
    auto* selector = manager->create<CInputControlGump>(left, services(), 12, 322, CEditListGump::kLineArt,
                                                        CEditListGump::kDisabledLineArt,
                                                        CInputControlGump::Selector, 29, 1, kTextHue, false, true);
    selector->setChoice(1, "Northmoor");
    // The list is top-level, so its y adds the panel's 8 to the selector's local 322 and its
    // height, which places it directly under the selector.
    auto* list = manager->create<CListBoxControlGump>(nullptr, services(), 20, 8 + 322 + selector->height, 200, 1,
                                                      kTextHue, 4);
    for (const char* town : {"Northmoor", "Eastwatch", "Saltmarsh", "Greyhaven", "Oakridge", "Fenbury"})
        list->addEntry(int64_t(list->entries().size()) + 1, town);
    // Links the list to the selector it fills.
    list->setTarget(selector);
    // Calling mouse over directly sets the highlighted row without a tick reading the mouse.
    list->OnMouseOver(40, 12 + 15 + 5);  // the second row

    auto* right = manager->create<Panel>(nullptr, services(), 388, 8, 244, 160);
    // Placed at 2,2 inside the right panel with no panel art (-1) and room for at most 10 lines.
    auto* edit = CEditListGump::create(*manager, right, 2, 2, 240, 156, -1, 10);
    for (const char* name : {"Ardent", "Brisk", "Corwin"}) edit->addLine(name, 0);
    // Selects the second line, "Brisk", so the selected hue shows.
    edit->select(1);

    // Opened with picture 1226 and no field to fill.
    auto* choice = CScrollChoiceGump::open(*manager, left, nullptr, 1226);
    // MoveBy takes offsets, so subtracting the current position moves the list to exactly 390,176.
    manager->MoveBy(choice, 390 - choice->x, 176 - choice->y, false);
    for (const char* skill : {"Archery", "Blacksmithing", "Camping", "Carpentry", "Cooking", "Fishing", "Healing",
                              "Herding", "Lockpicking", "Lore", "Mining", "Musicianship", "Swordsmanship",
                              "Tailoring", "Tinkering", "Tracking", "Veterinary", "Wrestling", "Alchemy"})
        choice->addChoice(0, skill);
    // Rows are lineHeight(5) tall, so three rows past textArea's top plus 2 lands inside the
    // fourth name.
    choice->OnMouseOver(60, choice->textArea().top + 3 * ControlPainter(services()).lineHeight(5) + 2);

    // Focus is given last, after every control exists, and the field is then redrawn so its frame
    // carries the caret.
    manager->SetFocus(focused);
    focused->redraw();

    std::vector<uint16_t> frame;
    // The frame must be copied inside the callback: the picture test shows the screen is put back
    // after Composite, so reading it afterwards would show only the backdrop.
    manager->Composite(kScreenRect, [&] {
        for (int y = 0; y < ScreenBuffer::kHeight; ++y)
            for (int x = 0; x < ScreenBuffer::kWidth; ++x) frame.push_back(screen.at(x, y));
    });
    // A mismatch with the stored "controls_states" image fails the test.
    EXPECT_TRUE(test::matchesGolden("controls_states", frame.data(), ScreenBuffer::kWidth, ScreenBuffer::kHeight));
}

}  // namespace
}  // namespace ks::ui
