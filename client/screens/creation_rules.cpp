/*
 * Holds the character creation rules with no windows involved. Names are checked by character
 * class, then by case-insensitive whole-word searches against the reserved and obscene word lists.
 * A triple is rebalanced to sum to 100 within limits, and slider positions are mapped linearly to
 * values and back. The file also holds the profession presets, the skin and hair hue arithmetic,
 * and the lookups that turn town and location texts into the server's indexes. No function keeps
 * state between calls.
 */
#include "screens/creation_rules.h"

#include <algorithm>

#include "common/obscene_words.h"

namespace ks::screens {

// checkName rejects a name when the first case-insensitive match of any of these words stands
// between spaces or the name's ends.
const std::array<std::string_view, 30> kReservedNameWords = {
    "Adept",     "Alchemist", "Apprentice", "Archer",      "Assassin", "Bard",       "Beggar",  "Aldwyn",
    "Bowyer",    "Maelis",    "Carpenter",  "Chef",        "Expert",   "Fisherman",  "Grandmaster",
    "Healer",    "Journeyman", "Mage",      "Master",      "Medium",   "Merchant",   "Neophyte", "Novice",
    "Ranger",    "Rogue",     "Scholar",    "Smith",       "Tailor",   "Tinker",     "Warrior",
};

namespace {

// Only ASCII A to Z are folded, so every comparison ignores case for ASCII letters alone.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isNameMark(char c) { return c == ' ' || c == '\'' || c == '-' || c == '.'; }

// Naive scan that returns the offset of the first match, or npos. An empty word never matches. For
// example, findNoCase("Big Bard", "bard") is 4.
size_t findNoCase(std::string_view text, std::string_view word) {
    if (word.empty() || word.size() > text.size()) return std::string_view::npos;
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < word.size() && lower(text[i + k]) == lower(word[k])) ++k;
        if (k == word.size()) return i;
    }
    return std::string_view::npos;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    // A text shorter than the prefix gives npos, because findNoCase refuses a word longer than its
    // text. The test is not a whole-word test, so "Lordan" starts with "Lord".
    return findNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace

bool firstOccurrenceIsWord(std::string_view name, std::string_view word) {
    size_t at = findNoCase(name, word);
    if (at == std::string_view::npos) return false;
    size_t end = at + word.size();
    // Only spaces count as boundaries, and only the first match is judged. "Bard-Kin" passes
    // because '-' follows the match, and "Bardic Bard" passes because its first match is followed
    // by 'i'.
    return (at == 0 || name[at - 1] == ' ') && (end == name.size() || name[end] == ' ');
}

NameVerdict checkName(std::string_view name) {
    // An empty or one-character name is TooShort before any other rule is applied.
    if (name.size() < 2) return NameVerdict::TooShort;
    if (!isLetter(name[0])) return NameVerdict::Unacceptable;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (!isLetter(c) && !isNameMark(c)) return NameVerdict::Unacceptable;
        // The same mark twice in a row is rejected ("a..b"), while two different marks ("a.-b")
        // pass, as does a trailing mark.
        if (i > 0 && isNameMark(c) && name[i - 1] == c) return NameVerdict::Unacceptable;
    }
    if (startsWithNoCase(name, "Lord") || startsWithNoCase(name, "Lady")) return NameVerdict::Unacceptable;
    for (std::string_view word : kReservedNameWords)
        if (firstOccurrenceIsWord(name, word)) return NameVerdict::Unacceptable;
    for (std::string_view word : kBuiltInObsceneWords)
        if (firstOccurrenceIsWord(name, word)) return NameVerdict::Unacceptable;
    return NameVerdict::Ok;
}

// ---- balancing --------------------------------------------------------------------

void balance(Triple& v, int moved, int value, Balance limits) {
    // An index outside 0 to 2 leaves the triple untouched.
    if (moved < 0 || moved > 2) return;
    v[size_t(moved)] = value;
    // The order the other two are adjusted in.
    const int first = moved == 0 ? 1 : 0;
    // The lower-indexed of the other two values is always adjusted first. Moving 0 adjusts 1 then
    // 2, moving 1 adjusts 0 then 2, and moving 2 adjusts 0 then 1.
    const int second = moved == 2 ? 1 : 2;
    int& a = v[size_t(first)];
    int& b = v[size_t(second)];
    int sum = v[0] + v[1] + v[2];
    if (sum == 100) return;
    // Growing (a shortfall) or shrinking (an excess) by `amount`; rooms are
    // the distances to the limit in that direction, never below 0.
    const bool grow = sum < 100;
    const int amount = grow ? 100 - sum : sum - 100;
    auto room = [&](int x) { return std::max(0, grow ? limits.high - x : x - limits.low); };
    auto add = [&](int& x, int n) { x += grow ? n : -n; };
    const int half = amount / 2;
    // If `a` cannot take half, it takes only its room and `b` takes the rest, unchecked against
    // its own limit. With {70,10,70} after moving 0, limits 10 to 70: excess 50, half 25, room(a)
    // 0, so `b` becomes 20, giving {70,10,20}.
    if (room(a) < half) {
        int took = room(a);
        add(a, took);
        add(b, amount - took);
        return;
    }
    add(a, half);
    int rest = amount - half;
    // With {60,20,70} after moving 2: excess 50, half 25, `a` goes 60 to 35, room(b) is 10 so `b`
    // goes to 10, and `a` absorbs the other 15, giving {20,10,70}.
    int took = std::min(room(b), rest);
    add(b, took);
    add(a, rest - took);
}

int sliderValue(int position, int length, int first, int span) {
    if (length <= 0) return first;
    position = std::clamp(position, 0, length);
    // The 64-bit product keeps p * span from overflowing, and the division truncates. Track 140,
    // position 70, first 10, span 70 gives 10 + 35 = 45.
    return first + int(int64_t(position) * span / length);
}

int sliderPosition(int value, int length, int first, int span) {
    if (length <= 0 || span <= 0) return 0;
    // Value 45 on the same track gives (35) * 140 / 70 = 70. A value below `first` clamps to
    // position 0.
    int64_t p = int64_t(value - first) * length / span;
    return int(std::clamp<int64_t>(p, 0, length));
}

// ---- professions ---------------------------------------------------------------------

const std::array<Profession, 14> kProfessions = {{
    {"Alchemist", {10, 20, 70}, {0, 26, 36}, {34, 33, 33}},
    {"Animal Handler", {20, 20, 60}, {2, 35, 39}, {33, 34, 33}},
    {"Assassin", {10, 40, 50}, {21, 30, 36}, {33, 34, 33}},
    {"Bard", {10, 50, 40}, {9, 22, 29}, {33, 33, 34}},
    {"Blacksmith", {53, 23, 24}, {4, 5, 7}, {33, 33, 34}},
    {"Bowyer", {23, 54, 23}, {5, 8, 31}, {33, 34, 33}},
    {"Healer", {10, 20, 70}, {1, 17, 19}, {33, 34, 33}},
    {"Ranger", {33, 33, 34}, {10, 31, 38}, {33, 33, 34}},
    {"Shepherd", {10, 45, 45}, {2, 20, 39}, {33, 34, 33}},
    {"Thief", {10, 70, 20}, {28, 24, 33}, {33, 33, 34}},
    {"Tinker", {10, 45, 45}, {3, 24, 37}, {33, 33, 34}},
    {"Trader", {13, 23, 64}, {3, 4, 12}, {33, 33, 34}},
    {"Warrior", {38, 38, 24}, {4, 5, 27}, {33, 33, 34}},
    {"Wizard", {10, 10, 80}, {23, 25, 26}, {33, 34, 33}},
}};

// ---- appearance -------------------------------------------------------------------------

const std::array<const char*, 4> kHairStyles = {"Short", "Long", "Pony tail", "None"};
const std::array<const char*, 5> kBeardStyles = {"None", "Goatee", "Long beard", "Short beard", "Moustache"};

int SkinGroups::start(int group) const {
    if (group < 0 || group >= count()) return 0;
    // Offsets from the hue data are capped at kSkinShadeEnd, so a group never starts past the last
    // shade.
    return int(std::min<uint32_t>(starts[size_t(group)], kSkinShadeEnd));
}

int SkinGroups::maxShade(int group) const {
    if (group < 0 || group >= count()) return 0;
    // The last group runs up to the end of the skin shades itself.
    if (group + 1 == count()) return kSkinShadeEnd - start(group);
    // With starts {0,10}, group 0 has shades 0 to 9, and the last group, 1, has 55 - 10 = 45.
    return std::max(0, start(group + 1) - start(group) - 1);
}

int SkinGroups::hue(int group, int shade) const {
    // With no groups the clamp yields 0, start and maxShade both give 0, and the hue is
    // kSkinHueBase.
    group = std::clamp(group, 0, std::max(0, count() - 1));
    return kSkinHueBase + start(group) + std::clamp(shade, 0, maxShade(group));
}

int hairHue(int group, int shade) {
    // Groups are 8 hues apart while only 7 shades are used. Group 4, shade 6 gives 1101 + 32 + 6 =
    // 1139.
    return kHairHueBase + std::clamp(group, 0, kHairGroups - 1) * 8 + std::clamp(shade, 0, kHairShades - 1);
}

// ---- start ----------------------------------------------------------------------------------

int firstNonEmpty(const std::vector<std::string>& list) {
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].empty()) return int(i);
    return -1;
}

uint8_t indexOfText(const std::vector<std::string>& list, std::string_view text) {
    size_t i = 0;
    while (i < list.size() && list[i] != text) ++i;
    // A text that is not found gives the list's size. Values of 255 and above collapse to 255.
    return uint8_t(std::min<size_t>(i, 255));
}

// The "(test)" search is case-sensitive and may match anywhere in the text.
bool offeredTown(std::string_view town) { return !town.empty() && town.find(kTestTownMark) == std::string_view::npos; }

}  // namespace ks::screens
