/*
 * Blends colours onto a float RGBA Canvas, makes smooth one-dimensional noise from an integer
 * hash, and encodes a Canvas as PNG bytes. noise interpolates hashed values at whole-number
 * points, and fbm and ridged add scaled octaves of it, divided by the summed weights. encodePng
 * quantises each pixel to 8 bits with a small hashed dither before handing the bytes to libpng.
 */
#include "worldbuilder/paint.h"

#include <png.h>

#include <cmath>

namespace ks::wb::paint {

// Uses straight, not premultiplied, colour: over an empty pixel the result is c at coverage a;
// with a = 0.5 over full coverage, out = 1 and each channel is the average of c and the old
// colour.
void Canvas::over(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
    float* p = at(x, y);
    float out = a + p[3] * (1 - a);
    if (out <= 0) return;
    for (int i = 0; i < 3; ++i) p[i] = ((&c.r)[i] * a + p[i] * p[3] * (1 - a)) / out;
    p[3] = out;
}

namespace {

uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    return x ^ (x >> 16);
}

}  // namespace

// Keeps the top 24 bits and divides by 2^24, so the result lies in [0, 1).
float hash01(uint32_t x) { return float(hash(x) >> 8) / float(1u << 24); }

float noise(float x, uint32_t seed) {
    float f = std::floor(x);
    // Smoothstep weight: at x = 2.25, t = 0.25 and s = 0.15625, so point 2 dominates.
    float t = x - f, s = t * t * (3 - 2 * t);
    int32_t i = int32_t(f);
    return hash01(uint32_t(i) * 2654435761u ^ seed) * (1 - s) + hash01(uint32_t(i + 1) * 2654435761u ^ seed) * s;
}

float fbm(float x, uint32_t seed, int octaves) {
    // Each octave raises the frequency, halves the weight and shifts the seed; dividing by the
    // weights' sum keeps 0..1.
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o, x *= 2.03f, amp *= 0.5f) {
        sum += amp * noise(x, seed + uint32_t(o) * 977u);
        norm += amp;
    }
    return sum / norm;
}

float ridged(float x, uint32_t seed) {
    float sum = 0, amp = 0.55f, norm = 0;
    for (int o = 0; o < 5; ++o, x *= 2.1f, amp *= 0.48f) {
        // Folds each sample so 0.5 maps to 1 and both ends to 0; squaring narrows the peaks into
        // crests.
        float n = 1 - std::fabs(2 * noise(x, seed + uint32_t(o) * 131u) - 1);
        sum += amp * n * n;
        norm += amp;
    }
    return sum / norm;
}

Bytes encodePng(const Canvas& c, bool alpha) {
    std::vector<uint8_t> bytes(size_t(c.w) * c.h * (alpha ? 4 : 3));
    uint8_t* out = bytes.data();
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float* p = &c.px[(size_t(y) * c.w + x) * 4];
            // A little noise below one step of 8 bits keeps gradients free of bands.
            float dither = (hash01(uint32_t(y * 7919 + x) * 31u) - 0.5f) / 255.f;
            for (int i = 0; i < 3; ++i) *out++ = uint8_t(std::lround(clamp01(p[i] + dither) * 255));
            if (alpha) *out++ = uint8_t(std::lround(clamp01(p[3]) * 255));
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(c.w);
    image.height = png_uint_32(c.h);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // A null buffer asks only for the encoded size, and the second call writes into a buffer of
    // that size; stride 0 means tightly packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bytes.data(), 0, nullptr)) return {};
    Bytes png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, bytes.data(), 0, nullptr)) return {};
    png.resize(size);
    return png;
}

}  // namespace ks::wb::paint
