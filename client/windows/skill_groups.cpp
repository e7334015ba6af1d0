#include "windows/skill_groups.h"

#include <algorithm>

#include "common/bytes.h"
#include "platform/files.h"

namespace ks {
namespace {

// A real file is at most 4 + 11 * 17 + 200 bytes; a stored count needing
// more than this is not ours and reads as cut short.
constexpr size_t kMaxSkillGroupsFileBytes = 64 * 1024;
constexpr mode_t kSkillGroupsFileMode = 0644;

}  // namespace

SkillGroupsStatus parseSkillGroups(std::span<const uint8_t> bytes, SkillGroups& groups) {
    ByteReader in(bytes);
    const uint32_t stored = in.u32le();
    // The stored count places the skill table, so every stored name is read
    // even when only the first ones are kept.
    const uint64_t storedNames = stored == 0 ? 0 : uint64_t(stored) - 1;
    if (!in.ok() || storedNames * kSkillGroupNameBytes + 4 * kGroupedSkillCount > in.remaining())
        return SkillGroupsStatus::Invalid;

    SkillGroups read;
    for (uint64_t i = 0; i < storedNames; ++i) {
        std::string name = in.fixedString(kSkillGroupNameBytes);
        if (read.names.size() < kMaxSkillGroups) read.names.push_back(name.substr(0, kMaxSkillGroupNameChars));
    }
    for (uint32_t& group : read.groupOf) {
        group = in.u32le();
        if (group >= read.names.size()) group = 0;
    }
    if (!in.ok()) return SkillGroupsStatus::Invalid;
    groups = std::move(read);
    return SkillGroupsStatus::Loaded;
}

std::vector<uint8_t> encodeSkillGroups(const SkillGroups& groups) {
    ByteWriter out;
    out.u32le(static_cast<uint32_t>(std::max<size_t>(groups.names.size(), 1)));
    for (size_t i = 1; i < groups.names.size(); ++i) out.fixedString(groups.names[i], kSkillGroupNameBytes);
    for (uint32_t group : groups.groupOf) out.u32le(group);
    return std::vector<uint8_t>(out.data().begin(), out.data().end());
}

SkillGroupsStatus readSkillGroups(const std::filesystem::path& dir, SkillGroups& groups) {
    groups = SkillGroups{};
    std::vector<uint8_t> bytes;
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

}  // namespace ks
