/*
 * Builds the visible-cell table on the first call and hands out a span over it after that.
 */
#include "render/visible_cells.h"

#include <vector>

namespace ks::render {

namespace {
std::vector<CellOffset> build() {
    std::vector<CellOffset> cells;
    for (int sum = 25; sum <= 103; ++sum)
        for (int dx = 0; dx < kWindowCells; ++dx) {
            int dy = sum - dx;
            // Worked: at sum 25, dx 0 gives dy 25 and dx - dy = -25, so it is skipped; dx 1 gives
            // dy 24 and -23, so it is kept.
            if (dy < 0 || dy >= kWindowCells || dx - dy < -23 || dx - dy > 23) continue;
            cells.push_back({int8_t(dx), int8_t(dy)});
        }
    return cells;
}
}  // namespace

std::span<const CellOffset> visibleCells() {
    static const std::vector<CellOffset> cells = build();
    return cells;
}

}  // namespace ks::render
