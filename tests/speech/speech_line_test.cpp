// Typing into the speech line: prefixes choose the mode, a dot makes a
// command, Enter sends; limits on length and width; recall with Ctrl+Q.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speech/speak.h"
#include "speech/speech_line.h"

namespace ks::speech {
namespace {

// Every character below 0x80 is drawable except '~', and every character has the same width.
// Spoken lines and commands are recorded in the order they come.
class FakeHost : public SpeechLineHost {
public:
    int charWidth = 4;
    std::vector<std::string> out;  // "mode:text" spoken, "cmd:line" run
    int changes = 0;
    bool canDraw(uint8_t ch) override { return ch != '~' && ch < 0x80; }
    int widthOf(std::string_view text) override { return int(text.size()) * charWidth; }
    void speak(const std::string& text, int mode) override { out.push_back(std::to_string(mode) + ":" + text); }
    void runCommand(const std::string& line) override { out.push_back("cmd:" + line); }
    void lineChanged() override { ++changes; }
};

void type(CSpeechLine& line, std::string_view keys) {
    for (char c : keys) line.onChar(uint8_t(c));
}

TEST(SpeechLine, TypedLinesBecomeModesAndCommands) {
    const struct {
        const char* typed;
        std::vector<std::string> out;
        const char* left;  // what stays on the line
        // The modes are: 0 for Say or a quote, 1 for "/", 2 for ":", 3 for "t", 4 for a double
        // quote, and 5 for a command started by a dot. A prefix only counts as the first character
        // followed by a space.
        int mode;          // the line's mode afterwards
    } cases[] = {
        {"hello\r", {"0:hello"}, "", 0},
        {"t hello\r", {"3:hello"}, "", 3},
        {": waves\r", {"2:waves"}, "", 2},
        {"/ all\n", {"1:all"}, "", 1},
        {"\" psst\r", {"4:psst"}, "", 4},
        {"' again\r", {"0:again"}, "", 0},
        {".WHERE\r", {"cmd:WHERE"}, "", 5},
        {"a.b\r", {"0:a.b"}, "", 0},
        {"x hi\r", {"0:x hi"}, "", 0},            // not a prefix: an ordinary character
        {"tt hi\r", {"0:tt hi"}, "", 0},          // a prefix only as the line's only character
        {"\r\r", {}, "", 0},                      // Enter on an empty line sends nothing
        {"t \bhi\r", {"0:hi"}, "", 0},            // Backspace on an empty line: back to Say
        {".\bhi\r", {"0:hi"}, "", 0},             // also from a command
        {"t x\b", {}, "", 0},                     // emptied by Backspace: back to Say
        {"ab~c\x01", {}, "abc", 0},               // characters the font lacks are dropped
        {"t one\rtwo\r", {"3:one", "3:two"}, "", 3},  // the mode stays after sending
    };
    // Each case starts with a fresh host and line, so no mode carries over between cases.
    for (const auto& c : cases) {
        FakeHost host;
        CSpeechLine line(host);
        type(line, c.typed);
        EXPECT_EQ(host.out, c.out) << c.typed;
        EXPECT_EQ(line.text(), c.left) << c.typed;
        EXPECT_EQ(line.mode(), c.mode) << c.typed;
    }
}

TEST(SpeechLine, HoldsAtMost128CharactersAndLessThan600Pixels) {
    FakeHost host;
    CSpeechLine line(host);
    type(line, std::string(200, 'x'));
    // 200 characters are typed, but the line stops at kMaxLength.
    EXPECT_EQ(line.text().size(), CSpeechLine::kMaxLength);

    FakeHost wide;
    wide.charWidth = 10;
    CSpeechLine narrow(wide);
    type(narrow, std::string(200, 'x'));
    // At 10 pixels a character, the 60th is appended at 590 pixels. At 600 the line is no longer
    // narrower than 600, so nothing more goes in.
    EXPECT_EQ(narrow.text().size(), 60u);  // appended while narrower than 600 pixels
}

TEST(SpeechLine, PasteFollowsTheTypingRulesAndStopsAtTheLineEnd) {
    FakeHost host;
    CSpeechLine line(host);
    // The "t " prefix sets Tell and the '~' is dropped. The '\r' ends the paste without sending,
    // and the rest is discarded.
    line.paste("t hello~ there\rnot this");
    EXPECT_EQ(line.mode(), Tell);
    EXPECT_EQ(line.text(), "hello there");
    EXPECT_TRUE(host.out.empty());
    line.paste(std::string(300, 'y'));
    EXPECT_EQ(line.text().size(), CSpeechLine::kMaxLength);
}

TEST(SpeechLine, CtrlQRecallsThePreviousLineAndDropsItsCharacter) {
    FakeHost host;
    CSpeechLine line(host);
    type(line, ": waves\r");
    // Erasing "xyz" empties the line, which returns it to Say before the recall.
    type(line, "xyz\b\b\b");
    EXPECT_EQ(line.mode(), Say);
    // Recall restores both the text and the mode of the last line sent.
    line.recall();
    line.onChar(17);  // the character of Ctrl+Q itself
    EXPECT_EQ(line.text(), "waves");
    EXPECT_EQ(line.mode(), Emote);
    type(line, "!\r");
    EXPECT_EQ(host.out.back(), "2:waves!");
}

TEST(SpeechLine, SwallowedPlusAndMinus) {
    FakeHost host;
    CSpeechLine line(host);
    // Swallows the next two '+' or '-' characters. Other characters pass through and do not count
    // toward the two.
    line.swallowPlusMinus(2);
    type(line, "+a-+-");
    EXPECT_EQ(line.text(), "a+-");
}

TEST(Speak, MessagesCarryModeColoursAndCollapsedText) {
    SpeechColours colours{.speechHue = 0x22, .speechFont = 3, .emoteHue = 0x33, .emoteFont = 1};
    const struct {
        const char* text;
        int mode;
        uint16_t hue, font;
        const char* sent;
    } cases[] = {
        {"two    words", Say, 0x22, 3, "two words"},
        {"hello", Tell, 0x22, 3, "hello"},
        {"waves", Emote, 0x33, 1, "*waves*"},
        {"  a  b  ", Talk, 0x22, 3, " a b "},
        {" ", Say, 0x22, 3, " "},
    };
    for (const auto& c : cases) {
        // The message layout is: 0x03, then the total length big-endian, then the mode, then the
        // hue and the font big-endian, then the text with a trailing zero. Emotes take the emote
        // hue and font and are wrapped in stars.
        CMessage m = speechMessage(c.text, c.mode, colours);
        std::vector<uint8_t> want = {0x03, 0, 0, uint8_t(c.mode), uint8_t(c.hue >> 8), uint8_t(c.hue),
                                     uint8_t(c.font >> 8), uint8_t(c.font)};
        for (const char* p = c.sent; *p; ++p) want.push_back(uint8_t(*p));
        want.push_back(0);
        // The length is set last so that it counts the id, the length bytes and the terminator.
        want[1] = uint8_t(want.size() >> 8), want[2] = uint8_t(want.size());
        EXPECT_EQ(std::vector<uint8_t>(m.bytes().begin(), m.bytes().end()), want) << c.text;
    }
}

TEST(Speak, CommandWordsAndArguments) {
    const struct {
        const char* line;
        int code;
        const char* argument;
    } cases[] = {
        {"WHERE", Where, ""},      {"  who", Who, ""},         {"query", Query, ""},
        {"fullscreen", FullScreen, ""}, {"action bows deeply", Action, "bows deeply"},
        {"helpme", HelpMe, ""},    {"Version", Version, ""},   {"a 12", Animate, "12"},
        {"a  12", Animate, " 12"}, {"wher", NoCommand, ""},    {"ab 12", NoCommand, ""},
        {"", NoCommand, ""},       {"   ", NoCommand, ""},
    };
    for (const auto& c : cases) {
        // Leading spaces are skipped and words match regardless of case, but only as a whole word:
        // "wher" is no command. The argument starts after exactly one space, so "a  12" keeps "
        // 12".
        ParsedCommand p = parseCommand(c.line);
        EXPECT_EQ(p.code, c.code) << c.line;
        EXPECT_EQ(p.argument, c.argument) << c.line;
    }
}

}  // namespace
}  // namespace ks::speech
