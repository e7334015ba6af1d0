// The password rotation within the printable codes.
#include <string>

#include <gtest/gtest.h>

#include "config/scramble.h"

namespace ks {
namespace {

// Every code from kFirstPrintable to kLastPrintable in order, so it also serves as the sorted
// reference.
std::string allPrintable() {
    std::string s;
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c) s.push_back(static_cast<char>(c));
    return s;
}

TEST(Scramble, RoundTripsForAnyAmount) {
    const std::string plain = allPrintable();
    // Amounts cover zero, one and more full turns, and a negative one; each must undo exactly.
    for (int amount : {0, 1, 13, kDefaultScrambleAmount, 94, 95, 190, 1000, -5}) {
        std::string stored = scrambleText(plain, amount);
        EXPECT_EQ(unscrambleText(stored, amount), plain) << amount;
        // A rotation is a permutation of the printable codes.
        EXPECT_EQ(std::string(stored).size(), plain.size());
        // Sorting back to the reference shows that no two codes landed on the same output.
        std::string sorted = stored;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, plain) << amount;
    }
}

TEST(Scramble, WrapsAtBothEnds) {
    // The rotation wraps: ~ moved on by one lands on the space at the start.
    EXPECT_EQ(scrambleText("~", 1), " ");
    EXPECT_EQ(unscrambleText(" ", 1), "~");
    EXPECT_EQ(scrambleText("a", 31), "!");  // 97 + 31 = 128 comes back in at 33
    // Rotating by the number of printable codes brings each one back to itself.
    EXPECT_EQ(scrambleText("A", kPrintableCount), "A");
}

TEST(Scramble, OtherBytesUnchanged) {
    // Tab, DEL and high bytes lie outside the printable range and pass through both ways
    // unchanged.
    const std::string odd("\t\x7f\x80\xff", 4);
    EXPECT_EQ(scrambleText(odd), odd);
    EXPECT_EQ(unscrambleText(odd), odd);
}

// At the default amount only the backtick maps to a space, so canStoreScrambled refuses a backtick
// or a newline but accepts spaces and empty text.
TEST(Scramble, ExactlyOneCharacterBecomesASpace) {
    std::string stored = scrambleText(allPrintable());
    EXPECT_EQ(std::count(stored.begin(), stored.end(), ' '), 1);
    EXPECT_EQ(scrambleText("`"), " ");
    EXPECT_FALSE(canStoreScrambled("pass`word"));
    EXPECT_FALSE(canStoreScrambled("new\nline"));
    EXPECT_TRUE(canStoreScrambled("pass word ~!"));
    EXPECT_TRUE(canStoreScrambled(""));
}

}  // namespace
}  // namespace ks
