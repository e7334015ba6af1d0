// "skillgrp.kdt": reading hostile files, saving and the round trip.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <optional>

#include "common/bytes.h"
#include "temp_dir.h"
#include "windows/skill_groups.h"

namespace ks {
namespace {

// A file with the given stored count, 17-byte name fields and skill groups.
std::string fileOf(uint32_t count, const std::vector<std::string>& nameFields, std::vector<uint32_t> groups) {
    groups.resize(kGroupedSkillCount, 0);
    ByteWriter out;
    out.u32le(count);
    for (const std::string& field : nameFields) {
        std::string f = field;
        f.resize(kSkillGroupNameBytes, '\0');
        out.bytes(f.data(), f.size());
    }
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
    const std::string truncatedFile = fileOf(3, {"A", "B"}, {1, 2});
    std::vector<std::string> twelve = numberedNames(11);
    twelve.insert(twelve.begin(), kMiscellaneousGroupName);
    std::vector<std::string> thirteenNames = numberedNames(12);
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
        groups.names.push_back("stale");  // whatever was held before is replaced
        groups.groupOf[5] = 1;
        EXPECT_EQ(readSkillGroups(dir.path(), groups), c.status);
        EXPECT_EQ(groups.names, c.names);
        std::vector<uint32_t> expected = c.groups;
        expected.resize(kGroupedSkillCount, 0);
        EXPECT_EQ(std::vector<uint32_t>(groups.groupOf.begin(), groups.groupOf.end()), expected);
    }
}

TEST(SkillGroupsFile, FolderInPlaceOfTheFileIsRefused) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.path() / kSkillGroupsFileName);
    SkillGroups groups;
    EXPECT_EQ(readSkillGroups(dir.path(), groups), SkillGroupsStatus::Invalid);
    EXPECT_EQ(groups, SkillGroups{});
}

TEST(SkillGroupsFile, SaveThenLoadGivesTheSameGroups) {
    test::TempDir dir;
    SkillGroups saved;
    saved.names = {kMiscellaneousGroupName, "Magic", std::string(16, 'q'), ""};
    for (size_t i = 0; i < kGroupedSkillCount; ++i) saved.groupOf[i] = uint32_t(i % 4);
    ASSERT_TRUE(writeSkillGroups(dir.path(), saved));
    EXPECT_EQ(dir.read(kSkillGroupsFileName).size(), 4 + 3 * 17 + 200u);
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
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writeSkillGroups(dir.path(), next);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read(kSkillGroupsFileName), before);
    EXPECT_EQ(dir.names(), std::vector<std::string>{kSkillGroupsFileName});
}

}  // namespace
}  // namespace ks
