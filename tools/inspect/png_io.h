#pragma once
// 5-5-5 pixels to and from PNG files; pixel 0 is written fully transparent.

#include <cstdint>
#include <string>
#include <vector>

#include "common/types.h"

namespace ks::inspect {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;  // 5-5-5, 0 transparent
    Image() = default;
    Image(int w, int h, Pixel fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    Pixel& at(int x, int y) { return pixels[size_t(y) * width + x]; }
};

bool writePng(const std::string& path, const Image& image);
// Reads an RGBA PNG back into 5-5-5 (transparent pixels become 0).
bool readPng(const std::string& path, Image& image);

}  // namespace ks::inspect
