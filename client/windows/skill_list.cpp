/*
 * Applies one skills message to the 50-entry list. It reads the kind byte, parses the matching
 * layout into a copy, and moves the copy in only if the reader never ran short, so a cut message
 * changes nothing.
 */
#include "windows/skill_list.h"

#include <algorithm>
#include <cstddef>

namespace ks::windows {
namespace {

constexpr size_t kVariableHeader = 3;  // id and length
constexpr size_t kMaxSkillName = 79;
constexpr uint8_t kNamesKind = 0xFE;
constexpr uint8_t kOneValueKind = 0xFF;

}  // namespace

SkillListUpdate applySkillList(ByteReader& m, SkillList& skills) {
    // Skips the id byte and the 16-bit length so that reading starts at the kind byte.
    m.seek(kVariableHeader);
    const uint8_t kind = m.u8();
    SkillList next = skills;  // applied only once the whole message has read
    SkillListUpdate update = SkillListUpdate::AllValues;
    if (kind == kNamesKind) {
        const uint16_t count = m.u16be();
        // The loop also stops at the first failed read, so a large count in a short message ends
        // early; the failure is caught after the branches.
        for (uint32_t i = 0; i < count && m.ok(); ++i) {
            const bool usable = m.u8() != 0;
            const uint8_t length = m.u8();
            std::span<const uint8_t> text = m.view(length);
            // Entries from 50 on are still read so that the next entry starts at the right offset.
            if (i >= next.size()) continue;
            std::string name(text.begin(), text.end());
            // The name ends at the first zero byte or at 79 characters, whichever comes first;
            // find gives npos when there is no zero byte, and min turns that into the 79 cap.
            name = name.substr(0, std::min(name.find('\0'), kMaxSkillName));
            next[i].name = std::move(name);
            next[i].usable = usable;
        }
        update = SkillListUpdate::Names;
    } else if (kind == kOneValueKind) {
        const uint16_t skill = m.u16be();
        const uint16_t value = m.u16be();
        if (skill < next.size()) next[skill].value = value;
        update = SkillListUpdate::OneValue;
    } else {
        const uint16_t count = m.u16be();
        for (uint32_t i = 0; i < count && m.ok(); ++i) {
            const uint16_t value = m.u16be();
            if (i < next.size()) next[i].value = value;
        }
    }
    if (!m.ok()) return SkillListUpdate::Refused;
    skills = std::move(next);
    return update;
}

}  // namespace ks::windows
