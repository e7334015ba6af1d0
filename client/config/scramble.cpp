/*
 * Scrambles and unscrambles text by rotating each printable character within the printable range
 * and leaving every other byte unchanged. unscrambleText applies the opposite rotation.
 * canStoreScrambled accepts text only if every character is printable and the scrambled result
 * contains no space.
 */
#include "config/scramble.h"

namespace ks {
namespace {

bool isPrintable(unsigned char c) { return c >= kFirstPrintable && c <= kLastPrintable; }

// Rotates every printable character by amount (any sign, any size).
std::string rotate(std::string_view text, int amount) {
    // Reduces any amount to 0..count-1; for example, -1 becomes count - 1.
    int shift = amount % kPrintableCount;
    if (shift < 0) shift += kPrintableCount;
    std::string out(text);
    for (char& ch : out) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (!isPrintable(c)) continue;
        // A character at the last printable code with shift 1 wraps around to the first printable
        // code.
        int code = (c - kFirstPrintable + shift) % kPrintableCount + kFirstPrintable;
        ch = static_cast<char>(code);
    }
    return out;
}

}  // namespace

std::string scrambleText(std::string_view plain, int amount) { return rotate(plain, amount); }

std::string unscrambleText(std::string_view stored, int amount) {
    // The amount is reduced before it is negated; rotate then normalises the negative shift.
    return rotate(stored, -(amount % kPrintableCount));
}

bool canStoreScrambled(std::string_view plain, int amount) {
    for (char ch : plain) {
        if (!isPrintable(static_cast<unsigned char>(ch))) return false;
    }
    return scrambleText(plain, amount).find(' ') == std::string::npos;
}

}  // namespace ks
