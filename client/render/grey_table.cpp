#include "render/grey_table.h"

namespace ks {

GreyTable::GreyTable() : entries_(kEntries, 0) {
    // Entry 0 stays 0: black is also the transparent colour and must stay so.
    for (uint32_t c = 1; c < kEntries; ++c) {
        uint32_t r = c >> 10, g = (c >> 5) & 31, b = c & 31;
        uint32_t level = ((r * 536 + g * 104 + b * 160) / 100) >> 3;
        entries_[c] = static_cast<uint16_t>(level << 10 | level << 5 | level);
    }
}

}  // namespace ks
