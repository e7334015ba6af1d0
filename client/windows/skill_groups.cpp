/*
 * Reads, checks and writes the skill-group file, and keeps the in-memory list that the skills
 * window edits. parseSkillGroups builds into a local copy and hands it over only after every read
 * has succeeded. encodeSkillGroups writes the same layout back, with the name of group 0 left out.
 * SkillGroupList brings whatever it is given within the file's rules in its constructor, and each
 * change to membership or expansion ends with recount so that visibleRows stays matched.
 */
#include "windows/skill_groups.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "common/bytes.h"
#include "platform/files.h"

namespace ks {
namespace {

// A real file is at most 4 + 11 * 17 + 200 bytes; a stored count needing
// more than this is not ours and reads as cut short.
constexpr size_t kMaxSkillGroupsFileBytes = 64 * 1024;
constexpr mode_t kSkillGroupsFileMode = 0644;
constexpr const char* kNewGroupName = "New Group";

}  // namespace

SkillGroupsStatus parseSkillGroups(std::span<const uint8_t> bytes, SkillGroups& groups) {
    ByteReader in(bytes);
    const uint32_t stored = in.u32le();
    // The stored count places the skill table, so every stored name is read
    // even when only the first ones are kept.
    const uint64_t storedNames = stored == 0 ? 0 : uint64_t(stored) - 1;
    // Checked in 64 bits before any name is read: a count of 3 needs 2 * 17 + 200 = 234 bytes
    // after the count, and a huge count fails here instead of wrapping around.
    if (!in.ok() || storedNames * kSkillGroupNameBytes + 4 * kGroupedSkillCount > in.remaining())
        return SkillGroupsStatus::Invalid;

    SkillGroups read;
    for (uint64_t i = 0; i < storedNames; ++i) {
        std::string name = in.fixedString(kSkillGroupNameBytes);
        // read already holds Miscellaneous as group 0, so at most 11 stored names are added; with
        // a count of 15 the names of groups 1 to 11 are kept and the other 3 are read past.
        if (read.names.size() < kMaxSkillGroups) read.names.push_back(name.substr(0, kMaxSkillGroupNameChars));
    }
    for (uint32_t& group : read.groupOf) {
        group = in.u32le();
        // A skill in a dropped or unknown group, such as 13 when only 12 groups are kept, falls
        // back to group 0.
        if (group >= read.names.size()) group = 0;
    }
    // groups is assigned only after this point, so a failed read leaves the caller's value as it
    // was.
    if (!in.ok()) return SkillGroupsStatus::Invalid;
    groups = std::move(read);
    return SkillGroupsStatus::Loaded;
}

std::vector<uint8_t> encodeSkillGroups(const SkillGroups& groups) {
    ByteWriter out;
    // Never writes less than 1, so an empty names vector still encodes as a file holding only
    // group 0; names[0] itself is never written because its name is fixed.
    out.u32le(static_cast<uint32_t>(std::max<size_t>(groups.names.size(), 1)));
    for (size_t i = 1; i < groups.names.size(); ++i) out.fixedString(groups.names[i], kSkillGroupNameBytes);
    for (uint32_t group : groups.groupOf) out.u32le(group);
    return std::vector<uint8_t>(out.data().begin(), out.data().end());
}

SkillGroupsStatus readSkillGroups(const std::filesystem::path& dir, SkillGroups& groups) {
    // The reset means Missing and Invalid both leave the default one-group layout.
    groups = SkillGroups{};
    std::vector<uint8_t> bytes;
    // Reading is capped at kMaxSkillGroupsFileBytes; any status other than Ok or Missing is
    // reported as Invalid.
    switch (plat::readFileStart(dir / kSkillGroupsFileName, kMaxSkillGroupsFileBytes, bytes)) {
    case plat::ReadFileStatus::Ok: return parseSkillGroups(bytes, groups);
    case plat::ReadFileStatus::Missing: return SkillGroupsStatus::Missing;
    default: return SkillGroupsStatus::Invalid;
    }
}

bool writeSkillGroups(const std::filesystem::path& dir, const SkillGroups& groups) {
    std::vector<uint8_t> bytes = encodeSkillGroups(groups);
    return plat::writeFileAtomically(dir / kSkillGroupsFileName, bytes, kSkillGroupsFileMode);
}

std::string_view SkillGroupList::text(Result result) {
    switch (result) {
    case Result::TooManyGroups: return "Too many skill groups.";
    case Result::CannotDelete: return "Cannot delete this group.";
    default: return {};
    }
}

SkillGroupList::SkillGroupList(SkillGroups groups) : groups_(std::move(groups)) {
    // Whatever was handed in, the list keeps the file's rules.
    if (groups_.names.empty()) groups_.names.push_back(kMiscellaneousGroupName);
    if (groups_.names.size() > kMaxSkillGroups) groups_.names.resize(kMaxSkillGroups);
    for (uint32_t& group : groups_.groupOf)
        if (group >= groups_.names.size()) group = 0;
    // expanded_ runs parallel to names, one flag per group; add and delete keep the two the same
    // length, and recount relies on this when it indexes by a skill's group.
    expanded_.assign(groups_.names.size(), false);
    recount();
}

size_t SkillGroupList::skillsIn(size_t group) const {
    return static_cast<size_t>(std::count(groups_.groupOf.begin(), groups_.groupOf.end(), group));
}

void SkillGroupList::toggleExpanded(size_t group) {
    // Refused for an empty group, so a flag set while the group still had skills stays set; it
    // adds no rows either way.
    if (group >= groupCount() || skillsIn(group) == 0) return;
    expanded_[group] = !expanded_[group];
    recount();
}

void SkillGroupList::select(int group) {
    // Any out-of-range value, including a negative one, clears the selection instead of being
    // clamped.
    selected_ = group >= 0 && static_cast<size_t>(group) < groupCount() ? group : -1;
}

SkillGroupList::Result SkillGroupList::addGroup() {
    if (groupCount() >= kMaxSkillGroups) return Result::TooManyGroups;
    groups_.names.push_back(kNewGroupName);
    expanded_.push_back(false);
    recount();
    return Result::Done;
}

SkillGroupList::Result SkillGroupList::deleteGroup(size_t group) {
    // Group 0 is tested before the range check so its refusal carries a message, while an
    // out-of-range index gets the silent Refused.
    if (group == 0) return Result::CannotDelete;
    if (group >= groupCount()) return Result::Refused;
    // Skills are renumbered before the name is erased: deleting group 2 of 4 sends its skills to
    // 0, turns 3 into 2, and leaves groups 0 and 1 as they were.
    for (uint32_t& g : groups_.groupOf) {
        if (g == group)
            g = 0;
        else if (g > group)
            --g;
    }
    groups_.names.erase(groups_.names.begin() + static_cast<std::ptrdiff_t>(group));
    expanded_.erase(expanded_.begin() + static_cast<std::ptrdiff_t>(group));
    // The indices have shifted, so the old selection could now name a different group.
    selected_ = -1;
    recount();
    return Result::Done;
}

SkillGroupList::Result SkillGroupList::renameGroup(size_t group, std::string_view name) {
    if (group == 0 || group >= groupCount() || name.empty()) return Result::Refused;
    // The count of rows does not change here, so no recount is needed.
    groups_.names[group] = std::string(name.substr(0, kMaxSkillGroupNameChars));
    return Result::Done;
}

SkillGroupList::Result SkillGroupList::moveSkill(size_t skill, size_t group) {
    // Moving a skill to the group it is already in is Refused, so the window does not save an
    // unchanged file.
    if (skill >= kGroupedSkillCount || group >= groupCount() || groups_.groupOf[skill] == group)
        return Result::Refused;
    groups_.groupOf[skill] = static_cast<uint32_t>(group);
    recount();
    return Result::Done;
}

// Counted from the groups after every change rather than adjusted by each
// operation, so the thumb and scrolling never work from a stale count.
void SkillGroupList::recount() {
    // With 3 groups and group 1 expanded and holding 4 skills, this gives 3 + 4 = 7 rows.
    visibleRows_ = groupCount();
    for (uint32_t group : groups_.groupOf)
        if (expanded_[group]) ++visibleRows_;
}

}  // namespace ks
