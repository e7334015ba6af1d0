#pragma once
// Input scripts for the headless program: one command a line, played against
// the program's real clock so that end-to-end tests, bug reports and
// benchmarks drive the same program a player runs.
//
//   wait MS                 let MS milliseconds pass
//   key NAME                press and release a key (ctrl+, alt+, shift+ prefixes)
//   keydown NAME            press a key (same names) and hold it down
//   keyup NAME              release a held key (and its prefixes)
//   type TEXT               type the rest of the line
//   move X Y                move the mouse (client coordinates)
//   click X Y [left|right]  press and release a button
//   doubleclick X Y         two left clicks
//   press X Y left|right    press a button
//   release X Y left|right  release a button
//   shot FILE.png           write the frame as presented
//   quit                    close the program
//
// A line starting with '#' is a comment, and so is the rest of any line from
// " #" on, except after `type`, whose text runs to the end of the line.
//
// While keys are held down (`keydown alt`), every event after carries their
// modifiers, so `keydown alt`, `click X Y`, `keyup alt` is an Alt+click.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"

namespace plat {

struct ScriptCommand {
    enum class Kind { Wait, Input, Shot, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    uint32_t ms = 0;            // Wait
    std::vector<Event> events;  // Input: what the window reports, in order
    std::string file;           // Shot
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::string error;  // "line N: ..." when the script is refused
};

// Parses a whole script. A script with any bad line is refused as a whole.
ParsedScript parseScript(std::string_view text);

// The events one `key NAME` produces with nothing held, as the SDL backend
// reports that key: modifier keys down, the key down, its character (if it
// types one), the key up, modifiers up. nullopt for an unknown name.
std::optional<std::vector<Event>> keyEvents(std::string_view name);

}  // namespace plat
