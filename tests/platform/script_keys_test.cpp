// Keys held down across script lines: `keydown NAME` and `keyup NAME`, what
// they produce, what follows them carrying the held modifiers, and the
// headless window's modifier state while they are held.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "describe_events.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/script.h"

namespace plat {
namespace {

using test::describe;

std::vector<std::string> describeScript(const ParsedScript& s) {
    std::vector<std::string> out;
    for (const ScriptCommand& c : s.commands) out.push_back(describe(c.events));
    return out;
}

TEST(ScriptKeys, HeldKeysGoDownAndUpAndWhatFollowsCarriesThem) {
    const struct {
        const char* script;
        std::vector<std::string> events;  // one entry a line
    } cases[] = {
        {"keydown alt\nclick 5 6\nkeyup alt", {"D12/56+a", "M5,6+a P5,6l+a R5,6l+a", "U12/56"}},
        {"keydown ctrl\ndoubleclick 1 2\nkeyup ctrl",
         {"D11/29+c", "M1,2+c P1,2l+c R1,2l+c P1,2l+c R1,2l+c", "U11/29"}},
        {"keydown shift\npress 3 4 right\nrelease 3 4 right\nkeyup shift",
         {"D10/42+s", "M3,4+s P3,4r+s", "M3,4+s R3,4r+s", "U10/42"}},
        // A held modifier changes what a key types, and a prefix already held is left alone.
        {"keydown shift\nkey a\ntype b\nkeyup shift", {"D10/42+s", "D41/30+s C65+s U41/30+s", "C98+s", "U10/42"}},
        {"keydown alt\nkey alt+x\nkeyup alt", {"D12/56+a", "D58/45+a U58/45+a", "U12/56"}},
        {"keydown ctrl\nkey q\nkeyup ctrl", {"D11/29+c", "D51/16+c C17+c U51/16+c", "U11/29"}},
        // A key with prefixes: all down, then all up; the key alone leaves its prefixes held.
        {"keydown ctrl+a\nkeyup ctrl+a", {"D11/29+c D41/30+c C1+c", "U41/30+c U11/29"}},
        {"keydown ctrl+alt+f4\nkeyup f4\nkeyup alt\nkeyup ctrl",
         {"D11/29+c D12/56+c+a D73/62+c+a", "U73/62+c+a", "U12/56+c", "U11/29"}},
        {"keydown a\nkeyup a", {"D41/30 C97", "U41/30"}},
        // Modifiers held at once, released in any order.
        {"keydown ctrl\nkeydown shift\nkeyup ctrl\nkey 1\nkeyup shift",
         {"D11/29+c", "D10/42+c+s", "U11/29+s", "D31/2+s C33+s U31/2+s", "U10/42"}},
        // The modifier keys on their own with `key`; nothing held afterwards.
        {"key alt\nclick 1 1", {"D12/56+a U12/56", "M1,1 P1,1l R1,1l"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ParsedScript s = parseScript(c.script);
        ASSERT_EQ(s.error, "");
        EXPECT_EQ(describeScript(s), c.events);
        for (const ScriptCommand& command : s.commands) EXPECT_EQ(command.kind, ScriptCommand::Kind::Input);
    }
}

TEST(ScriptKeys, KeysNotHeldOrHeldTwiceAreRefusedWithTheirLine) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"keyup alt", "line 1: keyup: \"alt\" is not held down"},
        {"keydown a\nkeyup b", "line 2: keyup: \"b\" is not held down"},
        {"keydown alt\nkeyup alt\nkeyup alt", "line 3: keyup: \"alt\" is not held down"},
        {"keydown a\nkeydown a", "line 2: keydown: \"a\" is held down already"},
        {"keydown alt\nkeydown alt+x\nkeydown alt", "line 3: keydown: \"alt\" is held down already"},
        {"keydown ctrl+a\nkey ctrl", "line 2: key: \"ctrl\" is held down already"},
        {"keydown", "line 1: usage: keydown NAME"},
        {"keyup q w", "line 1: usage: keyup NAME"},
        {"keydown insert", "line 1: unknown key \"insert\""},
        {"keyup ctrl+", "line 1: unknown key \"ctrl+\""},
    };
    for (const auto& c : cases) {
        ParsedScript s = parseScript(c.script);
        EXPECT_TRUE(s.commands.empty()) << c.script;
        EXPECT_EQ(s.error, c.error) << c.script;
    }
}

// Played into the headless window: the window's modifiers report the held
// key from its key-down to its key-up, across the click between them.
TEST(ScriptKeys, TheWindowReportsAHeldKeyAcrossMouseActions) {
    HeadlessBackend backend;
    ParsedScript script = parseScript("keydown alt\nclick 5 5\nkey x\nkeyup alt\nclick 6 6\n");
    ASSERT_EQ(script.error, "");
    backend.playScript(std::move(script.commands));
    auto window = backend.createWindow("t");
    std::vector<std::string> seen;
    Event e;
    while (window->pollEvent(e)) {
        std::string what = e.type == Event::Type::MouseDown                  ? "mouse down"
                           : e.type == Event::Type::KeyDown && e.key == 'X'  ? "X down"
                           : e.type == Event::Type::KeyUp && e.key == key::Menu ? "alt up"
                                                                                : "";
        if (what.empty()) continue;
        Modifiers m = window->modifiers();
        EXPECT_EQ(m, (Modifiers{.shift = e.shift, .ctrl = e.ctrl, .alt = e.alt})) << what;
        seen.push_back(what + (m.alt ? " alt" : "") + (m.ctrl ? " ctrl" : "") + (m.shift ? " shift" : ""));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"mouse down alt", "X down alt", "alt up", "mouse down"}));
    EXPECT_EQ(window->modifiers(), Modifiers{});
}

}  // namespace
}  // namespace plat
