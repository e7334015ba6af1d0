#pragma once
// Gump art (the pictures of windows, buttons and paperdoll parts) and the
// drawing of already decoded bitmaps.
//
// A gump record starts with one int32 row start per row (in 4-byte units from
// the start of the record); each row is int32 runs, a colour in the low 16
// bits and a repeat count in the high 16 bits, until the width is covered.
// Its width and height come from the index record's extra field.

#include <cstdint>
#include <span>
#include <vector>

#include "data/art.h"
#include "data/data_store.h"
#include "data/pixel_ops.h"
#include "data/surface.h"

namespace ks {

// A gump record checked for its row table.
class GumpImage {
public:
    // False for an absent record or one too short for its row starts.
    bool parse(std::span<const uint8_t> record, int32_t extra);
    int width() const { return width_; }
    int height() const { return height_; }
    // Expands row r into out (width pixels); what the record does not cover
    // stays transparent.
    void expandRow(int r, Pixel* out) const;

private:
    std::span<const uint8_t> record_;
    int width_ = 0;
    int height_ = 0;
};

inline Size sizeFromGumpExtra(int32_t extra) {
    uint32_t e = static_cast<uint32_t>(extra);
    return {static_cast<int>(e >> 16), static_cast<int>(e & 0xFFFF)};
}

class GumpReader {
public:
    explicit GumpReader(DataStore& store) : store_(store) {}

    // From the index record; 0 x 0 when absent.
    Size gumpSize(uint32_t n) const;
    bool gump(uint32_t n, GumpImage& out) const;

    // Draws gump n at (x, y) of the surface (negative positions skip rows and
    // columns). False when the gump is absent.
    bool CopyGumpToBuf(const PixelWriter& w, uint32_t n, int x, int y, const Surface& s) const;
    bool CopyGumpToBufClipped(const PixelWriter& w, uint32_t n, const ClipRect& clip, int x, int y,
                              const Surface& s) const;
    // The colour at (x, y) of gump n, 0 outside or where transparent; widened
    // to 5-6-5 with use565.
    Pixel gumpPixel(uint32_t n, int x, int y, bool use565) const;

private:
    DataStore& store_;
};

void drawGump(const Surface& s, const PixelWriter& w, const GumpImage& g, const ClipRect& clip, int x, int y);
// The same row loop for an already decoded bitmap of width x height pixels.
void drawBitmap(const PixelWriter& w, const Pixel* pixels, int width, int height, int x, int y, const Surface& s);
void drawBitmapClipped(const PixelWriter& w, const Pixel* pixels, int width, int height, const ClipRect& clip, int x,
                       int y, const Surface& s);

}  // namespace ks
