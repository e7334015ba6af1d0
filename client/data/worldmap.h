#pragma once
// "worldmap.rle": a one-bit picture of the main world, run-length coded.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ks {

class WorldMapImage {
public:
    // Pictures larger than this many pixels are refused.
    static constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

    // Decodes a file image; false (and an empty picture) when the header is
    // missing or the picture too large. Runs missing at the end stay unmarked.
    bool decode(std::span<const uint8_t> file);
    bool load(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    bool marked(int x, int y) const;
    // The pixel of map cell (x, y) of the 5120 x 4096 main world.
    bool markedCell(int cellX, int cellY) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> bits_;
};

}  // namespace ks
