/*
 * Total length in bytes of each message id, sixteen ids per row starting at the id in the row's
 * comment. The last row holds 0x90 to 0x9D, which gives the 158 entries. An entry equal to V
 * carries only the variable-length flag, so that message's length comes from its own header.
 */
#include "net/message_table.h"

namespace ks {

namespace {
constexpr uint16_t V = kVariableLength;
}

// clang-format off
const std::array<uint16_t, kMessageIdCount> kMessageLengths = {
    // 0x00
    98, 5, 3, V, 2, 5, 5, 7, 14, 5, 11, 266, V, 3, V, 61,
    // 0x10
    215, V, V, 10, 6, 9, 1, V, V, V, 19, 37, V, 5, 4, 8,
    // 0x20
    19, 8, 2, 26, 7, 20, 5, 2, 5, 1, 5, 2, 2, 17, 15, 10,
    // 0x30
    5, 1, 2, 2, 10, 653, V, 8, 7, 9, V, V, V, 2, 37, V,
    // 0x40
    201, V, V, 553, 713, 5, V, 11, 73, 93, 5, 9, V, V, 6, 2,
    // 0x50
    V, V, V, 2, 12, 1, 11, 110, 106, V, V, 4, 2, 73, V, 49,
    // 0x60
    5, 9, 15, 13, 1, 4, V, 21, V, V, 3, 9, 18, 3, 14, V,
    // 0x70
    28, V, 5, 2, V, 35, 16, 16, V, 9, V, 2, V, 13, 2, V,
    // 0x80
    62, V, 2, 39, 69, 2, V, V, 66, 109, V, V, 11, V, V, V,
    // 0x90
    19, 2, V, 98, V, 9, V, 2, V, 26, V, 2, 53, 51,
};
// clang-format on

}  // namespace ks
