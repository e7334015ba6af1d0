#pragma once
// The screen direction (0 up, clockwise in eight steps) of the point (dx, dy)
// seen from the centre of the world view: the walking direction toward the
// pointer and the cursor's arrow share it. 64-bit, so no pointer position
// can overflow it.

#include <cstdint>

namespace ks {

constexpr int screenDirection(int64_t dx, int64_t dy) {
    if (dx <= 0) {
        if (-2 * dx < dy) return 4;
        if (-dx < 2 * dy) return 5;
        if (dx < 2 * dy) return 6;
        if (2 * dx < dy) return 7;
        return 0;
    }
    if (dy < -2 * dx) return 0;
    if (2 * dy < -dx) return 1;
    if (2 * dy < dx) return 2;
    if (dy < 2 * dx) return 3;
    return 4;
}

}  // namespace ks
