#pragma once
// A non-owning view of 16-bit pixels that decoders draw into: the screen
// buffer (or one unbroken piece of its ring), an off-screen bitmap, a test
// buffer. Writes are limited to the clip rectangle intersected with the
// surface's own width and height.

#include <algorithm>
#include <cstddef>

#include "common/types.h"

namespace ks {

struct Surface {
    Pixel* pixels = nullptr;  // pixel (0, 0)
    int width = 0;
    int height = 0;
    int pitch = 0;  // pixels from one row to the next
    ClipRect clip{0, 0, 0, 0};

    // A surface over a whole buffer, clipped to its size.
    static Surface of(Pixel* pixels, int width, int height, int pitch = 0) {
        return Surface{pixels, width, height, pitch ? pitch : width, ClipRect{0, 0, width, height}};
    }
    Pixel* row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * pitch; }
    // The surface clip intersected with the surface's extent.
    ClipRect bounds() const { return intersect(clip, ClipRect{0, 0, width, height}); }
    // bounds() further cut by another rectangle.
    ClipRect bounds(const ClipRect& other) const { return intersect(bounds(), other); }

    static ClipRect intersect(const ClipRect& a, const ClipRect& b) {
        return ClipRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                        std::min(a.bottom, b.bottom)};
    }
};

// A horizontal interval of a row, right exclusive.
struct Span {
    int left = 0;
    int right = 0;
};

}  // namespace ks
