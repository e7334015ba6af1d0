#include <gtest/gtest.h>

#include "render/grey_table.h"

namespace ks {
namespace {

TEST(GreyTable, Levels) {
    GreyTable grey;
    struct Case {
        uint16_t colour, grey;
    };
    for (auto [colour, expected] : {
             Case{0x0000, 0x0000},  // black stays black (transparent)
             Case{0x7C00, 0x5294},  // red: (31 * 536 / 100) >> 3 = 20
             Case{0x03E0, 0x1084},  // green: (31 * 104 / 100) >> 3 = 4
             Case{0x001F, 0x18C6},  // blue: (31 * 160 / 100) >> 3 = 6
             Case{0x7FFF, 0x7FFF},  // white: (31 * 800 / 100) >> 3 = 31
             Case{0x0001, 0x0000},  // the faintest blue rounds down to black
             Case{0xFC00, 0x5294},  // bit 15 is ignored, not read past the table
             Case{0xFFFF, 0x7FFF},
         }) {
        EXPECT_EQ(grey[colour], expected) << std::hex << colour;
    }
}

}  // namespace
}  // namespace ks
