#pragma once
// What a window reports: keys, typed characters, mouse, focus, commands.

#include <cstdint>

namespace plat {

// The modifier keys held down.
struct Modifiers {
    bool shift = false, ctrl = false, alt = false;
    bool operator==(const Modifiers&) const = default;
};

// The longest time between two presses that still makes a double click, when
// the desktop gives none; a setting outside 1 to 5000 ms is not taken.
constexpr uint32_t kDefaultDoubleClickMs = 500;
constexpr uint32_t kLongestDoubleClickMs = 5000;
// The double-click time written as a whole number of milliseconds, or the
// default when there is no such text.
uint32_t doubleClickMsFrom(const char* text);

struct Event {
    enum class Type {
        None,
        KeyDown,      // key: virtual-key code, scan: keyboard scan code, repeat: auto-repeat
        KeyUp,
        Char,         // ch: typed character (8, 9, 13 and 27 included)
        MouseDown,    // button: 0 left, 1 right; x, y: client coordinates
        MouseUp,
        MouseMove,
        Command,      // command: a menu or accelerator command number
        Close,        // the user asked to close the window
        FocusGained,
        FocusLost,
        Activate,     // the window became active (state != 0) or inactive
    };
    Type type = Type::None;
    int key = 0;
    int scan = 0;
    bool repeat = false;
    bool ctrl = false, shift = false, alt = false;  // modifier state with the event
    uint32_t ch = 0;
    int button = 0;
    int x = 0, y = 0;
    int command = 0;
    int state = 0;
};

}  // namespace plat
