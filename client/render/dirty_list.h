#pragma once
// The rectangles of the screen to redraw this frame. The screen is shown from
// a ring buffer, so every stored rectangle lies in one unbroken piece of it:
// one that spans the ring's wrap point is split there.

#include <cstdint>
#include <vector>

#include "common/types.h"

namespace ks::render {

class DirtyList {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr uint32_t kPixels = uint32_t(kWidth) * kHeight;

    // Screen pixel index at which the buffer wraps (buffer index 0), or
    // kPixels when the ring start is 0 and nothing wraps.
    static uint32_t wrapIndex(uint32_t ringStart) { return ringStart == 0 ? kPixels : kPixels - ringStart; }
    // Appends r clipped to the screen and split at the wrap point; empty parts are dropped.
    static void splitAtWrap(ClipRect r, uint32_t ringStart, std::vector<ClipRect>& out);
    // Whether every pixel of r lies after the wrap point.
    static bool afterWrap(const ClipRect& r, uint32_t ringStart) {
        return uint32_t(r.top) * kWidth + uint32_t(r.left) >= wrapIndex(ringStart);
    }

    void add(const ClipRect& r, uint32_t ringStart) { splitAtWrap(r, ringStart, rects_); }
    // The picture moved by (dx, dy) and the ring now starts at newStart:
    // pending rectangles move along, are clipped and split again.
    void move(int dx, int dy, uint32_t newStart);
    void clear() { rects_.clear(); }
    bool empty() const { return rects_.empty(); }
    const std::vector<ClipRect>& rects() const { return rects_; }

private:
    std::vector<ClipRect> rects_;
};

}  // namespace ks::render
