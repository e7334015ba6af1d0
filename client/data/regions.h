#pragma once
// "regions.kdt": the region table the client keeps for the version exchange
// and writes back when the server replaces a record.

#include <array>
#include <map>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

struct RegionRecord {
    std::array<char, 40> name{};
    uint16_t x = 0, y = 0, width = 0, height = 0;
    int16_t lowestZ = 0, highestZ = 0;
    std::array<char, 40> secondName{};
    // Stored and written back unchanged.
    uint16_t value1 = 0, value2 = 0, value3 = 0;
    uint8_t value4 = 0;
    uint16_t value5 = 0;

    std::string_view nameView() const;
    std::string_view secondNameView() const;
    void setName(std::string_view s);
};

constexpr uint32_t kRegionSlots = 8192;
constexpr uint16_t kRegionHeaderOld = 64206;
constexpr uint16_t kRegionHeaderNew = 64207;
constexpr size_t kRegionRecordPlain = 58;
constexpr size_t kRegionRecordOld = 105;
constexpr size_t kRegionRecordNew = 107;
// The largest file the table can come from: a header and 8192 records.
constexpr size_t kMaxRegionFileBytes = 2 + kRegionSlots * kRegionRecordNew;

class RegionTable {
public:
    RegionTable() { clear(); }
    void clear();

    // Empties the table and reads the file in whichever layout it has. A
    // missing file gives the diagnostic text and an empty table.
    bool loadRegions(const std::string& path, std::string* diagnostic = nullptr);
    // Reads a whole file image (the parse behind loadRegions).
    void parse(std::span<const uint8_t> file);

    const RegionRecord* slot(uint32_t i) const;
    // The slot's version stamp, -1 for an empty slot.
    int32_t stamp(uint32_t i) const;
    size_t count() const { return slots_.size(); }

    // The server's record for a slot: outside 0 to 8191 ignored (false); an
    // empty first name empties the slot. Then the file is rewritten.
    bool replaceRegion(const std::string& path, uint32_t slot, const RegionRecord& record, int32_t stamp,
                       std::string* diagnostic = nullptr);
    // Writes the header 64207 and every occupied slot in ascending order in
    // the 107-byte layout, through the atomic writer (a failure leaves the old
    // file as it was and nothing beside it).
    bool saveRegions(const std::string& path, std::string* diagnostic = nullptr) const;
    std::vector<uint8_t> serialize() const;

private:
    struct Entry {
        RegionRecord record;
        int32_t stamp = -1;
    };
    std::map<uint32_t, Entry> slots_;  // occupied slots only, in ascending order
};

}  // namespace ks
