/*
 * Translates SDL key events into two codes the client uses. virtualKey maps letters, digits,
 * function keys, keypad keys and a fixed set of named keys to the key:: constants, and pcScanCode
 * looks up a PC set-1 code in a static table. Keypad keys are matched by scancode, which names the
 * physical key, before the keycode switch is tried. Both functions return 0 for keys they do not
 * know and share no state.
 */
#include "keymap.h"

#include "platform/keys.h"

namespace plat::sdl {

int virtualKey(SDL_Keycode sym, SDL_Scancode scan) {
    // SDL keycodes for letters are the lower-case characters, so the result is upper-case ASCII:
    // for SDLK_c, sym - SDLK_a is 2 and the result is 'C'.
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
    // Function keys are matched by scancode, and the result relies on key::F1 onward being
    // consecutive: F5 gives key::F1 + 4.
    if (scan >= SDL_SCANCODE_F1 && scan <= SDL_SCANCODE_F12) return key::F1 + (scan - SDL_SCANCODE_F1);
    // SDL numbers keypad 1 to 9 as one run, with keypad 0 outside it, so the switch below takes
    // keypad 0. Keypad 3 gives Numpad0 + 1 + 2, which is Numpad0 + 3.
    if (scan >= SDL_SCANCODE_KP_1 && scan <= SDL_SCANCODE_KP_9) return key::Numpad0 + 1 + (scan - SDL_SCANCODE_KP_1);
    // Keypad operators and keypad Enter are matched by scancode before the keycode switch runs;
    // keypad Enter shares key::Return with the main Enter key.
    switch (scan) {
    case SDL_SCANCODE_KP_0: return key::Numpad0;
    case SDL_SCANCODE_KP_MULTIPLY: return key::Multiply;
    case SDL_SCANCODE_KP_PLUS: return key::Add;
    case SDL_SCANCODE_KP_MINUS: return key::Subtract;
    case SDL_SCANCODE_KP_PERIOD: return key::Decimal;
    case SDL_SCANCODE_KP_DIVIDE: return key::Divide;
    case SDL_SCANCODE_KP_ENTER: return key::Return;
    default: break;
    }
    // The remaining keys are matched by keycode. Left and right Shift, Ctrl and Alt each fold into
    // one code, and Alt becomes key::Menu.
    switch (sym) {
    case SDLK_BACKSPACE: return key::Back;
    case SDLK_TAB: return key::Tab;
    case SDLK_RETURN: return key::Return;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return key::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return key::Control;
    case SDLK_LALT: case SDLK_RALT: return key::Menu;
    case SDLK_PAUSE: return key::Pause;
    case SDLK_CAPSLOCK: return key::CapsLock;
    case SDLK_ESCAPE: return key::Escape;
    case SDLK_SPACE: return key::Space;
    case SDLK_PAGEUP: return key::Prior;
    case SDLK_PAGEDOWN: return key::Next;
    case SDLK_END: return key::End;
    case SDLK_HOME: return key::Home;
    case SDLK_LEFT: return key::Left;
    case SDLK_UP: return key::Up;
    case SDLK_RIGHT: return key::Right;
    case SDLK_DOWN: return key::Down;
    case SDLK_INSERT: return key::Insert;
    case SDLK_DELETE: return key::Delete;
    case SDLK_NUMLOCKCLEAR: return key::NumLock;
    case SDLK_SCROLLLOCK: return key::ScrollLock;
    // Punctuation goes by keycode, which follows the active keyboard layout, so the physical key
    // behind each Oem code depends on that layout.
    case SDLK_SEMICOLON: return key::Oem1;
    case SDLK_EQUALS: return key::OemPlus;
    case SDLK_COMMA: return key::OemComma;
    case SDLK_MINUS: return key::OemMinus;
    case SDLK_PERIOD: return key::OemPeriod;
    case SDLK_SLASH: return key::Oem2;
    case SDLK_BACKQUOTE: return key::Oem3;
    case SDLK_LEFTBRACKET: return key::Oem4;
    case SDLK_BACKSLASH: return key::Oem5;
    case SDLK_RIGHTBRACKET: return key::Oem6;
    case SDLK_QUOTE: return key::Oem7;
    // Any other key yields 0, which tells the caller the client has no use for it.
    default: return 0;
    }
}

// Keypad keys share codes with the separate navigation keys, so keypad 7 and Home both give 71.
// Left and right Ctrl give 29, and left and right Alt give 56; no entry yields 84 or 85.
int pcScanCode(SDL_Scancode scan) {
    // Set-1 make codes of the 83/84-key layout (0..88 are what key-name files use).
    static const struct { SDL_Scancode sdl; int pc; } table[] = {
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4},
        {SDL_SCANCODE_4, 5}, {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8},
        {SDL_SCANCODE_8, 9}, {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_MINUS, 12},
        {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
        {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19},
        {SDL_SCANCODE_T, 20}, {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23},
        {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25}, {SDL_SCANCODE_LEFTBRACKET, 26},
        {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_RCTRL, 29}, {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_D, 32},
        {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_J, 36},
        {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_SEMICOLON, 39},
        {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46},
        {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53},
        {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},
        {SDL_SCANCODE_RALT, 56}, {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_CAPSLOCK, 58},
        {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62},
        {SDL_SCANCODE_F5, 63}, {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66},
        {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_NUMLOCKCLEAR, 69},
        {SDL_SCANCODE_SCROLLLOCK, 70}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_HOME, 71},
        {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_UP, 72}, {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_PAGEUP, 73},
        {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_LEFT, 75},
        {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_RIGHT, 77},
        {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_END, 79},
        {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_DOWN, 80}, {SDL_SCANCODE_KP_3, 81},
        {SDL_SCANCODE_PAGEDOWN, 81}, {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_INSERT, 82},
        {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_DELETE, 83}, {SDL_SCANCODE_NONUSBACKSLASH, 86},
        {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
    };
    // This is a linear search over about a hundred entries, and the first match wins. A scancode
    // missing from the table, such as keypad Enter, keypad Divide or F13, falls through and
    // returns 0.
    for (const auto& e : table)
        if (e.sdl == scan) return e.pc;
    return 0;
}

}  // namespace plat::sdl
