#pragma once
// Painting in floating point for the pictures that are no game data (the
// installer's backdrop and icons): colours, a canvas with coverage, smooth
// noise, and writing the canvas as an 8-bit PNG.

#include <cstdint>
#include <vector>

#include "worldbuilder/util.h"

namespace ks::wb::paint {

struct Rgb {
    float r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }
constexpr Rgb rgb8(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f}; }

inline float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
inline float smoothstep(float a, float b, float x) {
    float t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// A picture of red, green, blue and coverage per pixel, each 0..1.
struct Canvas {
    int w = 0, h = 0;
    std::vector<float> px;
    Canvas(int width, int height) : w(width), h(height), px(size_t(width) * height * 4, 0.f) {}
    float* at(int x, int y) { return &px[(size_t(y) * w + x) * 4]; }
    void put(int x, int y, Rgb c, float a = 1) {
        float* p = at(x, y);
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = a;
    }
    // Paints c over the pixel with coverage a.
    void over(int x, int y, Rgb c, float a);
};

float hash01(uint32_t x);  // 0..1
// Smooth value noise along one axis, 0..1; its sum over octaves; sharp crests for mountains.
float noise(float x, uint32_t seed);
float fbm(float x, uint32_t seed, int octaves = 5);
float ridged(float x, uint32_t seed);

// The canvas as PNG, with or without its coverage; empty when it cannot be encoded.
Bytes encodePng(const Canvas& c, bool alpha);

}  // namespace ks::wb::paint
