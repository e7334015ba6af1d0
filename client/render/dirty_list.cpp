/*
 * Clips dirty rectangles to the 640 x 480 screen, cuts those that span the ring's wrap point, and
 * refiles them when the picture scrolls.
 */
#include "render/dirty_list.h"

#include <algorithm>

namespace ks::render {

void DirtyList::splitAtWrap(ClipRect r, uint32_t ringStart, std::vector<ClipRect>& out) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, kWidth);
    r.bottom = std::min(r.bottom, kHeight);
    if (r.empty()) return;
    uint32_t wrap = wrapIndex(ringStart);
    int wy = int(wrap / kWidth), wx = int(wrap % kWidth);
    auto push = [&](ClipRect part) {
        if (!part.empty()) out.push_back(part);
    };
    uint32_t first = uint32_t(r.top) * kWidth + uint32_t(r.left);
    uint32_t last = uint32_t(r.bottom - 1) * kWidth + uint32_t(r.right - 1);
    // first and last are the rectangle's lowest and highest screen indices; with ring start 0 the
    // wrap is kPixels, so nothing is ever cut.
    if (last < wrap || first >= wrap) {
        push(r);  // wholly before or wholly after the wrap point
        return;
    }
    // Rows before the wrap row, the wrap row's two halves, the rows after.
    push({r.left, r.top, r.right, std::min(r.bottom, wy)});
    if (r.top <= wy && r.bottom > wy) {
        push({r.left, wy, std::min(r.right, wx), wy + 1});
        push({std::max(r.left, wx), wy, r.right, wy + 1});
    }
    push({r.left, std::max(r.top, wy + 1), r.right, r.bottom});
}

void DirtyList::move(int dx, int dy, uint32_t newStart) {
    std::vector<ClipRect> old;
    // splitAtWrap appends to rects_, so the old list is moved out before it is walked.
    old.swap(rects_);
    for (ClipRect r : old) {
        r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
        splitAtWrap(r, newStart, rects_);
    }
}

}  // namespace ks::render
