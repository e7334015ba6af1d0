/*
 * Builds gump, font and hue data once per suite in a temporary directory with the world builder's
 * writers, then gives each test a gump manager loaded from that data and a CLoginScreens built
 * over it. Every request, hook and message window the screens use only records the call into a
 * fixture field and returns a value the test controls: isConnected, connectWorks, mediaPath,
 * browserWorks, programWorks and clock. Tests drive the screens through click, type and key, or by
 * calling them directly, and then compare the recorded vectors. RecordingRequests keeps a pointer
 * back to the screens so that leave can bring the main menu up again.
 */
#pragma once
// The login screens over a window manager drawn with the world builder's gump
// art, fonts and hues, with a login sequence, hooks and message windows that
// record what the screens ask of them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/data_store.h"
#include "data/gump.h"
#include "data/hues.h"
#include "fixture.h"
#include "render/screen_buffer.h"
#include "screens/account_screen.h"
#include "screens/login_prompts.h"
#include "screens/login_screens.h"
#include "screens/selection_screen.h"
#include "ui/font_set.h"
#include "ui/gump_manager.h"
#include "worldbuilder/output.h"
#include "window_frame.h"
#include "worldbuilder/writers.h"

namespace ks::screens::test {

// One recorded call. what names the call, a and b hold its text arguments, and slot holds the slot
// or login key, or -1 when the call has none. The defaulted equality lets whole vectors of calls
// be compared with EXPECT_EQ.
struct Request {
    std::string what, a, b;
    int slot = -1;
    bool operator==(const Request&) const = default;
};

class RecordingRequests : public LoginRequests {
public:
    bool connected() override { return isConnected; }
    // Records the waiting text showing at the moment of connecting. It becomes connected only when
    // connectWorks is set, and it returns that flag, so a test can make the connect fail.
    bool connect() override {
        requests.push_back({"connect", waitingAtConnect(), "", -1});
        if (connectWorks) isConnected = true;
        return connectWorks;
    }
    void accountLogin(std::string_view account, std::string_view password, uint8_t key) override {
        requests.push_back({"account", std::string(account), std::string(password), key});
    }
    // A fixed key, so the account request can be expected to carry 7.
    uint8_t nextLoginKey() override { return 7; }
    void play(std::string_view name, std::string_view password, int slot) override {
        requests.push_back({"play", std::string(name), std::string(password), slot});
    }
    void remove(std::string_view password, int slot) override {
        requests.push_back({"delete", std::string(password), "", slot});
    }
    void changePassword(std::string_view o, std::string_view n, int slot) override {
        requests.push_back({"password", std::string(o), std::string(n), slot});
    }
    // Besides recording, this takes down the selection screen and shows the main menu, which
    // BackLeavesTheListAndBringsTheMainMenu depends on. The pointer is null until makeScreens sets
    // it.
    void leave() override {
        requests.push_back({"leave", "", "", -1});
        if (screens) {
            screens->destroySelectionScreen();
            screens->showMainMenu();
        }
    }

    // Starts out returning an empty string. makeScreens replaces it with a function that reads the
    // fixture's last waiting text.
    std::function<std::string()> waitingAtConnect = [] { return std::string(); };
    bool isConnected = false;
    bool connectWorks = true;
    std::vector<Request> requests;
    CLoginScreens* screens = nullptr;
};

// One message handed to ScreenMessages::show. owner stays kNoGump when the screens give it no
// owner.
struct Shown {
    std::string text;
    ui::GumpId owner = ui::kNoGump;
    bool fatal = false;
};

class ScreensTest : public ::testing::Test {
public:  // the case tables reach in through lambdas
    // The world builder's data is made once for all the tests of a program.
    static void SetUpTestSuite() {
        // The directory outlives every test of the suite and is deleted in TearDownTestSuite.
        dataDir = new ks::test::TempDir;
        wb::BuildSettings build;
        build.installDir = dataDir->path();
        wb::COutputDir out(dataDir->path());
        // The && stops at the first writer that fails. SetUp asserts this flag, so every test
        // fails at once instead of running on incomplete data.
        dataMade = wb::writeGumps(build, out) && wb::writeFonts(build, out) && wb::writeHues(build, out);
        ks::test::fillMissingDataFiles(dataDir->path());
    }
    static void TearDownTestSuite() {
        delete dataDir;
        dataDir = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(dataMade);
        const ks::test::TempDir& dir = *dataDir;
        std::vector<DataMessage> notes;
        ASSERT_TRUE(store.open({dir.path(), dir.path(), true, 0}, notes));
        ASSERT_TRUE(hues.loadHueFile(dir.file("hues.kdt")));
        ASSERT_TRUE(fonts.load(dir.file("fonts.kdt")));
        ui::UiServices s;
        s.gumps = &reader;
        s.hues = &hues;
        s.fonts = &fonts;
        // The manager's tick source reads clock, so a test controls double-click timing by adding
        // to clock between clicks.
        s.ticks = [this] { return clock; };
        manager = std::make_unique<ui::CGumpManager>(screen, std::move(s));
        // Runs after the manager exists, because the screens are built over the manager.
        makeScreens();
    }

    void makeScreens() {
        LoginScreenHooks hooks;
        hooks.openBrowser = [this](const std::string& target) {
            browsed.push_back(target);
            return browserWorks;
        };
        hooks.mediaPath = [this] { return mediaPath; };
        hooks.startProgram = [this](const std::string& program, const std::vector<std::string>& args) {
            started.push_back(program);
            startedArgs = args;
            return programWorks;
        };
        hooks.quit = [this](int code) { quitCode = code; };
        hooks.redraw = [this] { ++redraws; };
        hooks.writeSetting = [this](std::string_view k, std::string_view v) {
            written.push_back(std::string(k) + "=" + std::string(v));
        };
        hooks.writeAccountPassword = [this](std::string_view pw) {
            written.push_back("AcctPassword=" + std::string(pw));
        };
        hooks.startCreation = [this] { ++creations; };
        ScreenMessages m;
        m.show = [this](std::string_view text, ui::GumpId owner, bool fatal) {
            shown.push_back({std::string(text), owner, fatal});
        };
        m.openWaiting = [this](std::string_view text, ui::GumpId) {
            waiting.push_back(std::string(text));
            return ui::GumpId(9999);
        };
        m.closeWaiting = [this](ui::GumpId) { waiting.push_back("closed"); };
        screens = std::make_unique<CLoginScreens>(*manager, settings, requests, std::move(hooks), std::move(m));
        // Set after construction so that leave can reach the screens. connect now records the last
        // text passed to openWaiting, or an empty string if none was opened.
        requests.screens = screens.get();
        requests.waitingAtConnect = [this] { return waiting.empty() ? std::string() : waiting.back(); };
    }

    // Confirms the last message: its owner takes input again.
    void confirm() {
        // Only the newest message is confirmed. Its owner is re-enabled if the manager still finds
        // it.
        ASSERT_FALSE(shown.empty());
        if (ui::CGump* g = manager->find(shown.back().owner)) g->enabled = true;
    }

    ui::CGump* find(ui::GumpId id) { return manager->find(id); }
    CAccountScreenGump* account() { return dynamic_cast<CAccountScreenGump*>(find(screens->accountScreen())); }
    CLoginPromptGump* prompt() { return dynamic_cast<CLoginPromptGump*>(find(screens->prompt())); }

    // A character list with these names in slots 0 to 4 ("" for a free slot).
    static CharacterSlots slotsOf(std::vector<std::string> names, std::vector<std::string> passwords = {}) {
        CharacterSlots s;
        for (size_t i = 0; i < names.size() && i < s.size(); ++i) {
            s[i].name = names[i];
            if (i < passwords.size()) s[i].password = passwords[i];
        }
        return s;
    }

    // Down and up at the same point make one click. Two of these within a short tick gap form a
    // double click.
    void click(int x, int y) {
        manager->onLeftDown(x, y);
        manager->onLeftUp(x, y);
    }
    void type(const std::string& text) {
        for (char c : text) manager->onChar(uint8_t(c));
    }
    // Special keys travel through onChar, the same path as typed characters.
    void key(int code) { manager->onChar(code); }

    std::vector<uint16_t> composite() { return ks::test::compositedFrame(*manager, screen); }

    static inline ks::test::TempDir* dataDir = nullptr;
    static inline bool dataMade = false;
    DataStore store;
    GumpReader reader{store};
    HueTable hues;
    CFontSet fonts{nullptr, &hues};
    ScreenBuffer screen;
    std::unique_ptr<ui::CGumpManager> manager;
    uint32_t clock = 1000;

    ks::Settings settings;
    RecordingRequests requests;
    std::unique_ptr<CLoginScreens> screens;
    std::vector<std::string> browsed, started, startedArgs, written, waiting;
    std::vector<Shown> shown;
    std::string mediaPath;
    bool browserWorks = true, programWorks = true;
    int quitCode = -1, redraws = 0, creations = 0;
};

}  // namespace ks::screens::test
