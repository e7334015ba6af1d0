#pragma once
// The cells of the 64 x 64 window that can show on screen, in drawing order:
// back to front along the diagonals, left to right within one.

#include <cstdint>
#include <span>

namespace ks::render {

constexpr int kWindowCells = 64;

struct CellOffset {
    int8_t dx = 0, dy = 0;  // from the window's corner cell
};

// 1857 offsets with |dx - dy| <= 23 and 25 <= dx + dy <= 103, by ascending
// dx + dy, then ascending dx.
std::span<const CellOffset> visibleCells();

}  // namespace ks::render
