/*
 * Encodes a buffer of 16-bit pixels as an 8-bit RGB PNG and saves it. libpng's output callback
 * appends to a byte vector, each row is widened to 8 bits per channel, and only a fully encoded
 * image is handed to writeFileAtomically.
 */
#include <png.h>

#include <vector>

#include "platform/files.h"
#include "platform/headless.h"

namespace plat {

namespace {
// The io pointer set by png_set_write_fn is the byte vector, so each encoded chunk is appended to
// it.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void flushNothing(png_structp) {}
}  // namespace

bool writePng(const std::string& path, const uint16_t* pixels, int width, int height, PixelFormat format) {
    if (width <= 0 || height <= 0) return false;
    // Encoded in memory first so that the file is replaced whole or not at all.
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by longjmp back to this setjmp, which then returns nonzero; that path
    // frees the structures and returns false.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint16_t p = pixels[static_cast<size_t>(y) * width + x];
            int r, g, b;
            if (format == PixelFormat::Rgb565) {
                r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
                g = (g << 2) | (g >> 4);
            } else {
                r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
                g = (g << 3) | (g >> 2);
            }
            // Widening repeats a channel's top bits in its low bits: a 5-bit 31 gives
            // (31<<3)|(31>>2) = 255 and 0 stays 0.
            row[x * 3] = static_cast<png_byte>((r << 3) | (r >> 2));
            row[x * 3 + 1] = static_cast<png_byte>(g);
            row[x * 3 + 2] = static_cast<png_byte>((b << 3) | (b >> 2));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return writeFileAtomically(path, bytes, 0644);
}

}  // namespace plat
