/*
 * Converts between Image's 5-5-5 pixels and 8-bit RGBA PNG files through libpng's simplified API;
 * writing goes to a .tmp file that is then renamed over the target, so the target is only replaced
 * once the whole file is written.
 */
#include "png_io.h"

#include <png.h>

#include <cstdio>

namespace ks::inspect {

bool writePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = static_cast<png_uint_32>(image.width);
    out.height = static_cast<png_uint_32>(image.height);
    out.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(size_t(image.width) * image.height * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        Pixel p = image.pixels[i];
        // Channels widened to 8 bits with their top bits repeated.
        auto wide = [](int c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
        // Example: 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132, so full intensity stays
        // full intensity.
        rgba[4 * i + 0] = wide((p >> 10) & 31);
        rgba[4 * i + 1] = wide((p >> 5) & 31);
        rgba[4 * i + 2] = wide(p & 31);
        rgba[4 * i + 3] = p ? 255 : 0;
    }
    std::string temp = path + ".tmp";
    // A row stride of 0 lets libpng use rows of exactly width * 4 bytes.
    bool ok = png_image_write_to_file(&out, temp.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&out);
    return ok && std::rename(temp.c_str(), path.c_str()) == 0;
}

bool readPng(const std::string& path, Image& image) {
    png_image in{};
    in.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&in, path.c_str())) return false;
    in.format = PNG_FORMAT_RGBA;
    // Images above 64 Mi pixels are refused before any buffer is sized.
    if (uint64_t(in.width) * in.height > 64ull * 1024 * 1024) {
        png_image_free(&in);
        return false;
    }
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(in));
    if (!png_image_finish_read(&in, nullptr, rgba.data(), 0, nullptr)) return false;
    image = Image(static_cast<int>(in.width), static_cast<int>(in.height));
    // Any nonzero alpha counts as opaque and the low 3 bits of each channel are dropped; an opaque
    // black pixel also becomes 0 and so reads back as transparent.
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = rgba[4 * i + 3] == 0
                              ? 0
                              : static_cast<Pixel>((rgba[4 * i] >> 3) << 10 | (rgba[4 * i + 1] >> 3) << 5 | (rgba[4 * i + 2] >> 3));
    return true;
}

}  // namespace ks::inspect
