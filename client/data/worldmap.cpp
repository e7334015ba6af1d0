/*
 * Decodes a one-bit run-length picture into a packed bit array and answers whether a pixel, or the
 * pixel under a main-world cell, is marked. The file starts with little-endian 32-bit width and
 * height. Each following byte is one run whose low 7 bits give its length and whose high bit marks
 * it. Pixels are numbered row by row, and pixel k is bit k & 7 of byte k >> 3.
 */
#include "data/worldmap.h"

#include "common/bytes.h"
#include "common/types.h"
#include "platform/mapped_file.h"

namespace ks {

bool WorldMapImage::decode(std::span<const uint8_t> file) {
    width_ = height_ = 0;
    bits_.clear();
    ByteReader r(file);
    uint32_t w = r.u32le(), h = r.u32le();
    // Both dimensions must be nonzero and the pixel count within kMaxPixels. Otherwise the picture
    // stays empty.
    if (!r.ok() || w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF || uint64_t(w) * h > kMaxPixels) return false;
    uint64_t total = uint64_t(w) * h;
    // Rounds up to whole bytes: a 10 x 10 picture needs 13 bytes.
    bits_.assign(static_cast<size_t>((total + 7) / 8), 0);
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    uint64_t at = 0;
    // Runs start right after the 8-byte header. A run that would pass the last pixel is cut short,
    // and unmarked runs only advance the position.
    for (size_t i = 8; i < file.size() && at < total; ++i) {
        uint8_t b = file[i];
        uint64_t n = b & 0x7F;
        if (n > total - at) n = total - at;
        if (b & 0x80)
            for (uint64_t k = at; k < at + n; ++k) bits_[k >> 3] |= static_cast<uint8_t>(1u << (k & 7));
        at += n;
    }
    return true;
}

bool WorldMapImage::load(const std::string& path) {
    plat::MappedFile f;
    if (!f.open(path)) {
        decode({});
        return false;
    }
    return decode(f.bytes());
}

bool WorldMapImage::marked(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    // Pixel index in row order, matching the order the runs are decoded in.
    uint64_t k = uint64_t(y) * width_ + x;
    return (bits_[k >> 3] >> (k & 7)) & 1;
}

bool WorldMapImage::markedCell(int cellX, int cellY) const {
    if (cellX < 0 || cellY < 0 || cellX >= kMainWorldWidth || cellY >= kMainWorldHeight) return false;
    // Scales the cell to the picture in 64 bits. With a width of 1280, cell x 5119 gives 5119 *
    // 1280 / 5120 = 1279.
    return marked(static_cast<int>(int64_t(cellX) * width_ / kMainWorldWidth),
                  static_cast<int>(int64_t(cellY) * height_ / kMainWorldHeight));
}

}  // namespace ks
