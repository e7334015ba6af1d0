// What the client reads of the input devices besides events: the modifier
// keys held now and the double-click time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/script.h"

namespace plat {
namespace {

// Null, empty, zero, negative, suffixed, blank-led, above 5000 and overlong numbers all give 500;
// 1 and 5000 are accepted as they stand.
TEST(DoubleClickTime, TakenFromAWholeNumberOfMillisecondsInRange) {
    const struct {
        const char* text;
        uint32_t ms;
    } cases[] = {
        {nullptr, 500}, {"", 500},     {"400", 400},  {"1", 1},     {"5000", 5000}, {"5001", 500},
        {"0", 500},     {"-300", 500}, {"300ms", 500}, {" 300", 500}, {"99999999999999999999", 500},
    };
    // A null text prints as "(none)" in the failure message.
    for (const auto& c : cases) EXPECT_EQ(doubleClickMsFrom(c.text), c.ms) << (c.text ? c.text : "(none)");
}

// The setter on the backend's window must show through the handle createWindow returned.
TEST(HeadlessInput, DoubleClickTimeIsTheDesktopDefaultUntilSet) {
    HeadlessBackend backend;
    auto window = backend.createWindow("t");
    EXPECT_EQ(window->doubleClickMs(), kDefaultDoubleClickMs);
    backend.window()->setDoubleClickMs(250);
    EXPECT_EQ(window->doubleClickMs(), 250u);
}

Modifiers held(bool shift, bool ctrl, bool alt) { return {.shift = shift, .ctrl = ctrl, .alt = alt}; }

// Each key event of a prefixed script key carries the modifiers down with it;
// the window's state matches it as each event is taken.
TEST(HeadlessInput, ModifiersFollowTheScriptedKeyPrefixes) {
    // The names cover each modifier alone, all three together, and the plain "q" with none.
    for (const char* name : {"ctrl+a", "alt+x", "shift+5", "ctrl+alt+shift+f4", "alt+shift+enter", "q"}) {
        HeadlessBackend backend;
        auto window = backend.createWindow("t");
        auto events = keyEvents(name);
        ASSERT_TRUE(events) << name;
        // Pushed events change the modifiers only as pollEvent hands them out, which the loop
        // checks one event at a time.
        for (const Event& e : *events) backend.window()->push(e);
        Event e;
        int keys = 0;
        while (window->pollEvent(e)) {
            // Character events are skipped, so only key events are counted and compared.
            if (e.type == Event::Type::Char) continue;
            ++keys;
            EXPECT_EQ(window->modifiers(), held(e.shift, e.ctrl, e.alt)) << name << ", event " << keys;
        }
        // Each name must give at least a down and an up event.
        EXPECT_GE(keys, 2) << name;
        EXPECT_EQ(window->modifiers(), Modifiers{}) << name << ": all released at the end";
    }
}

// Through the script player: the modifiers are down exactly while the
// prefixed key is pressed, and up again before the next command's click.
TEST(HeadlessInput, ScriptedModifiersAreHeldOnlyAroundTheirKey) {
    HeadlessBackend backend;
    // The click after the key shows the modifiers released before the next command.
    ParsedScript script = parseScript("key ctrl+alt+q\nclick 5 5\n");
    ASSERT_EQ(script.error, "");
    // The commands are given before the window exists, yet their events come out of the window
    // created afterwards.
    backend.playScript(std::move(script.commands));
    auto window = backend.createWindow("t");
    std::vector<std::string> seen;
    Event e;
    while (window->pollEvent(e)) {
        Modifiers m = window->modifiers();
        std::string what = e.type == Event::Type::KeyDown && e.key == 'Q' ? "Q down"
                           : e.type == Event::Type::MouseDown             ? "mouse down"
                                                                          : "";
        // Modifiers are read right after each event is taken, so they record the state at that
        // event.
        if (!what.empty()) seen.push_back(what + (m.ctrl ? " ctrl" : "") + (m.alt ? " alt" : "") + (m.shift ? " shift" : ""));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Q down ctrl alt", "mouse down"}));
}

TEST(HeadlessInput, TestsCanHoldModifiersAndKeysReleaseThemOneByOne) {
    HeadlessBackend backend;
    auto window = backend.createWindow("t");
    // Shift and alt are set directly, without events. Then a Shift KeyUp clears shift, a Control
    // KeyDown adds ctrl, and the 'A' key leaves both unchanged.
    backend.window()->setModifiers(held(true, false, true));
    EXPECT_EQ(window->modifiers(), held(true, false, true));
    backend.window()->push(Event{.type = Event::Type::KeyUp, .key = key::Shift});
    backend.window()->push(Event{.type = Event::Type::KeyDown, .key = key::Control});
    backend.window()->push(Event{.type = Event::Type::KeyDown, .key = 'A'});
    Event e;
    window->pollEvent(e);
    EXPECT_EQ(window->modifiers(), held(false, false, true));
    window->pollEvent(e);
    EXPECT_EQ(window->modifiers(), held(false, true, true));
    window->pollEvent(e);
    EXPECT_EQ(window->modifiers(), held(false, true, true)) << "other keys leave them alone";
}

}  // namespace
}  // namespace plat
