/*
 * Sets up a shared fixture for the character-creation screen tests. The world builder's gump,
 * font, hue and miscellaneous files are written once into a temporary directory and opened as a
 * data store shared by every test. Each test's SetUp loads fonts, gives the gump manager services
 * whose clock, mouse position and error boxes are fixture fields, and builds a CCharacterCreation
 * whose hooks record every message, selection request, setting, create request and chat reset for
 * the tests to inspect. The helper methods play the player's hands, sending clicks, typing, drags
 * and list choices through the manager at main-window points. TearDown destroys the creation
 * before the manager it holds a reference to.
 */
#pragma once
// The creation screens over the world builder's gump art, fonts and hues,
// with recording hooks: messages shown, the selection screen asked for, the
// settings written and the create requests made. The mouse and keys go
// through the window manager at main-window points, as the player's do.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/data_store.h"
#include "data/gump.h"
#include "data/hues.h"
#include "data/multi.h"
#include "fixture.h"
#include "render/screen_buffer.h"
#include "screens/creation_screens.h"
#include "ui/controls/input_control_gump.h"
#include "ui/controls/scroll_choice_gump.h"
#include "ui/controls/thumb_gump.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"
#include "worldbuilder/output.h"
#include "worldbuilder/writers.h"

namespace ks::screens::test {

// The world builder's files, written once for all tests.
class BuiltData {
public:
    // A function-local static, so the files are built on the first call and every later test
    // reuses them, including a failed build with ok left false.
    static BuiltData& get() {
        static BuiltData data;
        return data;
    }
    ks::test::TempDir dir;
    DataStore store;
    GumpReader reader{store};
    HueTable hues;
    SkillTable skills;
    // Set only from the store's open; the writes short-circuit, and the first one to fail returns
    // before the store is opened.
    bool ok = false;

private:
    BuiltData() {
        wb::BuildSettings settings;
        settings.installDir = dir.path();
        wb::COutputDir out(dir.path());
        if (!(wb::writeGumps(settings, out) && wb::writeFonts(settings, out) && wb::writeHues(settings, out) &&
              wb::writeMiscFiles(settings, out)))
            return;
        ks::test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        ok = store.open({dir.path(), dir.path(), true, 0}, messages);
        hues.loadHues(dir.path());
        skills.loadSkills(store);
    }
};

class CreationTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuiltData& data = BuiltData::get();
        ASSERT_TRUE(data.ok);
        ASSERT_TRUE(fonts.load(data.dir.file("fonts.kdt")));
        ui::UiServices s;
        s.gumps = &data.reader;
        s.hues = &data.hues;
        s.fonts = &fonts;
        // Time is the clock field, which only tick() advances, so timing in the screens is the
        // same on every run.
        s.ticks = [this] { return clock; };
        s.mousePosition = [this](int& x, int& y) { x = mouseX, y = mouseY; };
        s.errorBox = [this](const std::string& text, const std::string&) { boxes.push_back(text); };
        manager = std::make_unique<ui::CGumpManager>(screen, std::move(s));

        CharacterSlots slots;
        slots[0].name = "Tam";
        slots[2].name = "Ida";
        // Slots 0 and 2 are taken. Both lists start with an empty entry, so index 0 is never a
        // real town or location.
        context = creationContext({"", "Proving Grounds (test)", "Northmoor", "Saltmarsh"},
                                  {"", "Northmoor: The Old Bridge", "Saltmarsh: Harbour Steps"}, slots, data.skills,
                                  data.hues);
        CreationHooks h;
        // Returns the fixture's context each time it is called, so a test can change towns,
        // locations or skin groups before startCreation.
        h.context = [this] { return context; };
        // Each message is kept with the gump it was shown over, so tests can check which screen
        // waits on it.
        h.showMessage = [this](std::string_view text, ui::GumpId over) {
            messages.push_back({std::string(text), over});
        };
        h.showSelection = [this] { ++selections; };
        h.requestCreate = [this](const CreateCharacterChoices& c) { requests.push_back(c); };
        h.writeSetting = [this](std::string_view k, std::string_view v) {
            settings.emplace_back(std::string(k), std::string(v));
        };
        h.resetChatColours = [this](int slot) { chatResets.push_back(slot); };
        // Read when the hook is called, so a test can flip it before Create.
        h.savePassword = [this] { return savePassword; };
        creation = std::make_unique<CCharacterCreation>(*manager, std::move(h));
    }

    void TearDown() override {
        creation.reset();
        manager.reset();
    }

    // --- the player's hands ---------------------------------------------------
    void tick() {
        // Each tick moves time by 50 before the manager runs its timers.
        clock += 50;
        manager->Tick();
    }
    void click(int x, int y) {
        // The mouse fields are set first so that the mousePosition service agrees with the press
        // and release, and a tick follows so the click's effects are processed.
        mouseX = x, mouseY = y;
        manager->onLeftDown(x, y);
        manager->onLeftUp(x, y);
        tick();
    }
    void type(const std::string& text) {
        // Each byte is cast to unsigned char so characters above 127 do not arrive as negative
        // values.
        for (char c : text) manager->onChar(static_cast<unsigned char>(c));
    }
    // The thumb of the track starting at main-window point (x, y), or null.
    ui::CThumbGump* thumbAt(int x, int y) const {
        // A track is named by its start: the thumb's screen x minus its position. Only direct
        // children of top-level gumps are searched, and a thumb counts only when it, its top-level
        // gump and the thumb's own closed flag allow it.
        for (ui::CGump* top : manager->topLevel())
            for (ui::CGump* g : top->children())
                if (auto* t = dynamic_cast<ui::CThumbGump*>(g); t && !t->closed() && top->visible) {
                    int sx, sy;
                    t->screenOrigin(sx, sy);
                    if (sy == y && sx - t->position() == x && t->visible) return t;
                }
        return nullptr;
    }
    // Drags that thumb so its left edge comes to x `to`.
    void drag(int x, int y, int to) {
        ui::CThumbGump* t = thumbAt(x, y);
        ASSERT_TRUE(t) << "no thumb on the track at " << x << ", " << y;
        int sx, sy;
        t->screenOrigin(sx, sy);
        // The thumb is grabbed 2 pixels inside its corner, and the mouse is moved by the distance
        // from the thumb's edge to the target. For example, a thumb at 179 dragged to 269 moves
        // the mouse from 181 to 271; the tick lets the manager see the move before the release.
        mouseX = sx + 2, mouseY = sy + 2;
        manager->onLeftDown(mouseX, mouseY);
        mouseX += to - sx;
        tick();
        manager->onLeftUp(mouseX, mouseY);
    }
    ui::CInputControlGump* boxAt(int x, int y) {
        // Looks 2 pixels inside the given corner; the result is null when the gump there is not an
        // input box.
        return dynamic_cast<ui::CInputControlGump*>(manager->FindGumpAt(x + 2, y + 2));
    }
    ui::CScrollChoiceGump* openList() const {
        for (ui::CGump* g : manager->topLevel())
            if (auto* l = dynamic_cast<ui::CScrollChoiceGump*>(g)) return l;
        return nullptr;
    }
    // Picks an entry of the open choice list by its name, scrolling to it.
    void choose(const std::string& name) {
        ui::CScrollChoiceGump* list = openList();
        ASSERT_TRUE(list);
        int index = -1;
        // If a name is listed more than once, the last match is used.
        for (size_t i = 0; i < list->choices().size(); ++i)
            if (list->choices()[i].name == name) index = int(i);
        ASSERT_GE(index, 0) << name << " is not offered";
        // Scrolling by the difference brings the entry to the top. The text area's rows are then
        // scanned for one that maps to it, and that point is converted to main-window coordinates
        // for the click.
        list->scrollBy(index - list->firstVisible());
        for (int y = list->textArea().top; y < list->textArea().bottom; ++y)
            if (list->choiceAt(list->textArea().left + 2, y) == index) {
                int sx, sy;
                list->screenOrigin(sx, sy);
                click(sx + list->textArea().left + 2, sy + y);
                return;
            }
        FAIL() << name << " not shown";
    }
    std::vector<std::string> offered() const {
        std::vector<std::string> names;
        if (ui::CScrollChoiceGump* list = openList())
            for (const auto& c : list->choices()) names.push_back(c.name);
        return names;
    }
    ui::CGump* screenOf(CreationStep step) const { return manager->find(creation->screen(step)); }

    // Statistics screen with an acceptable name, then Next.
    void passStatistics(const std::string& name = "Aldous Reed") {
        // Clicks the name field, types the name, then clicks Next.
        click(250, 135);
        type(name);
        click(410, 314);
    }

    CFontSet fonts{nullptr, &BuiltData::get().hues};
    ScreenBuffer screen;
    std::unique_ptr<ui::CGumpManager> manager;
    std::unique_ptr<CCharacterCreation> creation;
    CreationContext context;
    // Starts well above zero, so times taken by the screens are nonzero.
    uint32_t clock = 10000;
    int mouseX = 0, mouseY = 0;

    struct Shown {
        std::string text;
        ui::GumpId over;
    };
    std::vector<Shown> messages;
    std::vector<std::string> boxes;
    int selections = 0;
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<CreateCharacterChoices> requests;
    std::vector<int> chatResets;
    bool savePassword = true;
};

}  // namespace ks::screens::test
