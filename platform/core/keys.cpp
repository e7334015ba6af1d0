/*
 * Maps keyboard scan codes to a key name and a virtual-key code through one table indexed directly
 * by the scan code. Both lookups accept only codes from 1 to kScanCodeCount - 1. They return an
 * empty name or 0 for anything else, so scan code 0 and out-of-range values are handled the same
 * way.
 */
#include "platform/keys.h"

namespace plat {

namespace {

// One table row holds the key's printable name and the virtual-key code that the key sends.
struct ScanKey {
    const char* name;
    int vk;
};

// Set-1 make codes of the 84-key layout, with the virtual keys they send.
constexpr ScanKey kScanKeys[kScanCodeCount] = {
    {"", 0},
    {"Esc", key::Escape},
    {"1", '1'}, {"2", '2'}, {"3", '3'}, {"4", '4'}, {"5", '5'}, {"6", '6'}, {"7", '7'}, {"8", '8'}, {"9", '9'},
    {"0", '0'},
    {"-", key::OemMinus}, {"=", key::OemPlus}, {"Backspace", key::Back}, {"Tab", key::Tab},
    {"Q", 'Q'}, {"W", 'W'}, {"E", 'E'}, {"R", 'R'}, {"T", 'T'}, {"Y", 'Y'}, {"U", 'U'}, {"I", 'I'}, {"O", 'O'},
    {"P", 'P'}, {"[", key::Oem4}, {"]", key::Oem6}, {"Enter", key::Return}, {"Ctrl", key::Control},
    {"A", 'A'}, {"S", 'S'}, {"D", 'D'}, {"F", 'F'}, {"G", 'G'}, {"H", 'H'}, {"J", 'J'}, {"K", 'K'}, {"L", 'L'},
    {";", key::Oem1}, {"'", key::Oem7}, {"`", key::Oem3}, {"Shift", key::Shift}, {"\\", key::Oem5},
    {"Z", 'Z'}, {"X", 'X'}, {"C", 'C'}, {"V", 'V'}, {"B", 'B'}, {"N", 'N'}, {"M", 'M'},
    {",", key::OemComma}, {".", key::OemPeriod}, {"/", key::Oem2}, {"Right Shift", key::Shift},
    {"Num *", key::Multiply}, {"Alt", key::Menu}, {"Space", key::Space}, {"Caps Lock", key::CapsLock},
    {"F1", key::F1}, {"F2", key::F1 + 1}, {"F3", key::F1 + 2}, {"F4", key::F1 + 3}, {"F5", key::F1 + 4},
    {"F6", key::F1 + 5}, {"F7", key::F1 + 6}, {"F8", key::F1 + 7}, {"F9", key::F1 + 8}, {"F10", key::F1 + 9},
    {"Num Lock", key::NumLock}, {"Scroll Lock", key::ScrollLock},
    {"Num 7", key::Home}, {"Num 8", key::Up}, {"Num 9", key::Prior}, {"Num -", key::Subtract},
    {"Num 4", key::Left}, {"Num 5", 0x0C}, {"Num 6", key::Right}, {"Num +", key::Add},
    {"Num 1", key::End}, {"Num 2", key::Down}, {"Num 3", key::Next}, {"Num 0", key::Insert},
    {"Num Del", key::Delete}, {"Sys Req", 0x2C}, {"", 0}, {"OEM 102", 0xE2}, {"F11", key::F1 + 10},
    {"F12", key::F1 + 11},
};

}  // namespace

// The position in kScanKeys is the scan code itself, so the lookup is just a bounds check and an
// index. For example, scan 2 yields "1", and scan 0 or -5 yields an empty view. The view points
// into the constant table, so it stays valid for the whole program.
std::string_view keyNameOfScan(int scan) { return scan > 0 && scan < kScanCodeCount ? kScanKeys[scan].name : ""; }

// Uses the same bounds as keyNameOfScan. Both Shift rows give key::Shift, and the keypad digits
// give navigation keys (Num 7 gives Home), so the result alone cannot tell these keys apart.
int virtualKeyOfScan(int scan) { return scan > 0 && scan < kScanCodeCount ? kScanKeys[scan].vk : 0; }

}  // namespace plat
