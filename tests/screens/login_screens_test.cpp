// The login screens' actions and their edge cases: connecting, the account
// screen's fields, keys and settings, the selection screen's play, delete,
// change password and new character, the automatic play, the programs the
// main menu starts and the messages over the screen that caused them.

#include "screens_fixture.h"

namespace ks::screens::test {
namespace {

using Login = ScreensTest;

// Runs connect from each starting state. When not connected, one connect request is recorded, and
// its first text is the waiting text already shown, which proves the waiting window opens before
// the blocking call. When already connected, nothing is requested. In both cases the account
// screen appears over a disabled main menu, and accountBack undoes both.
TEST_F(Login, ConnectShowsConnectingFirstOrSkipsItWhenConnected) {
    struct Case {
        bool connected;
        std::vector<Request> requests;
    };
    const Case cases[] = {
        {false, {{"connect", "Connecting... ", "", -1}}},
        {true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connected);
        // Cleared for each case so that the connected case's empty expectation does not see the
        // first case's connect.
        requests.requests.clear();
        requests.isConnected = c.connected;
        screens->showMainMenu();
        screens->connect();
        EXPECT_EQ(requests.requests, c.requests);
        ASSERT_NE(account(), nullptr);
        EXPECT_FALSE(find(screens->mainMenu())->enabled);
        screens->accountBack();
        EXPECT_EQ(account(), nullptr);
        EXPECT_TRUE(find(screens->mainMenu())->enabled);
    }
}

// connectWorks set to false makes the connect return false. No account screen is made, and the
// message's owner is the main menu, which stays disabled until the message is confirmed.
TEST_F(Login, FailedConnectShowsTheMessageOverTheMainMenu) {
    requests.connectWorks = false;
    screens->showMainMenu();
    screens->connect();
    EXPECT_EQ(account(), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Couldn't connect to Elvara Online.  Please try again in a few moments.");
    EXPECT_EQ(shown[0].owner, screens->mainMenu());
    EXPECT_FALSE(find(screens->mainMenu())->enabled);
    EXPECT_EQ(redraws, 1);  // the waiting window was presented before the blocking connect
}

// The password shows only when rememberAcctPW is set, for example hunter2 with remember off shows
// empty. The name is cut to 29 characters, so 40 'n' characters show as 29. The box mirrors the
// setting.
TEST_F(Login, AccountFieldsComeFromTheSettings) {
    struct Case {
        std::string id, password;
        bool remember;
        std::string shownName, shownPassword;
    };
    const Case cases[] = {
        {"", "hunter2", true, "", "hunter2"},
        {"anna", "hunter2", false, "anna", ""},
        {"anna", "hunter2", true, "anna", "hunter2"},
        {std::string(40, 'n'), "", true, std::string(29, 'n'), ""},
    };
    // Set up front because showAccountScreen is called directly. Each call is expected to show
    // fields from the settings as they are now.
    requests.isConnected = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        settings.acctID = c.id, settings.acctPassword = c.password, settings.rememberAcctPW = c.remember;
        screens->showAccountScreen();
        ASSERT_NE(account(), nullptr);
        EXPECT_EQ(account()->nameField()->text(), c.shownName);
        EXPECT_EQ(account()->passwordField()->text(), c.shownPassword);
        EXPECT_EQ(account()->rememberBox()->checked(), c.remember);
    }
}

// Thirty characters are typed into every field and only the first 29 may remain. This covers the
// account name and password and each field of the play, delete and change-password prompts.
TEST_F(Login, AThirtiethCharacterIsRefusedInEveryField) {
    const std::string thirty(30, 'x');
    requests.isConnected = true;
    screens->showAccountScreen();
    type(thirty);  // the name field has the keyboard
    EXPECT_EQ(account()->nameField()->text(), thirty.substr(0, 29));
    // Tab moves the keyboard to the password field.
    key(ui::kKeyTab);
    type(thirty);
    EXPECT_EQ(account()->passwordField()->text(), thirty.substr(0, 29));

    // The password on slot 0 makes play ask for it in a prompt instead of playing straight away,
    // so each of the three actions puts up a prompt.
    screens->showCharacterList(slotsOf({"Ann"}, {"pw"}));
    // Member-function pointers let the same field check run for each action that opens a prompt.
    for (void (CLoginScreens::*open)() : {&CLoginScreens::play, &CLoginScreens::deleteCharacter,
                                          &CLoginScreens::changePassword}) {
        (screens.get()->*open)();
        ASSERT_NE(prompt(), nullptr);
        for (ui::CInputControlGump* f : prompt()->fields()) {
            manager->SetFocus(f);
            type(thirty);
            EXPECT_EQ(f->text(), thirty.substr(0, 29));
        }
        screens->promptCancelled();
    }
}

// Enter sends the typed name and password with login key 7 from nextLoginKey. It then writes
// AcctID, the remember flag and the stored password in that order, and the stored password is
// empty when remember is off. It also clears acctLastName and disables the screen.
TEST_F(Login, AccountKeysAndOkWriteTheSettings) {
    struct Case {
        bool remember;
        const char* rememberSetting;
        const char* storedPassword;
    };
    const Case cases[] = {{true, "RememberAcctPW=yes", "AcctPassword=secret"},
                          {false, "RememberAcctPW=no", "AcctPassword="}};
    requests.isConnected = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remember);
        // Settings are reset for each case. acctLastName is then set so that OK clearing it can be
        // seen.
        settings = {};
        settings.acctLastName = "Smith";
        requests.requests.clear();
        written.clear();
        screens->showAccountScreen();
        type("anna");
        key(ui::kKeyTab);  // Tab moves to the password field
        type("secret");
        EXPECT_EQ(account()->passwordField()->text(), "secret");
        account()->rememberBox()->setChecked(c.remember);
        key(ui::kKeyEnter);  // Enter is OK
        EXPECT_EQ(requests.requests, (std::vector<Request>{{"account", "anna", "secret", 7}}));
        EXPECT_EQ(written, (std::vector<std::string>{"AcctID=anna", c.rememberSetting, c.storedPassword}));
        EXPECT_TRUE(settings.acctLastName.empty());
        EXPECT_FALSE(account()->enabled);
        // Re-enabled by hand because a disabled screen takes no keys, so otherwise Escape would be
        // ignored.
        account()->enabled = true;
        key(ui::kKeyEscape);  // Escape is Back
        EXPECT_EQ(account(), nullptr);
        ASSERT_NE(find(screens->mainMenu()), nullptr);
    }
}

// Rows count only used slots, but requests carry the slot. For example, row 1 of {"Ann", "", "Cy"}
// is Cy, and play requests slot 2. A row past the used slots is empty and gets a refusal message
// with no request. A verify that differs only in case, "neW", still refuses.
TEST_F(Login, SelectionRequestsAndRefusals) {
    struct Case {
        const char* name;
        std::vector<std::string> names, passwords;
        int row;
        std::function<void(ScreensTest&)> act;
        std::vector<Request> requests;
        std::string message;
    };
    // Builds an action that fills the open prompt's fields in order and presses Enter. An ASSERT
    // failing inside it returns only from the lambda.
    auto prompt = [](std::vector<std::string> texts) {
        return [texts](ScreensTest& t) {
            // The parameter name prompt hides the fixture's prompt(), so the gump is looked up
            // through the manager.
            auto* p = dynamic_cast<CLoginPromptGump*>(t.manager->find(t.screens->prompt()));
            ASSERT_NE(p, nullptr);
            auto fields = p->fields();
            ASSERT_EQ(fields.size(), texts.size());
            for (size_t i = 0; i < texts.size(); ++i) fields[i]->setText(texts[i]);
            p->OnEnter();
        };
    };
    const Case cases[] = {
        {"play on an empty row", {"Ann"}, {}, 1, [](ScreensTest& t) { t.screens->play(); }, {},
         "No character to login with."},
        {"play without a password", {"Ann", "", "Cy"}, {}, 1, [](ScreensTest& t) { t.screens->play(); },
         {{"play", "Cy", "", 2}}, ""},
        {"play with a password", {"%s%n"}, {"pw"}, 0,
         [prompt](ScreensTest& t) { t.screens->play(), prompt({"typed"})(t); }, {{"play", "%s%n", "typed", 0}}, ""},
        {"delete on an empty row", {}, {}, 0, [](ScreensTest& t) { t.screens->deleteCharacter(); }, {},
         "No character to delete."},
        {"delete", {"", "Bo"}, {}, 0,
         [prompt](ScreensTest& t) { t.screens->deleteCharacter(), prompt({"pw"})(t); }, {{"delete", "pw", "", 1}},
         ""},
        {"change password on an empty row", {}, {}, 0, [](ScreensTest& t) { t.screens->changePassword(); }, {},
         "No character to change password on."},
        {"change password", {"Ann"}, {}, 0,
         [prompt](ScreensTest& t) { t.screens->changePassword(), prompt({"old", "new", "new"})(t); },
         {{"password", "old", "new", 0}}, ""},
        {"change password with a different verify", {"Ann"}, {}, 0,
         [prompt](ScreensTest& t) { t.screens->changePassword(), prompt({"old", "new", "neW"})(t); }, {},
         "Passwords do not match!"},
        {"a sixth character", {"A", "B", "C", "D", "E"}, {}, 0,
         [](ScreensTest& t) { t.screens->newCharacter(); }, {}, "You already have 5 characters."},
    };
    // Each case starts with no requests or messages and a freshly filled list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.requests.clear();
        shown.clear();
        screens->showCharacterList(slotsOf(c.names, c.passwords));
        screens->selectRow(c.row);
        c.act(*this);
        EXPECT_EQ(requests.requests, c.requests);
        if (c.message.empty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.message);
        }
    }
}

// Row 1 of {"", "Bo", "", "Di"} is Di in slot 3. Play requests slot 3, but DefaultChar is written
// as the row, 1.
TEST_F(Login, PlayWritesTheNameAndRow) {
    screens->showCharacterList(slotsOf({"", "Bo", "", "Di"}));
    screens->selectRow(1);
    key(ui::kKeyEnter);  // Enter is Play
    EXPECT_EQ(requests.requests, (std::vector<Request>{{"play", "Di", "", 3}}));
    EXPECT_EQ(written, (std::vector<std::string>{"PlayerName=Di", "DefaultChar=1"}));
}

// With autoLogIn set, filling the list plays at once. defaultChar 1 over {"A", "", "C"} is row 1,
// C in slot 2. defaultChar 4 with two rows falls back to row 1, B. No rows gives a refusal.
TEST_F(Login, AutomaticPlayTakesTheDefaultRowClampedToTheRows) {
    struct Case {
        int defaultChar;
        std::vector<std::string> names;
        std::vector<Request> requests;
        std::string message;
    };
    const Case cases[] = {
        {1, {"A", "", "C"}, {{"play", "C", "", 2}}, ""},
        {0, {"", "", "", "", "E"}, {{"play", "E", "", 4}}, ""},
        {4, {"A", "B"}, {{"play", "B", "", 1}}, ""},  // past the rows: the last row
        {0, {}, {}, "No character to login with."},
    };
    settings.autoLogIn = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultChar);
        requests.requests.clear();
        shown.clear();
        settings.defaultChar = c.defaultChar;
        screens->showCharacterList(slotsOf(c.names));
        EXPECT_EQ(requests.requests, c.requests);
        EXPECT_EQ(shown.empty() ? "" : shown[0].text, c.message);
    }
}

// The first click only selects the row. A second click 100 ticks later on the same spot counts as
// a double click and plays.
TEST_F(Login, RowsClickAndDoubleClick) {
    screens->showCharacterList(slotsOf({"Ann", "Bo"}));
    int x, y;
    CSelectionScreenGump::rowCentre(1, x, y);
    click(x, y);
    EXPECT_EQ(screens->selectedRow(), 1);
    EXPECT_TRUE(requests.requests.empty());
    clock += 100;
    click(x, y);  // a double click on a name plays it
    EXPECT_EQ(requests.requests, (std::vector<Request>{{"play", "Bo", "", 1}}));

    // Moves well past the 100-tick gap so the next click starts a new pair rather than completing
    // the last one.
    clock += 2000;
    // Row 3 is past the two used rows, so a double click there makes a new character.
    CSelectionScreenGump::rowCentre(3, x, y);
    click(x, y);
    clock += 100;
    click(x, y);  // on an empty row it makes a new character
    EXPECT_EQ(creations, 1);
    EXPECT_FALSE(find(screens->selectionScreen())->enabled);
    EXPECT_FALSE(find(screens->selectionScreen())->visible) << "put away behind the creation screens";
    screens->creationBack();
    EXPECT_TRUE(find(screens->selectionScreen())->enabled);
    EXPECT_TRUE(find(screens->selectionScreen())->visible);
}

// While creation is under way, a message over Selection gets no owner, so confirming it re-enables
// nothing. After creationBack, the selection screen owns such messages again.
TEST_F(Login, ARefusedCreateLeavesTheSelectionScreenPutAway) {
    screens->showCharacterList(slotsOf({"Ann"}));
    screens->newCharacter();
    LoginMessage m;
    m.text = "This character already exists.\nPlaying...";
    m.over = LoginScreen::Selection;
    screens->showMessage(m);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, ui::kNoGump) << "confirming it brings nothing back";
    EXPECT_FALSE(find(screens->selectionScreen())->visible);
    // Once creation is given up, messages go over the selection screen again.
    screens->creationBack();
    screens->showMessage(m);
    EXPECT_EQ(shown.back().owner, screens->selectionScreen());
}

// removeRowOfSlot takes a slot, not a row. Removing slot 1 moves C up to row 1, still in slot 2,
// and frees slot 1.
TEST_F(Login, ARemovedRowMovesTheRestUpAndFreesItsSlot) {
    screens->showCharacterList(slotsOf({"A", "B", "C"}));
    screens->removeRowOfSlot(1);
    EXPECT_EQ(screens->rows()[0].name, "A");
    EXPECT_EQ(screens->rows()[1].name, "C");
    EXPECT_EQ(screens->rows()[1].slot, 2);
    EXPECT_EQ(screens->rowCount(), 2);
    EXPECT_EQ(screens->usedSlots(), (std::array<bool, 5>{true, false, true, false, false}));
}

// Escape on the selection screen sends leave. The recorder's leave takes the list down and shows
// the main menu, which must be enabled and come first among the top-level gumps, with no account
// screen left.
TEST_F(Login, BackLeavesTheListAndBringsTheMainMenu) {
    requests.isConnected = true;
    screens->showMainMenu();
    screens->connect();
    screens->showCharacterList(slotsOf({"A"}));
    key(ui::kKeyEscape);
    EXPECT_EQ(requests.requests.back(), (Request{"leave", "", "", -1}));
    EXPECT_FALSE(screens->hasSelectionScreen());
    EXPECT_EQ(account(), nullptr);
    ASSERT_NE(find(screens->mainMenu()), nullptr);
    EXPECT_TRUE(find(screens->mainMenu())->enabled);
    EXPECT_EQ(manager->topLevel().front()->id(), screens->mainMenu());
}

// Setup without media refuses. With media, it starts the path's welcome program with the args
// welcome and splash, and a trailing slash on the path gives the same program path. Documentation
// without media does nothing and shows nothing. The account site is opened whatever the media
// path.
TEST_F(Login, MediaProgramsAndTheBrowser) {
    struct Case {
        const char* name;
        std::string media;
        bool works;
        void (CLoginScreens::*action)();
        std::vector<std::string> started, browsed;
        std::string message;
    };
    const Case cases[] = {
        {"setup without media", "", true, &CLoginScreens::runSetup, {}, {}, "CD path not found!"},
        {"setup", "/media/cd", true, &CLoginScreens::runSetup, {"/media/cd/welcome"}, {}, ""},
        {"setup missing", "/media/cd/", false, &CLoginScreens::runSetup, {"/media/cd/welcome"}, {},
         "Setup program not found.  Make sure you have your KS cd in the drive."},
        {"documentation without media", "", true, &CLoginScreens::openDocumentation, {}, {}, ""},
        {"documentation", "/media/cd", true, &CLoginScreens::openDocumentation, {},
         {"/media/cd/Documentation/index.html"}, ""},
        {"account site without a browser", "", false, &CLoginScreens::openAccountSite, {},
         {login_text::kAccountSite}, "Web browser not found!"},
    };
    // Shown once for all cases. confirm re-enables the menu after each message so the next action
    // runs over an enabled menu.
    screens->showMainMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear(), browsed.clear(), shown.clear();
        mediaPath = c.media;
        programWorks = browserWorks = c.works;
        (screens.get()->*c.action)();
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(browsed, c.browsed);
        if (!c.started.empty()) EXPECT_EQ(startedArgs, (std::vector<std::string>{"welcome", "splash"}));
        EXPECT_EQ(shown.empty() ? "" : shown[0].text, c.message);
        if (!shown.empty()) {
            EXPECT_EQ(shown[0].owner, screens->mainMenu());
            confirm();
        }
    }
}

// A message over the account screen with no screen up brings the main menu as its owner, and it is
// not fatal. Once connected, the account screen owns it. ExitFailure makes it fatal and disables
// the account screen.
TEST_F(Login, MessagesGoOverTheirScreenOrTheMainMenu) {
    // An automatic login that failed has no screen up: the main menu comes with the message.
    LoginMessage m;
    m.text = "Someone is already using this account.";
    m.over = LoginScreen::Account;
    screens->showMessage(m);
    ASSERT_NE(find(screens->mainMenu()), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, screens->mainMenu());
    EXPECT_FALSE(shown[0].fatal);

    requests.isConnected = true;
    confirm();
    screens->connect();
    m.after = AfterMessage::ExitFailure;
    screens->showMessage(m);
    EXPECT_EQ(shown.back().owner, screens->accountScreen());
    EXPECT_TRUE(shown.back().fatal);
    EXPECT_FALSE(account()->enabled);
}

// The waiting window over Selection disables the selection screen until closeWaiting. The hook
// records each opened text and then "closed".
TEST_F(Login, WaitingDisablesItsOwnerUntilItCloses) {
    screens->showCharacterList(slotsOf({"A"}));
    screens->openWaiting("Entering Arvenor... ", LoginScreen::Selection);
    EXPECT_FALSE(find(screens->selectionScreen())->enabled);
    key(ui::kKeyEnter);  // a disabled screen takes no keys
    EXPECT_TRUE(requests.requests.empty());
    screens->closeWaiting();
    EXPECT_TRUE(find(screens->selectionScreen())->enabled);
    EXPECT_EQ(waiting, (std::vector<std::string>{"Entering Arvenor... ", "closed"}));
}

// With the main menu, account screen, selection screen and password prompt all up, closeScreens
// must leave no top-level gump.
TEST_F(Login, WorldEntryClosesEveryScreen) {
    requests.isConnected = true;
    screens->showMainMenu();
    screens->connect();
    screens->showCharacterList(slotsOf({"A"}, {"pw"}));
    screens->play();  // the prompt is up too
    ASSERT_NE(prompt(), nullptr);
    screens->closeScreens();
    EXPECT_TRUE(manager->topLevel().empty());
}

}  // namespace
}  // namespace ks::screens::test
