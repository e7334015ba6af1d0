#pragma once
// What happens to each pixel as a decoder writes it: copy, transparent copy,
// hue, partial hue, blends and shadow, read forwards or (mirrored) backwards.
// Every colour is worked on as 5-5-5; with use565 the destination holds 5-6-5,
// so a pixel read from it is narrowed first and every stored pixel widened.

#include <cstdint>

#include "common/types.h"

namespace ks {

enum class PixelOp : uint8_t {
    Copy,
    TransparentCopy,
    Hue,
    PartialHue,
    Blend,       // three quarters source, one quarter destination
    FaintBlend,  // one quarter source, three quarters destination
    HueBlend,
    PartialHueBlend,
    TransparentBlend,
    TransparentFaintBlend,
    TransparentHue,
    TransparentPartialHue,
    TransparentHueBlend,
    TransparentPartialHueBlend,
    Shadow,  // destination at half brightness where the source is not 0
    Grey,    // the source's grey, from the grey table (a plain copy without one)
};

// Pixels read straight from a data record, which may lie at any address.
typedef uint16_t UnalignedPixel __attribute__((aligned(1), may_alias));

// The 32 shades of one hue entry, darkest first.
using HueShades = const uint16_t*;

struct PixelWriter {
    PixelOp op = PixelOp::TransparentCopy;
    HueShades hue = nullptr;  // current hue; hue operations copy when null
    bool use565 = false;
    const uint16_t* grey = nullptr;  // 0x8000 entries, indexed by a 5-5-5 colour
};

// The hued pixel: the source's red channel (0 to 31) selects the shade. Only
// the five red bits are used, so a pixel with bit 15 set stays in the entry.
inline Pixel shade(HueShades hue, Pixel p) { return hue[(p >> 10) & 31]; }
// The shade for grey pixels, anything else unchanged.
inline Pixel partialShade(HueShades hue, Pixel p) { return (p >> 5) == (p & 0x3FF) ? shade(hue, p) : p; }

inline Pixel blend(Pixel s, Pixel d) {
    return static_cast<Pixel>((((s & 0x7BDE) + (((s & 0x739C) + (d & 0x739C)) >> 1)) >> 1) | 1);
}
inline Pixel shadowOf(Pixel d) { return static_cast<Pixel>(((d & 0x7BDE) >> 1) | 1); }

// Writes count pixels to dst[0..count). Forwards reads src[0..count);
// reversed (mirrored) reads src[count - 1] down to src[0].
void writePixels(const PixelWriter& w, Pixel* dst, const UnalignedPixel* src, int count);
void writePixelsReversed(const PixelWriter& w, Pixel* dst, const UnalignedPixel* src, int count);

}  // namespace ks
