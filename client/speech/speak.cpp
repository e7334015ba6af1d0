/*
 * Turns a finished speech line into a speech message or a dot command. speechMessage collapses
 * spaces and picks the colours by mode. parseCommand matches the line's first word against
 * kCommands.
 */
#include "speech/speak.h"

#include <cctype>

#include "net/builders.h"
#include "speech/speech_line.h"

namespace ks::speech {

namespace {

struct CommandWord {
    int code;
    const char* word;
};

constexpr CommandWord kCommands[] = {
    {Who, "who"},         {Where, "where"},     {Query, "query"},  {FullScreen, "fullscreen"},
    {Action, "action"},   {HelpMe, "helpme"},   {Version, "version"}, {Animate, "a"},
};

}  // namespace

std::string collapseSpaces(std::string_view text) {
    if (text.size() <= 1) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

CMessage speechMessage(std::string_view text, int mode, const SpeechColours& colours) {
    std::string said = collapseSpaces(text);
    if (mode == Emote) return buildSpeak(uint8_t(mode), colours.emoteHue, colours.emoteFont, "*" + said + "*");
    return buildSpeak(uint8_t(mode), colours.speechHue, colours.speechFont, said);
}

ParsedCommand parseCommand(std::string_view line) {
    size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    size_t end = line.find(' ', start);
    std::string word(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    for (char& c : word) c = char(std::tolower(uint8_t(c)));
    for (const CommandWord& c : kCommands) {
        if (word != c.word) continue;
        ParsedCommand parsed{c.code, {}};
        // The argument is everything after the single space that ends the word, so "who  Bob"
        // gives " Bob".
        if (end != std::string_view::npos) parsed.argument = std::string(line.substr(end + 1));
        return parsed;
    }
    return {};
}

}  // namespace ks::speech
