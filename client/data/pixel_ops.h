#pragma once
// What happens to each pixel as a decoder writes it: copy, transparent copy,
// hue, partial hue, blends and shadow, read forwards or (mirrored) backwards.
// Every colour is worked on as 5-5-5; with use565 the destination holds 5-6-5,
// so a pixel read from it is narrowed first and every stored pixel widened.

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Pixels read in place from a data record, which may start at any byte (a
// disk-cache block lies at any offset). Every read is a memcpy, which compiles
// to one plain load; a pointer to a less aligned pixel type would not do, as
// deducing a type (auto, templates) silently drops the lowered alignment.
class UnalignedPixels {
public:
    UnalignedPixels() = default;
    explicit UnalignedPixels(const uint8_t* bytes) : bytes_(bytes) {}
    // Pixels already in memory of their own (decoded rows, colour tables).
    UnalignedPixels(const Pixel* pixels) : bytes_(reinterpret_cast<const uint8_t*>(pixels)) {}

    Pixel operator[](ptrdiff_t i) const {
        Pixel p;
        std::memcpy(&p, bytes_ + 2 * i, sizeof p);
        return p;
    }
    UnalignedPixels operator+(ptrdiff_t n) const { return UnalignedPixels(bytes_ + 2 * n); }
    const uint8_t* bytes() const { return bytes_; }

private:
    const uint8_t* bytes_ = nullptr;
};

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
void writePixels(const PixelWriter& w, Pixel* dst, UnalignedPixels src, int count);
void writePixelsReversed(const PixelWriter& w, Pixel* dst, UnalignedPixels src, int count);

}  // namespace ks
