#pragma once
// What a window reports: keys, typed characters, mouse, focus, commands.

#include <cstdint>

namespace plat {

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
