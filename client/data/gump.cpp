/*
 * Decodes run-length gump records row by row and copies the visible part onto a surface.
 * GumpReader gets the record and its extra field from the store, and GumpImage::parse checks the
 * row table against the size carried in that field. drawGump expands only the rows inside the clip
 * into a thread-local buffer and passes the visible column slice to writePixels. drawBitmapClipped
 * uses the same clip arithmetic on a pixel array that is already decoded, and gumpPixel uses the
 * same buffer to read a single pixel.
 */
#include "data/gump.h"

#include <algorithm>

#include "common/bytes.h"
#include "data/colour.h"

namespace ks {

namespace {

// Little-endian 32-bit read; the caller must make sure four bytes are in range.
uint32_t u32At(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A row buffer reused by every gump drawn on this thread.
Pixel* rowBuffer(int width) {
    // The buffer only grows, so later smaller gumps reuse it; each caller uses the pointer at
    // once, before any further call.
    thread_local std::vector<Pixel> buffer;
    if (buffer.size() < static_cast<size_t>(width)) buffer.resize(static_cast<size_t>(width));
    return buffer.data();
}

// A clip edge in image coordinates, clamped into 0..size.
int span(int64_t edge, int size) { return static_cast<int>(std::clamp<int64_t>(edge, 0, size)); }

}  // namespace

bool GumpImage::parse(std::span<const uint8_t> record, int32_t extra) {
    *this = GumpImage{};
    Size size = sizeFromGumpExtra(extra);
    if (record.empty() || size.width == 0 || size.height == 0) return false;
    // The row table alone needs 4 bytes per row, e.g. 120 bytes for a height of 30; run data is
    // bounds-checked later, as expandRow reads it.
    if (4 * static_cast<size_t>(size.height) > record.size()) return false;
    record_ = record;
    width_ = size.width;
    height_ = size.height;
    return true;
}

void GumpImage::expandRow(int r, Pixel* out) const {
    std::fill(out, out + width_, Pixel{0});
    if (r < 0 || r >= height_) return;
    // A row start of 61 means byte 244; the product is 64-bit, so a huge entry cannot wrap and is
    // caught by the loop's size check.
    uint64_t at = uint64_t(u32At(record_.data() + 4 * size_t(r))) * 4;
    int x = 0;
    // For example, a run of 0x00031234 writes colour 0x1234 three times, and a count that would
    // pass the width is cut short. A zero count moves on without drawing.
    while (x < width_ && at + 4 <= record_.size()) {
        uint32_t run = u32At(record_.data() + at);
        at += 4;
        int count = std::min<int>(static_cast<int>(run >> 16), width_ - x);
        std::fill(out + x, out + x + count, static_cast<Pixel>(run & 0xFFFF));
        x += count;
    }
}

void drawGump(const Surface& s, const PixelWriter& w, const GumpImage& g, const ClipRect& clip, int x, int y) {
    ClipRect rect = s.bounds(clip);
    // Clip edges become image columns: with rect.left 0 and x -10, c0 is 10, so ten columns are
    // skipped. An image wholly outside the clip clamps to c0 >= c1.
    int c0 = span(int64_t(rect.left) - x, g.width()), c1 = span(int64_t(rect.right) - x, g.width());
    int r0 = span(int64_t(rect.top) - y, g.height()), r1 = span(int64_t(rect.bottom) - y, g.height());
    if (c0 >= c1 || r0 >= r1) return;
    // The buffer holds the full width, but only columns c0 to c1 are copied out.
    Pixel* row = rowBuffer(g.width());
    for (int r = r0; r < r1; ++r) {
        g.expandRow(r, row);
        writePixels(w, s.row(y + r) + (int64_t(x) + c0), row + c0, c1 - c0);
    }
}

void drawBitmapClipped(const PixelWriter& w, const Pixel* pixels, int width, int height, const ClipRect& clip, int x,
                       int y, const Surface& s) {
    if (!pixels || width <= 0 || height <= 0) return;
    ClipRect rect = s.bounds(clip);
    int c0 = span(int64_t(rect.left) - x, width), c1 = span(int64_t(rect.right) - x, width);
    int r0 = span(int64_t(rect.top) - y, height), r1 = span(int64_t(rect.bottom) - y, height);
    if (c0 >= c1 || r0 >= r1) return;
    // Rows are contiguous, width pixels each, so row r starts at r * width.
    for (int r = r0; r < r1; ++r)
        writePixels(w, s.row(y + r) + (int64_t(x) + c0), pixels + static_cast<size_t>(r) * width + c0, c1 - c0);
}

void drawBitmap(const PixelWriter& w, const Pixel* pixels, int width, int height, int x, int y, const Surface& s) {
    drawBitmapClipped(w, pixels, width, height, s.bounds(), x, y, s);
}

Size GumpReader::gumpSize(uint32_t n) const {
    IndexRecord rec;
    if (!store_.indexRecord(GumpIdx, n, rec) || !rec.present()) return {};
    return sizeFromGumpExtra(rec.extra);
}

bool GumpReader::gump(uint32_t n, GumpImage& out) const {
    DataRecord r = store_.variableRecord(GumpIdx, GumpArt, n);
    return r.present() && out.parse(r.bytes(), r.extra);
}

bool GumpReader::CopyGumpToBuf(const PixelWriter& w, uint32_t n, int x, int y, const Surface& s) const {
    // Clips to the surface bounds alone.
    return CopyGumpToBufClipped(w, n, s.bounds(), x, y, s);
}

bool GumpReader::CopyGumpToBufClipped(const PixelWriter& w, uint32_t n, const ClipRect& clip, int x, int y,
                                      const Surface& s) const {
    GumpImage g;
    if (!gump(n, g)) return false;
    drawGump(s, w, g, clip, x, y);
    return true;
}

Pixel GumpReader::gumpPixel(uint32_t n, int x, int y, bool use565) const {
    GumpImage g;
    if (!gump(n, g) || x < 0 || y < 0 || x >= g.width() || y >= g.height()) return 0;
    Pixel* row = rowBuffer(g.width());
    // The whole row is expanded to read one pixel.
    g.expandRow(y, row);
    Pixel p = row[x];
    // A zero pixel stays zero, so transparency survives the widening.
    return use565 && p ? widen565(p) : p;
}

}  // namespace ks
