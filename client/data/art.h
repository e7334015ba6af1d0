#pragma once
// The art file (land tiles and static/item graphics) and land textures, with
// the decoders that draw them into a Surface through a pixel operation.
//
// Every record is checked before it is drawn: a run, row start or pixel that
// would leave its record ends the row; a run that would leave the image's
// width is cut there; writes stay inside the surface's clip.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "data/data_store.h"
#include "data/pixel_ops.h"
#include "data/surface.h"

namespace ks {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

constexpr uint32_t kStaticArtBase = 0x4000;  // static graphic g is art record g + 0x4000
constexpr int kLandArtSize = 44;
constexpr uint32_t kLandArtBytes = 2024;         // 1012 pixels
constexpr uint32_t kLandArtPatchedBytes = 2048;  // a land record replaced by the server

// Row r of the land diamond: first column and pixel count.
constexpr int landRowStart(int r) { return r < 22 ? 21 - r : r - 22; }
constexpr int landRowCount(int r) { return r < 22 ? 2 * (r + 1) : 2 * (44 - r); }

// A static art record checked for its header and row table.
class StaticArt {
public:
    // False (and an empty art) for a record too short for its header or rows.
    bool parse(std::span<const uint8_t> record);
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Calls f(x, pixels, count) for every run of row r, x from the row start;
    // runs are cut at the width and at the end of the run data.
    template <class F>
    void forEachRun(int r, F&& f) const;
    // The pixel at (x, y), 0 where transparent or outside.
    Pixel pixelAt(int x, int y) const;

private:
    const uint8_t* rows_ = nullptr;  // height uint16 row starts
    const uint8_t* runs_ = nullptr;  // run data
    size_t runWords_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// Per-row span lists in destination rows, starting at row `top`.
struct RowSpans {
    int top = 0;
    std::span<const std::vector<Span>> rows;
};

// Land: 44 x 44 diamond, row by row. decodeLand clears out (44 * 44) first
// and returns false (leaving it clear) when the record is too short.
bool decodeLand(std::span<const uint8_t> record, Pixel* out);
void drawLandRecord(const Surface& s, const PixelWriter& w, std::span<const uint8_t> record,
                    const ClipRect& clip, int x, int y);

// Static art decoders. The unclipped forms are limited by the surface's clip.
void drawRuns(const Surface& s, const PixelWriter& w, const StaticArt& art, int x, int y);
void drawRunsClipped(const Surface& s, const PixelWriter& w, const StaticArt& art, const ClipRect& clip, int x, int y);
void drawRunsMirrored(const Surface& s, const PixelWriter& w, const StaticArt& art, int x, int y);
void drawRunsMirroredClipped(const Surface& s, const PixelWriter& w, const StaticArt& art, const ClipRect& clip,
                             int x, int y);
// The shadow cast on the ground: rows at an even distance d above the bottom
// row, each at bottom - d/2 and leaning right by d/2; covered pixels halved.
void drawShadow(const Surface& s, const StaticArt& art, const ClipRect& clip, int x, int y);
void drawShadowMirrored(const Surface& s, const StaticArt& art, const ClipRect& clip, int x, int y);
// Writes only inside the spans of each destination row (and the surface's clip).
void drawRunsInSpans(const Surface& s, const PixelWriter& w, const StaticArt& art, const RowSpans& spans, int x, int y);
void drawRunsInSpansMirrored(const Surface& s, const PixelWriter& w, const StaticArt& art, const RowSpans& spans,
                             int x, int y);

// A land texture: a square of texels, 64 or 128 wide.
struct Texture {
    int size = 0;
    const uint8_t* texels = nullptr;
    bool present() const { return texels != nullptr; }
    Pixel texel(int u, int v) const {
        const uint8_t* p = texels + 2 * (static_cast<size_t>(v) * size + u);
        return static_cast<Pixel>(p[0] | (p[1] << 8));
    }
};
constexpr uint32_t kMaxTextureId = 4095;
// Texture coordinates of a land tile's corners (0 top, 1 right, 2 bottom, 3 left).
struct TexturePoint {
    int u = 0, v = 0;
};
constexpr TexturePoint textureCorner(int corner, int size) {
    switch (corner & 3) {
    case 0: return {0, 0};
    case 1: return {size - 1, 0};
    case 2: return {size - 1, size - 1};
    default: return {0, size - 1};
    }
}

// Art, textures and their replacement, fetched through the data store.
class ArtReader {
public:
    explicit ArtReader(DataStore& store) : store_(store) {}

    DataRecord artRecord(uint32_t n) const;
    // Land record g, or land record 0 when g is absent or too short; absent
    // when neither is usable.
    DataRecord landArt(uint32_t g) const;
    // Static art of record n (n >= 0x4000); false when absent or malformed.
    bool staticArt(uint32_t n, StaticArt& out) const;
    // Width and height of a static record; 44 x 44 for land and absent records.
    Size artSize(uint32_t n) const;
    // Land record g (or record 0) as a diamond at (x, y), clipped.
    void drawLand(const Surface& s, uint32_t g, int x, int y, const ClipRect& clip,
                  const PixelWriter& w = PixelWriter{PixelOp::Copy, nullptr, false}) const;

    // Texture id 1 to 4095; absent when the record or its size is unusable.
    Texture texture(uint32_t id) const;

    // A server's replacement of art record n with its version stamp; `remove`
    // deletes the record. A land record is stored as 2048 bytes, a static one
    // at the length its header gives (refused when the data is shorter).
    // Returns false when nothing was written; a number outside 0 to 65535
    // adds the "damn art bug" message.
    bool replaceArt(int64_t n, std::span<const uint8_t> data, bool remove, int32_t stamp,
                    std::vector<DataMessage>& messages);
    // Deletes gump record n.
    bool deleteGump(uint32_t n, std::vector<DataMessage>& messages) {
        return store_.patchVariable(GumpIdx, GumpArt, n, 0, {}, messages);
    }

private:
    DataStore& store_;
};

// ---- inline run walk ----

template <class F>
void StaticArt::forEachRun(int r, F&& f) const {
    if (r < 0 || r >= height_) return;
    size_t word = static_cast<size_t>(rows_[2 * r] | (rows_[2 * r + 1] << 8));
    int64_t x = 0;
    while (word + 2 <= runWords_) {
        const uint8_t* p = runs_ + 2 * word;
        int skip = p[0] | (p[1] << 8);
        int count = p[2] | (p[3] << 8);
        if (count == 0) return;
        word += 2;
        x += skip;
        if (x >= width_) return;
        size_t available = runWords_ - word;
        int n = count;
        if (static_cast<size_t>(n) > available) n = static_cast<int>(available);
        if (x + n > width_) n = static_cast<int>(width_ - x);
        if (n > 0) f(static_cast<int>(x), UnalignedPixels(runs_ + 2 * word), n);
        if (static_cast<size_t>(count) > available) return;  // the run leaves the record
        word += static_cast<size_t>(count);
        x += count;
    }
}

}  // namespace ks
