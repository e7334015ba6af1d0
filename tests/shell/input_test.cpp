/*
 * Tests of how the shell turns platform events and menu commands into packets, window state and
 * settings, on the headless backend. Each test installs settings with install, starts the client
 * with startOrFail, then feeds events through app->handleEvent or menu ids through app->command.
 * It checks the packets recorded on the fixture's connection, the fake window's checks, cursor and
 * title, or the message boxes shown. KeyRoutingTest also writes key names and a macro file before
 * start-up and then creates a text field, so that macros, field typing and the speech line can be
 * checked against each other.
 */
#include "shell_fixture.h"

#include <cctype>
#include <tuple>

#include "platform/keys.h"
#include "shell/client_world.h"
#include "shell/speech_wiring.h"
#include "ui/controls/input_control_gump.h"
#include "ui/gump_manager.h"

namespace ks::test {
namespace {

using InputTest = ShellTest;
using T = plat::Event::Type;

TEST_F(InputTest, CtrlPressAndReleaseEachRequestWarModeInTheWorldOnly) {
    install();
    startOrFail();
    auto& style = app->world().handlers().state.fightingStyle;
    // Three distinct style values, so that their order in the war mode packet can be checked
    // below.
    style[0] = 1, style[1] = 2, style[2] = 3;
    for (bool inWorld : {false, true}) {
        state.inWorld = inWorld;
        connection.sent.clear();
        app->handleEvent({.type = T::KeyDown, .key = plat::key::Control, .ctrl = true});
        // An auto-repeated Ctrl down must add no request: the two 0x72 packets expected in the
        // world come from the press and the release only.
        app->handleEvent({.type = T::KeyDown, .key = plat::key::Control, .repeat = true, .ctrl = true});
        app->handleEvent({.type = T::KeyUp, .key = plat::key::Control});
        if (!inWorld) {
            EXPECT_TRUE(connection.sent.empty()) << "the login screens send no war mode";
            continue;
        }
        ASSERT_EQ(connection.count(0x72), 2);
        // The first request carries 0x72 and 1, then the three style bytes in the order set above.
        EXPECT_EQ(connection.sent[0], (std::vector<uint8_t>{0x72, 1, 1, 2, 3}));
    }
}

// The character picked or created after start-up speaks in its own colours.
TEST_F(InputTest, EnteringTheWorldTakesTheChosenCharactersSpeechColours) {
    install();
    startOrFail();
    // Only slot 2 gets these colours, and defaultChar picks slot 2, so the speech hues match only
    // if entering the world reads the chosen character's slot.
    state.settings.chatColours.speech[2] = 0x55;
    state.settings.chatColours.emote[2] = 0x66;
    state.settings.defaultChar = 2;
    app->world().setInWorld(true);
    EXPECT_EQ(app->world().speech().colours().speechHue, 0x55);
    EXPECT_EQ(app->world().speech().colours().emoteHue, 0x66);
}

TEST_F(InputTest, GhostSendsDeathChoiceBeforeWarMode) {
    install();
    startOrFail();
    state.inWorld = true;
    app->world().world().player().graphic = 402;  // a ghost
    // One Ctrl press as a ghost gives exactly two packets: the 0x2C choice with 0 first, then the
    // war mode request.
    app->handleEvent({.type = T::KeyDown, .key = plat::key::Control, .ctrl = true});
    ASSERT_EQ(connection.sent.size(), 2u);
    EXPECT_EQ(connection.sent[0], (std::vector<uint8_t>{0x2C, 0}));
    EXPECT_EQ(connection.sent[1][0], 0x72);
}

TEST_F(InputTest, WalkingKeysSendStepsOnlyInTheWorldOnAnOpenConnection) {
    install();
    startOrFail();
    // An Up key sends one 0x02 step only in the world with the connection open; on the login
    // screens or when closed it sends none.
    struct Case {
        const char* when;
        bool inWorld, closed, sends;
    } cases[] = {
        {"logging in", false, false, false},
        {"in the world", true, false, true},
        {"connection closed", true, true, false},
    };
    for (const Case& c : cases) {
        state.inWorld = c.inWorld;
        connection.closed = c.closed;
        connection.sent.clear();
        // Each case starts from a fresh walker, so a step from the case before cannot affect
        // whether this one is sent.
        app->world().walker().reset();
        app->handleEvent({.type = T::KeyDown, .key = plat::key::Up});
        EXPECT_EQ(connection.count(0x02), c.sends ? 1 : 0) << c.when;
    }
}

// Records every key and character it is offered and answers with takes, so a test can see which
// takers were asked and where routing stopped.
class Recorder : public InputTaker {
public:
    explicit Recorder(bool takes) : takes(takes) {}
    // The comma expression records the key first and then returns takes.
    bool onKeyDown(const plat::Event& e) override { return keys.push_back(e.key), takes; }
    bool onChar(const plat::Event& e) override { return chars.push_back(e.ch), takes; }
    bool takes;
    std::vector<int> keys;
    std::vector<uint32_t> chars;
};

TEST_F(InputTest, KeysGoToTheFirstTakerThatWantsThem) {
    install();
    startOrFail();
    // macros declines, speech accepts and never is added last, so the expected result is that
    // routing stops at the first taker returning true.
    Recorder macros(false), speech(true), never(true);
    app->addInputTaker(&macros);
    app->addInputTaker(&speech);
    app->addInputTaker(&never);
    app->handleEvent({.type = T::KeyDown, .key = 'W'});
    app->handleEvent({.type = T::Char, .ch = 'w'});
    EXPECT_EQ(macros.keys, std::vector<int>{'W'});
    EXPECT_EQ(speech.keys, std::vector<int>{'W'});
    EXPECT_EQ(speech.chars, std::vector<uint32_t>{'w'});
    EXPECT_TRUE(never.keys.empty());
}

struct CommandCase {
    int command;
    std::vector<uint8_t> sends;  // empty: nothing
};

// Music on, sound off and the filter on make the three menu checks start as checked, unchecked and
// checked, and each command below flips one of them.
TEST_F(InputTest, MenuCommands) {
    install("ShowIntroAnim=no\r\nMusic=on\r\nSound=off\r\nObscenityFilter=on\r\n");
    startOrFail();
    EXPECT_TRUE(window().menuCheck(40073));
    EXPECT_FALSE(window().menuCheck(40074));
    EXPECT_TRUE(window().menuCheck(40124));

    app->command(40073);
    app->command(40074);
    app->command(40124);
    EXPECT_FALSE(state.settings.music);
    EXPECT_FALSE(window().menuCheck(40073));
    EXPECT_TRUE(state.settings.sound);
    EXPECT_TRUE(window().menuCheck(40074));
    EXPECT_FALSE(window().menuCheck(40124));

    app->command(40140);
    EXPECT_EQ(connection.sent.back(), (std::vector<uint8_t>{0x9B, 0}));
    app->setConnection(nullptr);
    // With no connection object the count of 0x9B packets stays at the one sent before.
    app->command(40140);  // no connection object: nothing is sent, nothing breaks
    EXPECT_EQ(connection.count(0x9B), 1);

    // Compares with the value before the key rather than a fixed one, so the test holds whatever
    // footsteps starts as.
    bool footsteps = state.footsteps;
    app->handleEvent({.type = T::KeyDown, .key = 'F', .alt = true});  // Alt+F
    EXPECT_NE(state.footsteps, footsteps);
}

TEST_F(InputTest, FullScreenToggleByMenuAndAltEnter) {
    install();
    startOrFail();
    app->command(40043);
    EXPECT_TRUE(window().fullScreen());
    EXPECT_TRUE(state.fullScreen);
    EXPECT_TRUE(window().menuCheck(40043));
    EXPECT_FALSE(state.modeSwitching);
    // Alt+Return switches back from full screen and clears the menu check for command 40043.
    app->handleEvent({.type = T::KeyDown, .key = plat::key::Return, .alt = true});
    EXPECT_FALSE(window().fullScreen());
    EXPECT_FALSE(window().menuCheck(40043));
}

TEST_F(InputTest, RefusedFullScreenStaysWindowedWithOneNote) {
    install();
    startOrFail();
    window().setRefuseFullScreen(true);
    size_t before = boxes().size();
    app->command(40043);
    EXPECT_FALSE(window().fullScreen());
    EXPECT_FALSE(state.fullScreen);
    EXPECT_FALSE(window().menuCheck(40043));
    EXPECT_FALSE(state.modeSwitching);
    // A refused switch leaves exactly one note; the retry below succeeds without adding another
    // box.
    ASSERT_EQ(boxes().size(), before + 1);
    EXPECT_EQ(boxes().back().text, "Failed to create primary surface.");
    EXPECT_EQ(boxes().back().caption, "Note!");
    // Once the display allows it, the next switch works.
    window().setRefuseFullScreen(false);
    app->command(40043);
    EXPECT_TRUE(window().fullScreen());
    EXPECT_TRUE(window().menuCheck(40043));
    EXPECT_EQ(boxes().size(), before + 1);
}

TEST_F(InputTest, FullScreenSettingSwitchesAtStart) {
    install("ShowIntroAnim=no\r\nFullScreen=on\r\n");
    startOrFail();
    EXPECT_TRUE(window().fullScreen());
}

// Hidden only while the client's own cursor can be seen: not before it
// exists, nor while its shape has no art.
TEST_F(InputTest, SystemCursorStaysWhereTheSoftwareCursorHasNoArt) {
    install();
    startOrFail();
    EXPECT_FALSE(window().cursorShown());
    app->setSoftwareCursor(false);
    EXPECT_TRUE(window().cursorShown());
    app->setSoftwareCursor(true);
    EXPECT_FALSE(window().cursorShown());
    // Without the cursor art nothing can be drawn.
    DataStore noData;
    app->cursor().init(ArtReader(noData), false);
    app->handleEvent({.type = T::MouseMove, .x = 320, .y = 240});
    EXPECT_TRUE(window().cursorShown());
}

TEST_F(InputTest, SystemCursorOnlyOutsideOrUnfocused) {
    install();
    startOrFail();
    app->setSoftwareCursor(true);
    struct Case {
        int x, y;
        bool focus, shown;
    } cases[] = {{320, 240, true, false}, {700, 240, true, true}, {320, -5, true, true}, {320, 240, false, true},
                 {0, 0, true, false}, {639, 479, true, false}, {640, 479, true, true}};
    for (const Case& c : cases) {
        window().setMouse(c.x, c.y);
        window().setFocus(c.focus);
        app->handleEvent({.type = T::MouseMove, .x = c.x, .y = c.y});
        EXPECT_EQ(window().cursorShown(), c.shown) << c.x << "," << c.y << " focus " << c.focus;
    }
    // The show call is made only when the wanted state changes.
    int calls = window().cursorCalls();
    app->handleEvent({.type = T::MouseMove, .x = 640, .y = 479});
    EXPECT_EQ(window().cursorCalls(), calls);
}

TEST_F(InputTest, MouseButtonsCaptureAndReachTheCursor) {
    install();
    startOrFail();
    std::vector<T> seen;
    // The hook receives each mouse event, so the test sees that both the press and the release
    // reach the cursor.
    app->mouseEvent = [&](const plat::Event& e) { seen.push_back(e.type); };
    app->handleEvent({.type = T::MouseDown, .button = 0, .x = 10, .y = 10});
    EXPECT_TRUE(window().captured());
    app->handleEvent({.type = T::MouseUp, .button = 0, .x = 10, .y = 10});
    EXPECT_FALSE(window().captured());
    EXPECT_EQ(seen, (std::vector<T>{T::MouseDown, T::MouseUp}));
}

TEST_F(InputTest, TitleForms) {
    install();
    startOrFail();
    // A text gives the base title, a dash and the text; an empty text keeps the dash; no argument
    // gives the base title alone.
    app->setTitle("Connecting...");
    EXPECT_EQ(window().title(), "Elvara Online - Connecting...");
    app->setTitle("");
    EXPECT_EQ(window().title(), "Elvara Online - ");
    app->setTitle();
    EXPECT_EQ(window().title(), "Elvara Online");
}


// Keys through the whole routing: a macro on F5 and one on the plain letter X,
// a text field that may hold the keyboard, and the speech line.
class KeyRoutingTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        install();
        std::string names;
        // keynames.txt lists every scan code's name, one per line, so that macros.txt can name F5
        // and X; in macros.txt each macro's actions end at its '#' line.
        for (int i = 0; i < plat::kScanCodeCount; ++i) names += std::string(plat::keyNameOfScan(i)) + "\n";
        writeFile("keynames.txt", names);
        writeFile("macros.txt", "F5 0 0 0\nSay hi\nWar/Peace\n#\nX 0 0 0\nSay ex\n#\n");
        startOrFail();
        field = app->gumps().create<ui::CInputControlGump>(nullptr, 10, 10, 200, 20, ui::CInputControlGump::Text, 80,
                                                            1, Hue(0), true, false, false);
        ASSERT_NE(field, nullptr);
    }
    // A key as the backends give it: the key going down, then the character it types.
    void press(int key, uint32_t ch, bool ctrl = false) {
        app->handleEvent({.type = T::KeyDown, .key = key, .ctrl = ctrl});
        // A zero character means the key types nothing, so only the key down is sent.
        if (ch) app->handleEvent({.type = T::Char, .ctrl = ctrl, .ch = ch});
    }
    speech::CSpeechLine& line() { return app->world().speech().line(); }
    ui::CInputControlGump* field = nullptr;
};

TEST_F(KeyRoutingTest, MacrosActOnlyInTheWorldAndNeverOnATypingKeyOfAFocusedField) {
    struct Case {
        const char* when;
        bool inWorld, focused;
        int key;
        uint32_t ch;
        int speaks, warRequests;  // the macro's messages
        const char* fieldText;
    } cases[] = {
        {"F5 on the login screens", false, false, plat::key::F1 + 4, 0, 0, 0, ""},
        {"X typed into the account name", false, true, 'X', 'x', 0, 0, "x"},
        {"F5 in the world", true, false, plat::key::F1 + 4, 0, 1, 1, ""},
        {"F5 while a field has the keyboard", true, true, plat::key::F1 + 4, 0, 1, 1, ""},
        {"X typed into a field in the world", true, true, 'X', 'x', 0, 0, "x"},
        {"X in the world", true, false, 'X', 'x', 1, 0, ""},
    };
    for (const Case& c : cases) {
        state.inWorld = c.inWorld;
        // Each case resets the field's text and focus, so text or focus from the case before
        // cannot leak into this one.
        field->setText("");
        if (c.focused)
            app->gumps().SetFocus(field);
        else
            app->gumps().KillFocus();
        connection.sent.clear();
        press(c.key, c.ch);
        EXPECT_EQ(connection.count(0x03), c.speaks) << c.when;
        EXPECT_EQ(connection.count(0x72), c.warRequests) << c.when;
        EXPECT_EQ(field->text(), c.fieldText) << c.when;
    }
}

TEST_F(KeyRoutingTest, CtrlQRecallsOnlyWhenTheSpeechLineHasTheKeyboard) {
    state.inWorld = true;
    // Key 0 sends characters only; with no field focused they go to the speech line, and the
    // carriage return sends it, leaving it empty and remembering "hello".
    for (char ch : std::string("hello\r")) press(0, uint8_t(ch));
    ASSERT_TRUE(line().empty());
    ASSERT_EQ(line().previous(), "hello");

    app->gumps().SetFocus(field);
    for (char ch : std::string("prompt")) press(std::toupper(ch), uint8_t(ch));
    // Ctrl+Q arrives as key Q with the control character 0x11; while the field has focus it must
    // neither recall into the line nor change the field.
    press('Q', 0x11, true);
    EXPECT_EQ(field->text(), "prompt");
    EXPECT_TRUE(line().empty());
    // Back on the speech line nothing of the recall lingers: the next character shows.
    app->gumps().KillFocus();
    press('A', 'a');
    EXPECT_EQ(line().text(), "a");
    // The backspace clears the "a", so the recall then shows "hello" alone.
    press(plat::key::Back, 8);
    press('Q', 0x11, true);
    EXPECT_EQ(line().text(), "hello");
}

}  // namespace
}  // namespace ks::test
