#pragma once
// The player's grouping of the 50 skills for the skills window, kept in
// "skillgrp.kdt" beside the game (little-endian): the group count N (32-bit),
// the names of groups 1 to N - 1 (17 bytes each, zero-terminated), then the
// group of each skill (50 x 32-bit). Group 0 is always "Miscellaneous".

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace ks {

inline constexpr const char* kSkillGroupsFileName = "skillgrp.kdt";
inline constexpr const char* kMiscellaneousGroupName = "Miscellaneous";
constexpr size_t kMaxSkillGroups = 12;
constexpr size_t kMaxSkillGroupNameChars = 16;
constexpr size_t kSkillGroupNameBytes = kMaxSkillGroupNameChars + 1;
constexpr size_t kGroupedSkillCount = 50;

struct SkillGroups {
    // names[0] is "Miscellaneous"; 1 to kMaxSkillGroups entries.
    std::vector<std::string> names{kMiscellaneousGroupName};
    // The group of each skill, always below names.size().
    std::array<uint32_t, kGroupedSkillCount> groupOf{};
    bool operator==(const SkillGroups&) const = default;
};

enum class SkillGroupsStatus {
    Loaded,
    Missing,  // no file: one group holding every skill
    Invalid,  // cut short, not a regular file or unreadable: treated as missing
};

// Reads the layout the stored count describes, then keeps at most 12 groups
// (a count of 0 is one group), names cut at 16 characters, and puts a skill of
// a group that is not kept into group 0. Bytes after the table are ignored.
// Invalid leaves groups unchanged.
SkillGroupsStatus parseSkillGroups(std::span<const uint8_t> bytes, SkillGroups& groups);
std::vector<uint8_t> encodeSkillGroups(const SkillGroups& groups);

// Anything but Loaded leaves groups at the default.
SkillGroupsStatus readSkillGroups(const std::filesystem::path& dir, SkillGroups& groups);
// Rewrites the whole file atomically; false when it could not be written (the old file stays).
bool writeSkillGroups(const std::filesystem::path& dir, const SkillGroups& groups);

}  // namespace ks
