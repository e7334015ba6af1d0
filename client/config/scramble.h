#pragma once
// The reversible rotation under which passwords are kept in "ks.cfg".
//
// Every printable code (32..126) moves forward by the amount when a text is
// saved and back when it is read, wrapping within those 95 codes; other bytes
// pass unchanged. It hides a password from a casual glance, nothing more.

#include <string>
#include <string_view>

namespace ks {

// The default amount. With 31 the only character whose stored form is a space
// (which would cut the value at the next start) is the backquote '`', which is
// rarely part of a password. Whatever writes the password keys must use the
// same amount as whatever reads them.
constexpr int kDefaultScrambleAmount = 31;

constexpr int kFirstPrintable = 32;
constexpr int kLastPrintable = 126;
constexpr int kPrintableCount = kLastPrintable - kFirstPrintable + 1;  // 95

std::string scrambleText(std::string_view plain, int amount = kDefaultScrambleAmount);
std::string unscrambleText(std::string_view stored, int amount = kDefaultScrambleAmount);

// True when the text can be stored scrambled and read back unchanged: every
// character printable and none that scrambles to a space.
bool canStoreScrambled(std::string_view plain, int amount = kDefaultScrambleAmount);

}  // namespace ks
