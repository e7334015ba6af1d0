// "skillgrp.kdt": reading hostile files, saving and the round trip.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <optional>

#include "common/bytes.h"
#include "temp_dir.h"
#include "windows/skill_groups.h"

namespace ks {
namespace {

// A file with the given stored count, 17-byte name fields and skill groups.
std::string fileOf(uint32_t count, const std::vector<std::string>& nameFields, std::vector<uint32_t> groups) {
    // Skills not listed get group 0, so callers need give only the leading skills.
    groups.resize(kGroupedSkillCount, 0);
    ByteWriter out;
    out.u32le(count);
    for (const std::string& field : nameFields) {
        // Each name gets a fixed field of kSkillGroupNameBytes, cut or padded with zeros; a
        // 17-character name fills it with no zero at all.
        std::string f = field;
        f.resize(kSkillGroupNameBytes, '\0');
        out.bytes(f.data(), f.size());
    }
    // One little-endian group number per grouped skill follows the names; a file with count 4 and
    // 3 names is 4 + 3 * 17 + 200 bytes.
    for (uint32_t g : groups) out.u32le(g);
    return std::string(out.data().begin(), out.data().end());
}

std::vector<std::string> numberedNames(size_t n) {
    std::vector<std::string> names;
    for (size_t i = 1; i <= n; ++i) names.push_back("Group " + std::to_string(i));
    return names;
}

struct LoadCase {
    const char* what;
    std::optional<std::string> file;  // none: no file
    SkillGroupsStatus status;
    std::vector<std::string> names;
    std::vector<uint32_t> groups;  // of skills 0, 1, ...; the rest are 0
};

TEST(SkillGroupsFile, LoadsHostileFilesSafely) {
    const std::string sixteen(16, 'x');
    // Count 3 needs two names and the whole group table; dropping the last byte leaves the file
    // one byte short.
    const std::string truncatedFile = fileOf(3, {"A", "B"}, {1, 2});
    // The names expected for the 13-group case: group 0's name followed by Group 1 to Group 11.
    std::vector<std::string> twelve = numberedNames(11);
    twelve.insert(twelve.begin(), kMiscellaneousGroupName);
    // Twelve stored names for a count of 13, one more than can be kept.
    std::vector<std::string> thirteenNames = numberedNames(12);
    // The stored count includes group 0, whose name is not stored, so count 3 with two names gives
    // three groups. On Missing and Invalid the groups fall back to group 0 alone, holding every
    // skill. A group number at or past the kept count becomes 0: with count 13 only groups 0 to 11
    // are kept, so skill 0's 12 and skill 2's 13 become 0; with count 2, the values 2, 0x80000000
    // and 0xFFFFFFFF all do.
    const LoadCase cases[] = {
        {"missing", std::nullopt, SkillGroupsStatus::Missing, {kMiscellaneousGroupName}, {}},
        {"well-formed", fileOf(3, {"Magic", "War"}, {2, 1, 0, 2}), SkillGroupsStatus::Loaded,
         {kMiscellaneousGroupName, "Magic", "War"}, {2, 1, 0, 2}},
        {"count 0 is one group", fileOf(0, {}, {0, 1}), SkillGroupsStatus::Loaded, {kMiscellaneousGroupName}, {0, 0}},
        // The 13th group's name is read past but dropped; its skills go to group 0.
        {"count 13 keeps 12", fileOf(13, thirteenNames, {12, 11, 13}), SkillGroupsStatus::Loaded, twelve, {0, 11, 0}},
        {"truncated", truncatedFile.substr(0, truncatedFile.size() - 1), SkillGroupsStatus::Invalid,
         {kMiscellaneousGroupName}, {}},
        {"huge count", fileOf(0xFFFFFFFF, {}, {}), SkillGroupsStatus::Invalid, {kMiscellaneousGroupName}, {}},
        {"empty file", std::string(), SkillGroupsStatus::Invalid, {kMiscellaneousGroupName}, {}},
        {"name without a zero", fileOf(2, {std::string(17, 'n')}, {1}), SkillGroupsStatus::Loaded,
         {kMiscellaneousGroupName, std::string(16, 'n')}, {1}},
        {"name of 16 kept whole", fileOf(2, {sixteen}, {}), SkillGroupsStatus::Loaded,
         {kMiscellaneousGroupName, sixteen}, {}},
        {"bad group", fileOf(2, {"A"}, {1, 2, 0x80000000u, 0xFFFFFFFF}), SkillGroupsStatus::Loaded,
         {kMiscellaneousGroupName, "A"}, {1, 0, 0, 0}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        if (c.file) dir.write(kSkillGroupsFileName, *c.file);
        SkillGroups groups;
        // A stale name and group are set first to show that every status, failures included,
        // replaces what was held.
        groups.names.push_back("stale");  // whatever was held before is replaced
        groups.groupOf[5] = 1;
        EXPECT_EQ(readSkillGroups(dir.path(), groups), c.status);
        EXPECT_EQ(groups.names, c.names);
        std::vector<uint32_t> expected = c.groups;
        expected.resize(kGroupedSkillCount, 0);
        // The whole table is compared, not only the leading skills.
        EXPECT_EQ(std::vector<uint32_t>(groups.groupOf.begin(), groups.groupOf.end()), expected);
    }
}

TEST(SkillGroupsFile, FolderInPlaceOfTheFileIsRefused) {
    test::TempDir dir;
    // A folder with the file's name reads as invalid and leaves the groups equal to a default
    // SkillGroups.
    std::filesystem::create_directory(dir.path() / kSkillGroupsFileName);
    SkillGroups groups;
    EXPECT_EQ(readSkillGroups(dir.path(), groups), SkillGroupsStatus::Invalid);
    EXPECT_EQ(groups, SkillGroups{});
}

TEST(SkillGroupsFile, SaveThenLoadGivesTheSameGroups) {
    test::TempDir dir;
    SkillGroups saved;
    // Group 0's name is not stored, and a 16-character name and an empty one both survive the
    // round trip.
    saved.names = {kMiscellaneousGroupName, "Magic", std::string(16, 'q'), ""};
    for (size_t i = 0; i < kGroupedSkillCount; ++i) saved.groupOf[i] = uint32_t(i % 4);
    ASSERT_TRUE(writeSkillGroups(dir.path(), saved));
    // 4 count bytes, then 3 names of 17 bytes and 200 bytes of groups, for a count of 4 groups.
    EXPECT_EQ(dir.read(kSkillGroupsFileName).size(), 4 + 3 * 17 + 200u);
    // Only the final file remains, with no temporary file left beside it.
    EXPECT_EQ(dir.names(), std::vector<std::string>{kSkillGroupsFileName});
    SkillGroups loaded;
    ASSERT_EQ(readSkillGroups(dir.path(), loaded), SkillGroupsStatus::Loaded);
    EXPECT_EQ(loaded, saved);
    // The bytes written are the bytes read back.
    EXPECT_EQ(fileOf(4, {"Magic", std::string(16, 'q'), ""},
                     std::vector<uint32_t>(saved.groupOf.begin(), saved.groupOf.end())),
              dir.read(kSkillGroupsFileName));
}

TEST(SkillGroupsFile, FailedWriteKeepsTheOldFile) {
    test::TempDir dir;
    const std::string before = fileOf(2, {"Old"}, {1});
    dir.write(kSkillGroupsFileName, before);
    SkillGroups next;
    next.names = {kMiscellaneousGroupName, "New", "Newer"};
    // A file size limit smaller than the new file makes the write of the temporary file fail.
    const bool written = test::underFileSizeLimit(8, [&] { return writeSkillGroups(dir.path(), next); });

    // The write reports failure, the old file keeps its bytes and no temporary file is left.
    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read(kSkillGroupsFileName), before);
    EXPECT_EQ(dir.names(), std::vector<std::string>{kSkillGroupsFileName});
}

// ---- the groups as the window changes them ----

// Groups 0 to count - 1, skill i in group i % count.
SkillGroups spread(size_t count) {
    // A default SkillGroups already holds one name, so count - 1 more make count groups:
    // spread(11) has 11.
    SkillGroups g;
    std::vector<std::string> more = numberedNames(count - 1);
    g.names.insert(g.names.end(), more.begin(), more.end());
    // Skills go round robin; with the 50 grouped skills, 5 groups get 10 skills each.
    for (size_t i = 0; i < kGroupedSkillCount; ++i) g.groupOf[i] = uint32_t(i % count);
    return g;
}

// The rows the list shows, counted from scratch.
size_t rowsOf(const SkillGroupList& list) {
    // One row per group plus one per skill whose group is expanded.
    size_t rows = list.groupCount();
    for (size_t skill = 0; skill < kGroupedSkillCount; ++skill)
        if (list.expanded(list.groups().groupOf[skill])) ++rows;
    return rows;
}

using Result = SkillGroupList::Result;

TEST(SkillGroupList, TheThirteenthGroupIsRefused) {
    // After one add there are 12 groups and, with none expanded, 12 rows; a 13th add is refused
    // and the count stays 12.
    SkillGroupList list(spread(11));
    EXPECT_EQ(list.addGroup(), Result::Done);
    EXPECT_EQ(list.groups().names.back(), "New Group");
    EXPECT_EQ(list.groupCount(), 12u);
    EXPECT_EQ(list.visibleRows(), 12u);
    EXPECT_EQ(list.addGroup(), Result::TooManyGroups);
    EXPECT_EQ(SkillGroupList::text(Result::TooManyGroups), "Too many skill groups.");
    EXPECT_EQ(list.groupCount(), 12u);
}

TEST(SkillGroupList, DeletingGroupThreeOfFive) {
    SkillGroupList list(spread(5));
    list.toggleExpanded(2);
    list.toggleExpanded(4);
    list.select(3);
    // Deleting group 3 moves its skills to group 0 and renumbers group 4 as 3, which keeps its
    // expanded flag.
    ASSERT_EQ(list.deleteGroup(3), Result::Done);

    EXPECT_EQ(list.groups().names,
              (std::vector<std::string>{kMiscellaneousGroupName, "Group 1", "Group 2", "Group 4"}));
    for (size_t skill = 0; skill < kGroupedSkillCount; ++skill) {
        const uint32_t before = uint32_t(skill % 5);
        const uint32_t after = before == 3 ? 0 : before == 4 ? 3 : before;
        EXPECT_EQ(list.groups().groupOf[skill], after) << "skill " << skill;
    }
    // The flags go with their groups; the selection is gone.
    EXPECT_FALSE(list.expanded(1));
    EXPECT_TRUE(list.expanded(2));
    EXPECT_TRUE(list.expanded(3));
    EXPECT_EQ(list.selected(), -1);
    EXPECT_EQ(list.visibleRows(), rowsOf(list));
    // 4 group rows plus the 10 skills each of expanded groups 2 and 3 (formerly 4); group 0 holds
    // 20 but is collapsed.
    EXPECT_EQ(list.visibleRows(), 4u + 10 + 10);

    list.select(0);
    // Group 0 is never deleted, and group 4 no longer exists; neither refusal changes the count or
    // the selection.
    EXPECT_EQ(list.deleteGroup(0), Result::CannotDelete);
    EXPECT_EQ(SkillGroupList::text(Result::CannotDelete), "Cannot delete this group.");
    EXPECT_EQ(list.deleteGroup(4), Result::Refused);
    EXPECT_EQ(list.groupCount(), 4u);
    EXPECT_EQ(list.selected(), 0);
}

TEST(SkillGroupList, RenamingKeepsGroupZeroAndCutsAtSixteen) {
    SkillGroupList list(spread(3));
    // Group 0's name is fixed, an empty name and a group past the last are refused, and a name
    // longer than 16 characters keeps its first 16.
    const struct {
        size_t group;
        std::string name;
        Result result;
        std::string kept;
    } cases[] = {
        {0, "Mine", Result::Refused, kMiscellaneousGroupName},
        {1, "", Result::Refused, "Group 1"},
        {1, std::string(16, 'a'), Result::Done, std::string(16, 'a')},
        {2, std::string(17, 'b'), Result::Done, std::string(16, 'b')},
        {3, "Nowhere", Result::Refused, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(list.renameGroup(c.group, c.name), c.result);
        // The out-of-range case has no name to check.
        if (c.group < list.groupCount()) {
            EXPECT_EQ(list.groups().names[c.group], c.kept);
        }
    }
}

TEST(SkillGroupList, RowCountEqualsARecountAfterEveryChange) {
    // With 3 groups, skill i starts in group i % 3, and groups 1 and 2 are expanded.
    SkillGroupList list(spread(3));
    list.toggleExpanded(1);
    list.toggleExpanded(2);
    const std::function<Result()> steps[] = {
        [&] { return list.moveSkill(0, 1); },   // from collapsed 0 into expanded 1
        [&] { return list.moveSkill(1, 0); },   // from expanded 1 into collapsed 0: one row fewer
        [&] { return list.moveSkill(2, 2); },   // already there
        [&] { return list.moveSkill(50, 1); },  // no such skill
        [&] { return list.moveSkill(3, 3); },   // no such group
        [&] { return list.addGroup(); },
        [&] { return list.moveSkill(4, 3); },   // into the new, collapsed group
        [&] { list.toggleExpanded(3); return Result::Done; },
        [&] { return list.deleteGroup(1); },
        [&] { return list.deleteGroup(1); },
    };
    // Moving a skill to the group it is already in, moving a skill past the table, or moving to a
    // group that does not exist is refused; each step is checked against a fresh recount.
    const Result results[] = {Result::Done, Result::Done, Result::Refused, Result::Refused, Result::Refused,
                              Result::Done, Result::Done, Result::Done,    Result::Done,    Result::Done};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i](), results[i]);
        EXPECT_EQ(list.visibleRows(), rowsOf(list));
    }
    // Skill 4 started in group 1 and moved to the added group 3; deleting group 1 made that group
    // 2, and deleting the next group 1 made it 1.
    EXPECT_EQ(list.groups().groupOf[4], 1u);  // group 3 became 2 and then 1
    EXPECT_EQ(list.groupCount(), 2u);
}

TEST(SkillGroupList, EmptyGroupHasNoMarkToFlip) {
    // spread(2) plus one added group gives 3 groups, the new one holding no skills.
    SkillGroupList list(spread(2));
    list.addGroup();
    // Toggling an empty group leaves it collapsed, so the rows stay at the 3 group rows.
    list.toggleExpanded(2);
    EXPECT_FALSE(list.expanded(2));
    EXPECT_EQ(list.visibleRows(), 3u);
}

}  // namespace
}  // namespace ks
