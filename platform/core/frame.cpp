/*
 * Copies screen pixels between a ring buffer, the client frame and caller buffers, optionally
 * widening each pixel to 565. copyRing unrolls the ring from any offset into an output of any
 * pitch; writeFrameRect and readFrameRect clip the rectangle to the client area and offset the
 * caller's pixels by the part cut away.
 */
#include "platform/frame.h"

#include <algorithm>
#include <cstring>

#include "platform/window.h"

namespace plat {

void widenPixels(const uint16_t* in, uint16_t* out, size_t count) {
    size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        uint32_t pair;
        std::memcpy(&pair, in + i, 4);
        // Two pixels per step: each one's low five bits stay and the ten above move up one bit,
        // leaving a zero between; e.g. 0x7FFF becomes 0xFFDF.
        pair = (pair & 0x001F001Fu) | ((pair & 0x7FE07FE0u) << 1);
        std::memcpy(out + i, &pair, 4);
    }
    // An odd count leaves one last pixel for the single-pixel conversion.
    if (i < count) out[i] = widenTo565(in[i]);
}

namespace {
void copyPixels(const uint16_t* in, uint16_t* out, size_t count, bool widen) {
    if (widen) widenPixels(in, out, count);
    else std::memcpy(out, in, count * 2);
}
}  // namespace

void copyRing(const uint16_t* ring, uint32_t start, uint16_t* out, int outPitch, bool widen) {
    const uint32_t n = kScreenPixels;
    start %= n;
    if (outPitch == kClientWidth) {
        // Buffer pixels start .. end first, then 0 .. start - 1.
        copyPixels(ring + start, out, n - start, widen);
        copyPixels(ring, out + (n - start), start, widen);
        return;
    }
    // Other pitches go row by row; a row may cross the end of the ring and continue from its
    // start.
    for (int y = 0; y < kClientHeight; ++y) {
        uint32_t first = (start + static_cast<uint32_t>(y) * kClientWidth) % n;
        uint32_t before = std::min<uint32_t>(kClientWidth, n - first);  // pixels before the wrap point
        uint16_t* row = out + static_cast<size_t>(y) * outPitch;
        copyPixels(ring + first, row, before, widen);
        copyPixels(ring, row + before, kClientWidth - before, widen);
    }
}

FrameRect clipToFrame(const FrameRect& r, int& skipX, int& skipY) {
    // Sums are taken in 64 bits so that x plus width cannot overflow int.
    int64_t left = std::max<int64_t>(r.x, 0), top = std::max<int64_t>(r.y, 0);
    int64_t right = std::min<int64_t>(int64_t(r.x) + std::max(r.width, 0), kClientWidth);
    int64_t bottom = std::min<int64_t>(int64_t(r.y) + std::max(r.height, 0), kClientHeight);
    // Empty, negative-size or fully outside rectangles give a zero-size result, so callers copy no
    // rows.
    if (right <= left || bottom <= top) {
        skipX = skipY = 0;
        return {};
    }
    skipX = static_cast<int>(left - r.x);
    skipY = static_cast<int>(top - r.y);
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

void writeFrameRect(uint16_t* frame, const FrameRect& r, const uint16_t* pixels, int pitch) {
    int sx = 0, sy = 0;
    FrameRect c = clipToFrame(r, sx, sy);
    for (int row = 0; row < c.height; ++row)
        std::memcpy(frame + static_cast<size_t>(c.y + row) * kClientWidth + c.x,
                    pixels + static_cast<size_t>(sy + row) * pitch + sx, static_cast<size_t>(c.width) * 2);
}

void readFrameRect(const uint16_t* frame, const FrameRect& r, uint16_t* pixels, int pitch) {
    int sx = 0, sy = 0;
    FrameRect c = clipToFrame(r, sx, sy);
    for (int row = 0; row < c.height; ++row) {
        uint16_t* out = pixels + static_cast<size_t>(sy + row) * pitch + sx;
        if (frame) std::memcpy(out, frame + static_cast<size_t>(c.y + row) * kClientWidth + c.x, static_cast<size_t>(c.width) * 2);
        else std::fill(out, out + c.width, uint16_t{0});
    }
}

}  // namespace plat
