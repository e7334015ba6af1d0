#pragma once
// The speech subsystem as the shell wires it: the speech input line with its
// keys and drawing, what a finished line sends or runs, the obscenity filter
// and the ignore list on received speech, and the friend lists' messages.

#include <string>

#include "net/dispatcher.h"
#include "shell/client_app.h"
#include "speech/friend_lists.h"
#include "speech/obscenity_filter.h"
#include "speech/speak.h"
#include "speech/speech_line.h"
#include "speech/user_lists.h"

namespace ks {

class ClientWorld;

class SpeechWiring final : public InputTaker, public speech::SpeechLineHost {
public:
    static constexpr uint16_t kLineFont = 3;
    static constexpr Hue kCommandHue = 946;

    // Loads "obscene.lst" and "ignore.lst" from the installation directory.
    SpeechWiring(ClientApp& app, CGameState& state, ClientWorld& world);

    void registerHandlers(CDispatcher& dispatcher);
    // The speech and emote colours of the character played (the default one).
    void takeCharacterColours();

    // InputTaker: only while in the world (keys only while no window has the focus).
    bool onKeyDown(const plat::Event& e) override;
    bool onChar(const plat::Event& e) override;

    // SpeechLineHost
    bool canDraw(uint8_t ch) override;
    int widthOf(std::string_view text) override;
    void speak(const std::string& text, int mode) override;
    void runCommand(const std::string& line) override;
    void lineChanged() override;

    // Received speech: filtered while the option is on.
    void filter(std::string& text);
    bool ignored(Serial serial) const { return ignore_.isIgnored(serial); }

    speech::CSpeechLine& line() { return line_; }
    speech::CObscenityFilter& obscenity() { return obscenity_; }
    speech::CIgnoreList& ignoreList() { return ignore_; }
    speech::CFriendLists& friends() { return friends_; }
    speech::SpeechColours& colours() { return colours_; }
    // The "_" after the line's text while the text system's cursor flag is on.
    void setCursorShown(bool on) { cursorShown_ = on, lineChanged(); }

private:
    ClientApp& app_;
    CGameState& state_;
    ClientWorld& world_;
    speech::CSpeechLine line_{*this};
    speech::CObscenityFilter obscenity_;
    speech::CIgnoreList ignore_;
    speech::CFriendLists friends_;
    speech::SpeechColours colours_;
    bool cursorShown_ = true;  // false while the text system's cursor-off flag is set
};

}  // namespace ks
