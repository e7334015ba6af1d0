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
#include <string_view>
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

// The skills window's groups without any drawing: the groups and the skills
// in them, each group's expanded flag, the selected group and the number of
// rows the list shows (a row per group, a row per skill of an expanded group).
// The window saves the file after every change that returns Done.
class SkillGroupList {
public:
    enum class Result {
        Done,
        TooManyGroups,     // "Too many skill groups."
        CannotDelete,      // "Cannot delete this group."
        Refused,           // nothing changed, nothing to tell the player
    };
    // The message-window text for a refusal, empty for Done and Refused.
    static std::string_view text(Result result);

    explicit SkillGroupList(SkillGroups groups = {});

    const SkillGroups& groups() const { return groups_; }
    size_t groupCount() const { return groups_.names.size(); }
    size_t skillsIn(size_t group) const;
    bool expanded(size_t group) const { return group < expanded_.size() && expanded_[group]; }
    int selected() const { return selected_; }
    size_t visibleRows() const { return visibleRows_; }

    // Flips a group's expanded flag (an empty group has no mark and stays as it is).
    void toggleExpanded(size_t group);
    // Selects a group, or none with -1.
    void select(int group);
    // Appends a collapsed group named "New Group".
    Result addGroup();
    // Moves the group's skills to group 0 and later groups down by one, their
    // flags with them; the selection is cleared. Group 0 is never deleted.
    Result deleteGroup(size_t group);
    // A non-empty name, cut at 16 characters; group 0 keeps its name.
    Result renameGroup(size_t group, std::string_view name);
    Result moveSkill(size_t skill, size_t group);

private:
    void recount();

    SkillGroups groups_;
    std::vector<bool> expanded_;
    int selected_ = -1;
    size_t visibleRows_ = 0;
};

}  // namespace ks
