// Message 0x3A: the skill names, one value or every value.
#include <gtest/gtest.h>

#include <functional>

#include "windows/skill_list.h"

namespace ks::windows {
namespace {

// Builds a 0x3A message: id byte, a big-endian length that is patched to the whole size once the
// body is written, the kind byte, then the body; for kind 0xFF with two u16 values that is 1 + 2 +
// 1 + 4 = 8 bytes.
std::vector<uint8_t> message(uint8_t kind, const std::function<void(ByteWriter&)>& body) {
    ByteWriter w;
    w.u8(0x3A);
    w.u16be(0);
    w.u8(kind);
    body(w);
    w.patchU16be(1, static_cast<uint16_t>(w.size()));
    return w.data();
}

// Writes one name as a usable flag byte, a one-byte length, then the text with no terminator.
void name(ByteWriter& w, bool usable, std::string_view text) {
    w.u8(usable);
    w.u8(static_cast<uint8_t>(text.size()));
    w.bytes(text.data(), text.size());
}

// The start list sets only skills 0 and 49, so any stray change to another entry shows against its
// default.
TEST(SkillListMessage, AppliesKnownSkillsAndDropsTheRest) {
    SkillList start;
    start[0] = {"Old", false, 7};
    start[49] = {"Last", true, 9};

    // Fifty-one values where skill 49 gets 1000 + 49 = 1049.
    std::vector<uint8_t> fiftyOneValues = message(0x00, [](ByteWriter& w) {
        w.u16be(51);
        for (uint16_t i = 0; i < 51; ++i) w.u16be(uint16_t(1000 + i));
    });
    // Odd indexes are usable, so skill 49 comes back usable.
    std::vector<uint8_t> fiftyOneNames = message(0xFE, [](ByteWriter& w) {
        w.u16be(51);
        for (int i = 0; i < 51; ++i) name(w, i % 2 == 1, "Skill " + std::to_string(i));
    });
    // Dropping the last byte leaves the final name one byte short of its declared length.
    std::vector<uint8_t> cutNames = fiftyOneNames;
    cutNames.pop_back();

    // Each case names one skill to check; when othersKept holds, the whole list must equal start
    // with only that entry replaced.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        SkillListUpdate update;
        size_t skill;
        SkillEntry entry;  // of that skill afterwards
        bool othersKept;   // every other skill as it was
    } cases[] = {
        {"one value", message(0xFF, [](ByteWriter& w) { w.u16be(49), w.u16be(655); }), SkillListUpdate::OneValue, 49,
         {"Last", true, 655}, true},
        {"one value for skill 50", message(0xFF, [](ByteWriter& w) { w.u16be(50), w.u16be(655); }),
         SkillListUpdate::OneValue, 49, {"Last", true, 9}, true},
        {"51 values", fiftyOneValues, SkillListUpdate::AllValues, 49, {"Last", true, 1049}, false},
        {"51 names", fiftyOneNames, SkillListUpdate::Names, 49, {"Skill 49", true, 9}, false},
        {"name cut at 79", message(0xFE, [](ByteWriter& w) { w.u16be(1), name(w, false, std::string(100, 'a')); }),
         SkillListUpdate::Names, 0, {std::string(79, 'a'), false, 7}, true},
        {"name cut at its zero",
         message(0xFE, [](ByteWriter& w) { w.u16be(1), name(w, true, std::string("Ab\0cd", 5)); }),
         SkillListUpdate::Names, 0, {"Ab", true, 7}, true},
        {"names cut short", cutNames, SkillListUpdate::Refused, 0, {"Old", false, 7}, true},
        {"values cut short", message(0x00, [](ByteWriter& w) { w.u16be(2), w.u16be(1); }), SkillListUpdate::Refused,
         0, {"Old", false, 7}, true},
        {"no kind", {0x3A, 0x00, 0x03}, SkillListUpdate::Refused, 0, {"Old", false, 7}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from its own copy of the start list.
        SkillList skills = start;
        ByteReader m(c.bytes);
        EXPECT_EQ(applySkillList(m, skills), c.update);
        EXPECT_EQ(skills[c.skill], c.entry);
        // A refused or out-of-range message must leave the list as it was.
        if (c.othersKept) {
            SkillList expected = start;
            expected[c.skill] = c.entry;
            EXPECT_EQ(skills, expected);
        }
    }
}

}  // namespace
}  // namespace ks::windows
