#pragma once
// Moving 640 x 480 frames of 16-bit pixels: undoing the screen buffer's ring,
// widening 5-5-5 to 5-6-5, and rectangles of the frame a window shows.

#include <cstddef>
#include <cstdint>

namespace plat {

// 5-5-5 to 5-6-5: green gains a zero low bit.
constexpr uint16_t widenTo565(uint16_t p) { return static_cast<uint16_t>((p & 0x1F) | ((p & 0x7FE0) << 1)); }

// Widens count pixels, two at a time.
void widenPixels(const uint16_t* in, uint16_t* out, size_t count);

// Writes a ring-addressed frame in screen order: screen pixel i is
// ring[(i + start) % 307200]. Rows of the output are outPitch pixels apart;
// with widen every pixel is widened to 5-6-5 on the way.
void copyRing(const uint16_t* ring, uint32_t start, uint16_t* out, int outPitch, bool widen);

// A rectangle of the 640 x 480 frame; parts outside the frame are left out.
struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
};
// The part of r inside the frame (empty when none), and where it starts in r.
FrameRect clipToFrame(const FrameRect& r, int& skipX, int& skipY);
// Copies a bitmap (pitch pixels a row) into the frame at r, or the frame at r
// into the bitmap (a null frame reads as black); pixels outside the frame are
// skipped.
void writeFrameRect(uint16_t* frame, const FrameRect& r, const uint16_t* pixels, int pitch);
void readFrameRect(const uint16_t* frame, const FrameRect& r, uint16_t* pixels, int pitch);

}  // namespace plat
