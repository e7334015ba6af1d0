/*
 * Decodes multi records into 12-byte components and skill records into a usable flag and a name,
 * both fetched from the data store by number. buildMultiLayout splits a multi into the item's own
 * graphic (the first component) and the placed parts, and measures how far the parts reach.
 * buildPreview instead keeps every component, shifted by an origin, for the house-placement
 * preview.
 */
#include "data/multi.h"

#include <algorithm>
#include <cstdlib>

#include "common/bytes.h"
#include "common/types.h"

namespace ks {

std::vector<MultiComponent> parseMulti(std::span<const uint8_t> record) {
    std::vector<MultiComponent> out;
    size_t count = record.size() / kMultiComponentSize;
    out.reserve(count);
    ByteReader r(record);
    for (size_t i = 0; i < count; ++i) {
        MultiComponent c;
        c.graphic = r.u16le();
        c.dx = r.i16le();
        c.dy = r.i16le();
        c.dz = r.i16le();
        c.flags = r.u32le();
        out.push_back(c);
    }
    return out;
}

namespace {
// Distance along one axis of the main world, the short way round.
int wrappedDistance(int d, int size) {
    // Folds the distance into one world size and takes the shorter way: d = -3 gives 3, and d =
    // size - 2 gives 2.
    d = std::abs(d) % size;
    return std::min(d, size - d);
}
}  // namespace

MultiLayout buildMultiLayout(std::span<const MultiComponent> components) {
    MultiLayout m;
    if (components.empty()) return m;
    m.present = true;
    m.itemGraphic = components[0].graphic;
    // Starts at index 1: the first component only supplies itemGraphic and is never a part,
    // whatever its flags; later components count only when flags is exactly 1.
    for (size_t i = 1; i < components.size(); ++i) {
        const MultiComponent& c = components[i];
        if (c.flags != 1) continue;
        m.parts.push_back(c);
        // range is the largest wrapped |dx| or |dy| over the parts, e.g. a part at (-3, 5) gives
        // 5; it stays 0 when there are no parts.
        m.range = std::max({m.range, wrappedDistance(c.dx, kMainWorldWidth), wrappedDistance(c.dy, kMainWorldHeight)});
    }
    return m;
}

std::vector<PreviewComponent> buildPreview(std::span<const MultiComponent> components, int xo, int yo, int zo) {
    std::vector<PreviewComponent> out;
    out.reserve(components.size());
    for (const MultiComponent& c : components)
        out.push_back({static_cast<int16_t>(c.dx - xo), static_cast<int16_t>(c.dy - yo), static_cast<int16_t>(c.dz - zo),
                       c.graphic});
    return out;
}

std::vector<MultiComponent> MultiReader::components(uint32_t n) const {
    DataRecord r = store_.variableRecord(MultiIdx, Multi, n);
    return r.present() ? parseMulti(r.bytes()) : std::vector<MultiComponent>{};
}

int32_t MultiReader::stamp(uint32_t n) const {
    IndexRecord rec;
    // The stamp is the index record's extra field; 0 when the index has no record for n.
    return store_.indexRecord(MultiIdx, n, rec) ? rec.extra : 0;
}

SkillRecord parseSkill(std::span<const uint8_t> record) {
    SkillRecord s;
    // An empty record is absent. The first byte is the usable flag; at most 79 of the following
    // bytes form the name, cut short at a NUL.
    if (record.empty()) return s;
    s.present = true;
    s.usable = record[0] != 0;
    size_t n = std::min(record.size() - 1, kMaxSkillNameChars);
    const char* text = reinterpret_cast<const char*>(record.data() + 1);
    // A stray NUL ends the name.
    size_t len = 0;
    while (len < n && text[len] != 0) ++len;
    s.name.assign(text, len);
    return s;
}

void SkillTable::loadSkills(DataStore& store) {
    for (uint32_t i = 0; i < kSkillCount; ++i) {
        DataRecord r = store.variableRecord(SkillsIdx, Skills, i);
        skills_[i] = r.present() ? parseSkill(r.bytes()) : SkillRecord{};
    }
}

}  // namespace ks
