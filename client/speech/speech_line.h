#pragma once
// CSpeechLine: the one-line speech input at the bottom of the world view.
// A prefix typed alone and followed by a space chooses the speech mode; a dot
// on an empty line makes the line a client command. Enter sends the line.

#include <cstdint>
#include <string>
#include <string_view>

namespace ks::speech {

enum SpeechMode : int { Say = 0, Broadcast = 1, Emote = 2, Tell = 3, Talk = 4, Command = 5 };
inline constexpr const char* kModeNames[] = {"Say", "Broadcast", "Emote", "Tell", "Talk", "Command"};

// What the line needs from the rest of the client.
class SpeechLineHost {
public:
    virtual ~SpeechLineHost() = default;
    // Whether the line's font draws this character, and how wide a text is in it.
    virtual bool canDraw(uint8_t ch) = 0;
    virtual int widthOf(std::string_view text) = 0;
    // A finished line: spoken in its mode, or (mode Command) run as a command.
    virtual void speak(const std::string& text, int mode) = 0;
    virtual void runCommand(const std::string& line) = 0;
    // The text or the mode changed.
    virtual void lineChanged() = 0;
};

class CSpeechLine {
public:
    static constexpr size_t kMaxLength = 128;  // characters, the end not counted
    static constexpr int kMaxWidth = 600;       // pixels in the line's font
    static constexpr size_t kMaxPaste = 240;

    explicit CSpeechLine(SpeechLineHost& host) : host_(host) {}

    // A typed character (8 Backspace, 13 or 10 Enter).
    void onChar(uint8_t ch);
    // Ctrl+Q recalls the previous line with its mode; the character the same
    // key press types is dropped. True when the key was taken.
    bool recall();
    // Pasted text goes through the typing rules; it stops at the first line end.
    void paste(std::string_view text);
    // The next `count` '+' and '-' characters are dropped.
    void swallowPlusMinus(int count) { swallow_ += count; }

    const std::string& text() const { return text_; }
    int mode() const { return mode_; }
    bool empty() const { return text_.empty(); }
    const std::string& previous() const { return previous_; }

private:
    void append(uint8_t ch);
    void enter();

    SpeechLineHost& host_;
    std::string text_;
    int mode_ = Say;
    std::string previous_;
    int previousMode_ = Say;
    int swallow_ = 0;
    bool dropNext_ = false;
};

// The mode a prefix character chooses, or -1.
int modeOfPrefix(char ch);

}  // namespace ks::speech
