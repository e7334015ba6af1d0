#pragma once
// What a finished speech line becomes: message 0x03 in its mode and colours,
// or one of the client's dot commands.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/types.h"
#include "net/message_writer.h"

namespace ks::speech {

// The speech and emote colours: hue and font each.
struct SpeechColours {
    Hue speechHue = 2;
    uint16_t speechFont = 3;
    Hue emoteHue = 2;
    uint16_t emoteFont = 3;
};

// Runs of spaces become one space; a text of one character stays as it is.
std::string collapseSpaces(std::string_view text);

// 0x03 for a line spoken in mode: spaces collapsed, an emote wrapped in
// asterisks and in the emote colours, every other mode in the speech colours.
CMessage speechMessage(std::string_view text, int mode, const SpeechColours& colours);

enum DotCommand : int {
    NoCommand = 0,
    Who = 10,
    Where = 11,
    Query = 20,
    Action = 199,
    FullScreen = 201,
    HelpMe = 202,
    Version = 203,
    Animate = 204,
};

struct ParsedCommand {
    int code = NoCommand;
    std::string argument;  // the rest of the line after one space
};

// The first word (leading spaces skipped, lowered) looked up exactly in the
// table of dot commands; an unknown word gives NoCommand.
ParsedCommand parseCommand(std::string_view line);

}  // namespace ks::speech
