#pragma once
// A small canvas the fuzz targets draw into at positions taken from the input.

#include <cstdint>
#include <vector>

#include "data/surface.h"

namespace ks::fuzz {

struct Canvas {
    static constexpr int kWidth = 96, kHeight = 64;
    std::vector<Pixel> pixels = std::vector<Pixel>(kWidth * kHeight, 0x1234);
    Surface surface() { return Surface::of(pixels.data(), kWidth, kHeight); }
};

// Positions and a clip from the first bytes, so that every edge gets cut.
struct Placement {
    int x = 0, y = 0;
    ClipRect clip{0, 0, Canvas::kWidth, Canvas::kHeight};
    static Placement from(const uint8_t*& data, size_t& size) {
        Placement p;
        if (size >= 4) {
            p.x = static_cast<int8_t>(data[0]);
            p.y = static_cast<int8_t>(data[1]);
            p.clip = ClipRect{data[2] % 40 - 8, data[3] % 30 - 8, Canvas::kWidth - data[2] % 40 + 8,
                              Canvas::kHeight - data[3] % 30 + 8};
            data += 4;
            size -= 4;
        }
        return p;
    }
};

}  // namespace ks::fuzz
