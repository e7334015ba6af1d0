#pragma once
// 5-5-5 colour constants and conversions shared by every decoder.

#include <cstdint>

#include "common/types.h"
#include "platform/frame.h"

namespace ks {

constexpr int kRedShift = 10;
constexpr int kGreenShift = 5;
constexpr Pixel kHalfMask = 0x7BDE;     // each channel's lowest bit cleared
constexpr Pixel kQuarterMask = 0x739C;  // each channel's two lowest bits cleared
constexpr Pixel kHalfShiftedMask = 0x3DEF;
constexpr Pixel kRedBlueMask = 0x781F;

constexpr Pixel rgbTo555(int r, int g, int b) {
    return static_cast<Pixel>(((r / 8) << 10) | ((g / 8) << 5) | ((b & 0xFF) >> 3));
}
// From a packed 0x00BBGGRR colour.
constexpr Pixel rgbTo555(uint32_t bgr) {
    return rgbTo555(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}
// To a packed 0x00BBGGRR colour.
constexpr uint32_t colour555ToRgb(Pixel c) {
    uint32_t r = ((c >> 10) & 31u) << 3, g = ((c >> 5) & 31u) << 3, b = (c & 31u) << 3;
    return (b << 16) | (g << 8) | r;
}
// 5-5-5 to the 5-6-5 of a use565 screen buffer (green gains a zero low bit).
constexpr Pixel widen565(Pixel p) { return plat::widenTo565(p); }
// 5-6-5 back to 5-5-5 (green loses its low bit).
constexpr Pixel narrow565(Pixel p) { return static_cast<Pixel>((p & 0x1F) | ((p >> 1) & 0x7FE0)); }

// Red, green and blue equal: (p >> 5) and (p & 0x3FF) match exactly then.
constexpr bool isGrey(Pixel p) { return (p >> 5) == (p & 0x3FF); }

}  // namespace ks
