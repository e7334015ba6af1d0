// Input scripts for the headless program: what each line becomes, the lines
// that are refused, and how a script plays on the clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../platform/describe_events.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/script.h"

namespace ks::test {
namespace {

using plat::test::describe;

// Each line parsed alone must give exactly one command of the expected kind whose events read back
// through describe() as given; modifiers go down first and come up last, in reverse order.
TEST(ScriptParse, GoodLines) {
    using K = plat::ScriptCommand::Kind;
    struct Case {
        const char* line;
        K kind;
        const char* events;
    };
    const Case cases[] = {
        {"wait 250", K::Wait, ""},
        {"  wait 0  # settle\r", K::Wait, ""},
        {"key up", K::Input, "D26/72 U26/72"},
        {"key f1", K::Input, "D70/59 U70/59"},
        {"key f12", K::Input, "D7B/88 U7B/88"},
        {"key a", K::Input, "D41/30 C97 U41/30"},
        {"key 0", K::Input, "D30/11 C48 U30/11"},
        {"key shift+a", K::Input, "D10/42+s D41/30+s C65+s U41/30+s U10/42"},
        {"key shift+1", K::Input, "D10/42+s D31/2+s C33+s U31/2+s U10/42"},
        {"key ctrl+q", K::Input, "D11/29+c D51/16+c C17+c U51/16+c U11/29"},
        {"key alt+x", K::Input, "D12/56+a D58/45+a U58/45+a U12/56"},
        {"key ctrl+alt+delete", K::Input,
         "D11/29+c D12/56+c+a D2E/83+c+a U2E/83+c+a U12/56+c U11/29"},
        {"key enter", K::Input, "DD/28 C13 UD/28"},
        {"key escape", K::Input, "D1B/1 C27 U1B/1"},
        {"key tab", K::Input, "D9/15 C9 U9/15"},
        {"key backspace", K::Input, "D8/14 C8 U8/14"},
        {"key space", K::Input, "D20/57 C32 U20/57"},
        {"key pagedown", K::Input, "D22/81 U22/81"},
        {"type Hi #1", K::Input, "C72 C105 C32 C35 C49"},
        {"type  x", K::Input, "C32 C120"},
        {"type \xC3\xA9", K::Input, "C233"},
        {"move 639 479", K::Input, "M639,479"},
        {"click 10 20", K::Input, "M10,20 P10,20l R10,20l"},
        {"click 10 20 right", K::Input, "M10,20 P10,20r R10,20r"},
        {"doubleclick 5 6", K::Input, "M5,6 P5,6l R5,6l P5,6l R5,6l"},
        {"press 1 2 right", K::Input, "M1,2 P1,2r"},
        {"release 1 2 left", K::Input, "M1,2 R1,2l"},
        {"shot out/a.png", K::Shot, ""},
        {"quit", K::Quit, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        plat::ParsedScript s = plat::parseScript(c.line);
        ASSERT_EQ(s.error, "");
        ASSERT_EQ(s.commands.size(), 1u);
        EXPECT_EQ(s.commands[0].kind, c.kind);
        EXPECT_EQ(describe(s.commands[0].events), c.events);
    }
    // The mapping's own parts.
    auto s = plat::parseScript("wait 250\nshot out/a.png\nkey f1");
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].ms, 250u);
    EXPECT_EQ(s.commands[1].file, "out/a.png");
    EXPECT_EQ(s.commands[2].line, 3);
    EXPECT_EQ(s.commands[2].events[0].key, plat::key::F1);
}

TEST(ScriptParse, CommentsAndBlankLinesAreSkipped) {
    plat::ParsedScript s = plat::parseScript("# start\n\n   \t\n  # indented\r\nquit\n");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(s.commands[0].line, 5);
}

TEST(ScriptParse, BadLinesNameTheLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"Wait 3", "unknown command \"Wait\""},
        {"wait", "usage: wait MS"},
        {"wait -5", "is not a number"},
        {"wait 5s", "is not a number"},
        {"wait 86400001", "is not a number"},
        {"wait 1 2", "usage: wait MS"},
        {"key", "usage: key NAME"},
        {"key f13", "unknown key \"f13\""},
        {"key f0", "unknown key \"f0\""},
        {"key A", "unknown key \"A\""},
        {"key ctrl+", "unknown key \"ctrl+\""},
        {"key insert", "unknown key \"insert\""},
        {"type", "usage: type TEXT"},
        {"type \xE2\x82\xAC", "only printable Latin-1"},
        {"type a\tb", "only printable Latin-1"},
        {"move 640 0", "coordinates must be"},
        {"move 0 480", "coordinates must be"},
        {"move 1", "usage: move X Y"},
        {"click 1 2 middle", "button must be left or right"},
        {"click 1 2 left 3", "usage: click X Y [left|right]"},
        {"doubleclick 1 2 left", "usage: doubleclick X Y"},
        {"press 1 2", "usage: press X Y left|right"},
        {"release x 2 left", "coordinates must be"},
        {"shot", "usage: shot FILE.png"},
        {"shot a.bmp", "must end in .png"},
        {"shot .png", "must end in .png"},
        {"quit now", "usage: quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        plat::ParsedScript s = plat::parseScript(std::string("wait 1\n# note\n") + c.line + "\nquit\n");
        EXPECT_TRUE(s.commands.empty());
        // rfind with position 0 is a starts-with test.
        EXPECT_EQ(s.error.rfind("line 3: ", 0), 0u) << s.error;
        EXPECT_NE(s.error.find(c.error), std::string::npos) << s.error;
    }
}

// A script plays on the clock: input waits for its time, each command for the
// input before it, the window's waits end when the next command falls due.
TEST(ScriptPlay, PlaysOnTheClock) {
    plat::HeadlessBackend backend;
    // A folder named by the process id keeps test runs that happen at the same time from writing
    // the same file.
    auto dir = std::filesystem::temp_directory_path() / ("ks_script_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string shot = (dir / "frame.png").string();
    plat::ParsedScript s = plat::parseScript("key up\nwait 100\nclick 3 4\nshot " + shot + "\nquit\n");
    ASSERT_EQ(s.error, "");
    // The script is handed over before the window is created, and the window plays it.
    backend.playScript(std::move(s.commands));
    auto window = backend.createWindow("test");
    auto* w = backend.window();
    plat::Event e;
    std::vector<plat::Event> got;
    while (w->pollEvent(e)) got.push_back(e);
    EXPECT_EQ(describe(got), "D26/72 U26/72");

    // The wait's timeout is cut from 1000 to the 100 ms until the click falls due.
    w->waitForEvent(1000, std::nullopt);
    EXPECT_EQ(w->lastWait()->timeoutMs, 100u);
    backend.advance(99);
    EXPECT_FALSE(w->pollEvent(e));
    backend.advance(1);
    std::vector<uint16_t> frame(plat::kScreenPixels, 0x7FFF);
    // Presents a frame, which the shot is then expected to write out as the PNG.
    w->present(frame.data(), 0, plat::PixelFormat::Rgb555);
    // The shot waits until the click has been taken, then the close follows.
    got.clear();
    ASSERT_TRUE(w->pollEvent(e));
    got.push_back(e);
    // After only the first event of the click has been taken, the shot has not been written yet.
    EXPECT_FALSE(std::filesystem::exists(shot));
    while (w->pollEvent(e)) got.push_back(e);
    // The trailing X is the close event that quit produces.
    EXPECT_EQ(describe(got), "M3,4 P3,4l R3,4l X");
    int mx = 0, my = 0;
    w->mousePosition(mx, my);
    // Packs both coordinates into one number: 3004 means x 3, y 4.
    EXPECT_EQ(mx * 1000 + my, 3004);
    EXPECT_FALSE(backend.script()->msUntilNext().has_value());

    std::vector<uint8_t> png;
    ASSERT_EQ(plat::readSmallFile(shot, 1 << 20, png), plat::ReadFileStatus::Ok);
    ASSERT_GE(png.size(), 24u);
    // By the PNG standard the width and height sit big-endian in the IHDR header at bytes 16 to
    // 23; only the low two bytes of each are read here.
    EXPECT_EQ(png[19] | png[18] << 8, 640);
    EXPECT_EQ(png[23] | png[22] << 8, 480);
    EXPECT_EQ(backend.script()->failedShots(), 0);
    std::filesystem::remove_all(dir);
}

TEST(ScriptPlay, UnwritableShotIsCounted) {
    plat::HeadlessBackend backend;
    // No quit follows, so the only command is the shot to a folder that does not exist.
    backend.playScript(plat::parseScript("shot /nonexistent-dir/x/frame.png\n").commands);
    auto window = backend.createWindow("test");
    plat::Event e;
    // A shot that cannot be written gives no event and does not stop playing; it is only counted.
    EXPECT_FALSE(backend.window()->pollEvent(e));
    EXPECT_EQ(backend.script()->failedShots(), 1);
}

}  // namespace
}  // namespace ks::test
