#pragma once
// Key codes the client works with: the classic PC virtual-key numbering, which
// the macro files, the walking keys and the window navigation keys are written
// against. Backends map their own key events onto these.

#include <cstdint>

namespace plat::key {

constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12;
constexpr int Pause = 0x13, CapsLock = 0x14, Escape = 0x1B, Space = 0x20;
constexpr int Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24;
constexpr int Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
constexpr int Insert = 0x2D, Delete = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
constexpr int Numpad0 = 0x60;  // ..Numpad9 = 0x69
constexpr int Multiply = 0x6A, Add = 0x6B, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F;
constexpr int F1 = 0x70;  // ..F12 = 0x7B
constexpr int NumLock = 0x90, ScrollLock = 0x91;
constexpr int Oem1 = 0xBA, OemPlus = 0xBB, OemComma = 0xBC, OemMinus = 0xBD, OemPeriod = 0xBE;
constexpr int Oem2 = 0xBF, Oem3 = 0xC0, Oem4 = 0xDB, Oem5 = 0xDC, Oem6 = 0xDD, Oem7 = 0xDE;

}  // namespace plat::key

#include <string_view>

namespace plat {

// The keyboard's keys by PC (set 1) scan code, 0 to 88.
constexpr int kScanCodeCount = 89;
// The key's name as the system reports it ("F1", "A", "Esc", "Num 7"), empty
// for a scan code outside 1..88 or without a key.
std::string_view keyNameOfScan(int scan);
// The virtual-key code the key sends, 0 when none.
int virtualKeyOfScan(int scan);

}  // namespace plat
