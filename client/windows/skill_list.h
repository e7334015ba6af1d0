#pragma once
// The skills as the server sends them in message 0x3A: after the id and
// length a kind byte; 0xFE: count u16, count x {usable u8, name length u8,
// name} (the names); 0xFF: skill u16, value u16 (one value); any other kind:
// count u16, count x value u16 (every value). The client knows skills 0 to 49;
// entries for skill 50 and above are read past and dropped.

#include <array>
#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "windows/skill_groups.h"

namespace ks::windows {

struct SkillEntry {
    std::string name;    // at most 79 characters
    bool usable = false;  // can be used directly
    uint16_t value = 0;   // tenths of a percent
    bool operator==(const SkillEntry&) const = default;
};
using SkillList = std::array<SkillEntry, kGroupedSkillCount>;

enum class SkillListUpdate {
    Refused,  // cut short: nothing changed
    Names,
    OneValue,
    AllValues,  // the skills window opens if it was asked for
};

// Takes the whole message, id and length included; applies it only when it
// reads whole within its length.
SkillListUpdate applySkillList(ByteReader& m, SkillList& skills);

}  // namespace ks::windows
