#pragma once
// The rules behind the character creation screens, kept apart from the
// windows so they can be checked on their own: name rules, the balancing of
// three values that always add up to 100, the profession presets, the colour
// sliders and the town and location lists.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ks::screens {

// ---- names ------------------------------------------------------------------

constexpr size_t kNameLimit = 29;  // name and password fields
enum class NameVerdict { Ok, TooShort, Unacceptable };
// Reserved words no name may hold as a whole word (titles and professions).
extern const std::array<std::string_view, 30> kReservedNameWords;
NameVerdict checkName(std::string_view name);
// Whether `word` occurs as a whole word where it first occurs in `name`
// (case ignored).
bool firstOccurrenceIsWord(std::string_view name, std::string_view word);

// ---- three values adding up to 100 --------------------------------------------

using Triple = std::array<int, 3>;
struct Balance {
    int low;   // no adjusted value is pushed below this
    int high;  // nor above this
};
constexpr Balance kStatBalance{10, 70};
constexpr Balance kSkillBalance{0, 100};
constexpr int kStatMin = 10, kStatSliderSpan = 70;  // a statistic is 10 + p * 70 / L
constexpr int kSkillSliderSpan = 100;               // a skill value is p * 100 / L

// Sets value `moved` and adjusts the other two so the sum is 100 again.
void balance(Triple& values, int moved, int value, Balance limits);
// The value a slider at position p of a track of length L stands for;
// a zero-length track stands for its first value.
int sliderValue(int position, int length, int first, int span);
// Where the thumb goes for a value (the inverse, clamped to the track).
int sliderPosition(int value, int length, int first, int span);

// ---- professions ----------------------------------------------------------------

struct Profession {
    const char* name;
    Triple stats;
    Triple skills;
    Triple skillValues;
};
// Professions 1 to 14 at indexes 0 to 13.
extern const std::array<Profession, 14> kProfessions;

// ---- appearance ------------------------------------------------------------------

constexpr int kSkinHueBase = 1001;
constexpr int kSkinShadeEnd = 55;  // the last skin group's shades run up to this offset
constexpr int kHairHueBase = 1101;
constexpr int kHairGroups = 5, kHairShades = 7;
extern const std::array<const char*, 4> kHairStyles;
extern const std::array<const char*, 5> kBeardStyles;
constexpr int kNoHair = 3, kNoBeard = 0;

// Skin groups by their start offsets (from the hue data, untrusted).
struct SkinGroups {
    std::vector<uint32_t> starts;
    int count() const { return int(starts.size()); }
    int start(int group) const;
    // The highest shade of a group (0 for a group with no room or no groups).
    int maxShade(int group) const;
    int hue(int group, int shade) const;
};
// A hair or beard hue from its group and shade (each clamped to its range).
int hairHue(int group, int shade);

// ---- start --------------------------------------------------------------------

constexpr const char* kNoTown = "None Up!";
constexpr const char* kNoLocation = "None";
constexpr std::string_view kTestTownMark = "(test)";
// The first non-empty entry, or -1.
int firstNonEmpty(const std::vector<std::string>& list);
// The server index of the entry whose text is `text`; the list's size when
// none is (clamped to a byte).
uint8_t indexOfText(const std::vector<std::string>& list, std::string_view text);
// The entries offered in the town list: non-empty and not test towns.
bool offeredTown(std::string_view town);

}  // namespace ks::screens
