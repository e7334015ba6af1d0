#pragma once
// Multis (buildings and ships made of many statics) and skill names, both
// read through the data store.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/data_store.h"

namespace ks {

struct MultiComponent {
    uint16_t graphic = 0;
    int16_t dx = 0, dy = 0, dz = 0;
    uint32_t flags = 0;  // 1: a part of the placed multi
};
constexpr uint32_t kMultiComponentSize = 12;

// The components of a record; a trailing partial component is ignored.
std::vector<MultiComponent> parseMulti(std::span<const uint8_t> record);

// What a multi item shows and places.
struct MultiLayout {
    bool present = false;
    uint16_t itemGraphic = 0;            // the first component's graphic
    std::vector<MultiComponent> parts;   // further components with flags 1
    int range = 0;                       // largest max(|dx|, |dy|) of the parts, wrapped
};
MultiLayout buildMultiLayout(std::span<const MultiComponent> components);

// One component of the house-placement preview.
struct PreviewComponent {
    int16_t dx = 0, dy = 0, dz = 0;
    uint16_t graphic = 0;
    friend bool operator==(const PreviewComponent&, const PreviewComponent&) = default;
};
// Every component, whatever its flags, in record order, shifted by the origin.
std::vector<PreviewComponent> buildPreview(std::span<const MultiComponent> components, int xo, int yo, int zo);

class MultiReader {
public:
    explicit MultiReader(DataStore& store) : store_(store) {}
    // Multi n is numbered by its graphic minus 0x4000; empty when absent.
    std::vector<MultiComponent> components(uint32_t n) const;
    int32_t stamp(uint32_t n) const;

private:
    DataStore& store_;
};

// ---- skills ----

struct SkillRecord {
    bool present = false;
    bool usable = false;  // can be used directly
    std::string name;     // at most 79 characters
};
constexpr uint32_t kSkillCount = 50;
constexpr size_t kMaxSkillNameChars = 79;

SkillRecord parseSkill(std::span<const uint8_t> record);

class SkillTable {
public:
    // Reads the 50 skill records; an absent record leaves its skill unnamed.
    void loadSkills(DataStore& store);
    const SkillRecord& skill(uint32_t i) const { return i < kSkillCount ? skills_[i] : none_; }

private:
    std::array<SkillRecord, kSkillCount> skills_{};
    SkillRecord none_;
};

}  // namespace ks
