#pragma once
// Off-screen 16-bit bitmaps: the cursor's buffers and, later, window bitmaps.
// Every one is made by makeDib, in the screen buffer's pixel format.

#include <vector>

#include "common/types.h"
#include "data/surface.h"

namespace ks {

struct Dib {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;  // row-major, width pixels a row

    bool empty() const { return pixels.empty(); }
    Pixel* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const Pixel* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
    Surface surface() { return Surface::of(pixels.data(), width, height); }
};

// The largest side a bitmap may have.
constexpr int kLargestDibSide = 4096;

// A cleared width x height bitmap; empty when a side is not positive or
// larger than kLargestDibSide.
Dib makeDib(int width, int height);

}  // namespace ks
