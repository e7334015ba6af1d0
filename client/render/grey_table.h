#pragma once
// The grey of every 5-5-5 colour, used to draw the world without colour.

#include <cstdint>
#include <vector>

namespace ks {

class GreyTable {
public:
    static constexpr uint32_t kEntries = 0x8000;

    GreyTable();

    // Bit 15 is not part of a 5-5-5 colour and is ignored.
    uint16_t operator[](uint16_t colour) const { return entries_[colour & 0x7FFF]; }
    // All kEntries entries, for the grey pixel operation.
    const uint16_t* data() const { return entries_.data(); }

private:
    std::vector<uint16_t> entries_;
};

}  // namespace ks
