/*
 * Decodes art records into a Surface. Static art holds run-length rows, which StaticArt::parse
 * bounds and forEachRun walks; land is a fixed 44-row diamond of raw pixels. Every static draw
 * path goes through visibleOf, which turns a clip rectangle into the image's visible columns and
 * rows (flipped when mirrored), and through writeSegment, which writes the clamped part of each
 * run via the PixelWriter. The plain, clipped, mirrored, shadow and span forms differ only in what
 * they clip against and where each image row lands. ArtReader fetches art and texture records from
 * the DataStore, falls back to land record 0, and sizes server replacements before patching them
 * in.
 */
#include "data/art.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/bytes.h"

namespace ks {

// ---- static art ----

bool StaticArt::parse(std::span<const uint8_t> record) {
    *this = StaticArt{};
    ByteReader r(record);
    uint32_t dataSize = r.u32le();
    int w = r.u16le();
    int h = r.u16le();
    // A record under 8 bytes fails here, and the reset above leaves an empty art with width and
    // height 0.
    if (!r.ok()) return false;
    // The row table holds one 16-bit row start per row after the 8-byte header, so for h = 10 the
    // run data begins at byte 28.
    size_t table = 8 + 2 * size_t(h);
    if (table > record.size()) return false;
    rows_ = record.data() + 8;
    // The readable run words are bounded by the record's real size: a 100-byte record with h = 10
    // and dataSize 200 has only 72 bytes left, so runWords_ is 36.
    runs_ = record.data() + table;
    // The run data is what dataSize says, as far as the record holds it.
    runWords_ = std::min<size_t>(dataSize, record.size() - table) / 2;
    width_ = w;
    height_ = h;
    return true;
}

Pixel StaticArt::pixelAt(int x, int y) const {
    Pixel found = 0;
    // Rows outside the height also give 0, because forEachRun calls nothing for them.
    if (x < 0 || x >= width_) return 0;
    forEachRun(y, [&](int rx, UnalignedPixels px, int n) {
        if (x >= rx && x < rx + n) found = px[x - rx];
    });
    return found;
}

namespace {

// The columns [c0, c1) and rows [r0, r1) of a w x h image at (x, y) that
// land inside rect; mirrored images count columns from the right edge.
struct Visible {
    int c0, c1, r0, r1;
    bool empty() const { return c0 >= c1 || r0 >= r1; }
};

// A mirrored image shows column c at x + w - 1 - c, so destination columns [left, right) become
// image columns [w - right, w - left). For example, w = 10, x = 0 and rect columns 0 to 3 give
// image columns 7 to 10.
Visible visibleOf(const ClipRect& rect, int w, int h, int x, int y, bool mirrored) {
    Visible v;
    int64_t left = int64_t(rect.left) - x, right = int64_t(rect.right) - x;
    if (mirrored) {
        int64_t l = w - right, r = w - left;
        left = l;
        right = r;
    }
    // Clamped into the image both ways, so a far-off position gives an empty range.
    v.c0 = static_cast<int>(std::clamp<int64_t>(left, 0, w));
    v.c1 = static_cast<int>(std::clamp<int64_t>(right, 0, w));
    v.r0 = static_cast<int>(std::clamp<int64_t>(int64_t(rect.top) - y, 0, h));
    v.r1 = static_cast<int>(std::clamp<int64_t>(int64_t(rect.bottom) - y, 0, h));
    return v;
}

// Writes image columns [a, b) of a run that starts at column s; mirrored
// columns land at x + w - b .. and are read backwards.
void writeSegment(Pixel* rowPtr, const PixelWriter& w, int x, int width, bool mirrored, int s,
                  UnalignedPixels px, int a, int b) {
    // Callers pass the run clamped to the visible columns, so an empty range means the run lies
    // wholly outside.
    if (a >= b) return;
    // Summed in 64 bits: only the final column is known to lie on the surface.
    if (mirrored)
        writePixelsReversed(w, rowPtr + (int64_t(x) + width - b), px + (a - s), b - a);
    else
        writePixels(w, rowPtr + (int64_t(x) + a), px + (a - s), b - a);
}

void drawRunsImpl(const Surface& s, const PixelWriter& w, const StaticArt& art, const ClipRect& clip, int x, int y,
                  bool mirrored) {
    ClipRect rect = s.bounds(clip);
    Visible v = visibleOf(rect, art.width(), art.height(), x, y, mirrored);
    if (v.empty()) return;
    for (int r = v.r0; r < v.r1; ++r) {
        Pixel* rowPtr = s.row(y + r);
        art.forEachRun(r, [&](int rx, UnalignedPixels px, int n) {
            writeSegment(rowPtr, w, x, art.width(), mirrored, rx, px, std::max(rx, v.c0), std::min(rx + n, v.c1));
        });
    }
}

void drawShadowImpl(const Surface& s, const StaticArt& art, const ClipRect& clip, int x, int y, bool mirrored) {
    ClipRect rect = s.bounds(clip);
    if (rect.empty()) return;
    const PixelWriter shadow{PixelOp::Shadow, nullptr, false};
    int h = art.height(), w = art.width();
    int64_t bottom = int64_t(y) + h - 1;
    // Image rows are taken bottom up at even distances d, squashed to half height and leaning
    // right by d/2. For example, h = 6 and y = 100 put row 5 at 105, row 3 at 104 shifted 1, and
    // row 1 at 103 shifted 2.
    for (int d = 0; d < h; d += 2) {
        int r = h - 1 - d;
        int64_t destY = bottom - d / 2;
        if (destY < rect.top || destY >= rect.bottom) continue;
        int64_t leanX = int64_t(x) + d / 2;
        // A lean that would push x out of int range skips the row instead of wrapping.
        if (leanX > INT32_MAX || leanX < INT32_MIN) continue;
        int lean = d / 2;
        Pixel* rowPtr = s.row(static_cast<int>(destY));
        art.forEachRun(r, [&](int rx, UnalignedPixels px, int n) {
            // Image columns [a, b) whose destination x + lean + col (or the mirrored col) is inside.
            Visible v = visibleOf(rect, w, h, x + lean, y, mirrored);
            // The image is clipped as if placed at x + lean, so a mirrored shadow flips within
            // that shifted box.
            writeSegment(rowPtr, shadow, x + lean, w, mirrored, rx, px, std::max(rx, v.c0), std::min(rx + n, v.c1));
        });
    }
}

void drawSpansImpl(const Surface& s, const PixelWriter& w, const StaticArt& art, const RowSpans& spans, int x, int y,
                   bool mirrored) {
    // Only the surface bounds clip here; the spans do the work of a clip rectangle.
    ClipRect rect = s.bounds();
    Visible v = visibleOf(rect, art.width(), art.height(), x, y, mirrored);
    if (v.empty()) return;
    for (int r = v.r0; r < v.r1; ++r) {
        // Destination row y + r picks its span list counted from spans.top; rows before top, rows
        // past the list and rows with no spans draw nothing.
        int64_t index = int64_t(y) + r - spans.top;
        if (index < 0 || index >= static_cast<int64_t>(spans.rows.size())) continue;
        const std::vector<Span>& row = spans.rows[static_cast<size_t>(index)];
        if (row.empty()) continue;
        Pixel* rowPtr = s.row(y + r);
        art.forEachRun(r, [&](int rx, UnalignedPixels px, int n) {
            // Each span is cut to the surface and turned into its own image-column range, so a run
            // crossing several spans is written in several pieces.
            for (const Span& span : row) {
                // The span in image columns.
                ClipRect spanRect{std::max(span.left, rect.left), rect.top, std::min(span.right, rect.right), rect.bottom};
                if (spanRect.left >= spanRect.right) continue;
                Visible sv = visibleOf(spanRect, art.width(), art.height(), x, y, mirrored);
                writeSegment(rowPtr, w, x, art.width(), mirrored, rx, px, std::max(rx, sv.c0), std::min(rx + n, sv.c1));
            }
        });
    }
}

}  // namespace

// The forms without a clip argument pass the surface's own bounds; all eight public forms share
// the three Impl paths.
void drawRuns(const Surface& s, const PixelWriter& w, const StaticArt& art, int x, int y) {
    drawRunsImpl(s, w, art, s.bounds(), x, y, false);
}
void drawRunsClipped(const Surface& s, const PixelWriter& w, const StaticArt& art, const ClipRect& clip, int x, int y) {
    drawRunsImpl(s, w, art, clip, x, y, false);
}
void drawRunsMirrored(const Surface& s, const PixelWriter& w, const StaticArt& art, int x, int y) {
    drawRunsImpl(s, w, art, s.bounds(), x, y, true);
}
void drawRunsMirroredClipped(const Surface& s, const PixelWriter& w, const StaticArt& art, const ClipRect& clip,
                             int x, int y) {
    drawRunsImpl(s, w, art, clip, x, y, true);
}
void drawShadow(const Surface& s, const StaticArt& art, const ClipRect& clip, int x, int y) {
    drawShadowImpl(s, art, clip, x, y, false);
}
void drawShadowMirrored(const Surface& s, const StaticArt& art, const ClipRect& clip, int x, int y) {
    drawShadowImpl(s, art, clip, x, y, true);
}
void drawRunsInSpans(const Surface& s, const PixelWriter& w, const StaticArt& art, const RowSpans& spans, int x, int y) {
    drawSpansImpl(s, w, art, spans, x, y, false);
}
void drawRunsInSpansMirrored(const Surface& s, const PixelWriter& w, const StaticArt& art, const RowSpans& spans,
                             int x, int y) {
    drawSpansImpl(s, w, art, spans, x, y, true);
}

// ---- land ----

bool decodeLand(std::span<const uint8_t> record, Pixel* out) {
    // The clear comes before the length check, so a short record still leaves a fully transparent
    // tile.
    std::fill(out, out + kLandArtSize * kLandArtSize, Pixel{0});
    if (record.size() < kLandArtBytes) return false;
    size_t at = 0;
    // Rows are packed back to back at 2 bytes per pixel. Row 0 has 2 pixels from column 21, rows
    // 21 and 22 have 44 from column 0, and row 43 has 2 from column 21.
    for (int r = 0; r < kLandArtSize; ++r) {
        int n = landRowCount(r);
        std::memcpy(out + r * kLandArtSize + landRowStart(r), record.data() + at, 2 * size_t(n));
        at += 2 * size_t(n);
    }
    return true;
}

void drawLandRecord(const Surface& s, const PixelWriter& w, std::span<const uint8_t> record, const ClipRect& clip,
                    int x, int y) {
    if (record.size() < kLandArtBytes) return;
    ClipRect rect = s.bounds(clip);
    Visible v = visibleOf(rect, kLandArtSize, kLandArtSize, x, y, false);
    if (v.empty()) return;
    size_t at = 0;
    for (int r = 0; r < kLandArtSize; ++r) {
        int start = landRowStart(r), n = landRowCount(r);
        if (r >= v.r0 && r < v.r1) {
            int a = std::max(start, v.c0), b = std::min(start + n, v.c1);
            if (a < b)
                writePixels(w, s.row(y + r) + (int64_t(x) + a),
                            UnalignedPixels(record.data() + at) + (a - start), b - a);
        }
        // The offset advances for every row, drawn or not, because the rows have no table.
        at += 2 * size_t(n);
    }
}

// ---- reader ----

DataRecord ArtReader::artRecord(uint32_t n) const {
    if (n > 0xFFFF) return {};
    return store_.variableRecord(ArtIdx, Art, n);
}

DataRecord ArtReader::landArt(uint32_t g) const {
    // Only land numbers may use their own record, which must hold the full 2024-byte diamond;
    // otherwise record 0, under the same test, stands in.
    if (g < kStaticArtBase) {
        DataRecord r = artRecord(g);
        if (r.present() && r.length >= kLandArtBytes) return r;
    }
    DataRecord zero = artRecord(0);
    return zero.present() && zero.length >= kLandArtBytes ? zero : DataRecord{};
}

bool ArtReader::staticArt(uint32_t n, StaticArt& out) const {
    out = StaticArt{};
    if (n < kStaticArtBase) return false;
    DataRecord r = artRecord(n);
    return r.present() && out.parse(r.bytes());
}

Size ArtReader::artSize(uint32_t n) const {
    StaticArt art;
    // Land numbers and absent or malformed static records both report the 44 x 44 tile size.
    if (n >= kStaticArtBase && staticArt(n, art)) return {art.width(), art.height()};
    return {kLandArtSize, kLandArtSize};
}

void ArtReader::drawLand(const Surface& s, uint32_t g, int x, int y, const ClipRect& clip, const PixelWriter& w) const {
    DataRecord r = landArt(g);
    if (r.present()) drawLandRecord(s, w, r.bytes(), clip, x, y);
}

Texture ArtReader::texture(uint32_t id) const {
    if (id == 0 || id > kMaxTextureId) return {};
    DataRecord r = store_.variableRecord(TexIdx, TexMaps, id);
    if (!r.present()) return {};
    // An extra of 0 selects 64 and 1 selects 128; a 64 texture needs 8192 bytes and a 128 texture
    // needs 32768.
    int size = r.extra == 0 ? 64 : r.extra == 1 ? 128 : 0;
    if (size == 0 || r.length < 2 * size_t(size) * size) return {};
    return {size, r.data};
}

bool ArtReader::replaceArt(int64_t n, std::span<const uint8_t> data, bool remove, int32_t stamp,
                           std::vector<DataMessage>& messages) {
    if (n < 0 || n > 65535) {
        messages.push_back({"Tried to update art less than 0 or greater then 65535.", "damn art bug", false});
        return false;
    }
    uint32_t record = static_cast<uint32_t>(n);
    if (remove) return store_.patchVariable(ArtIdx, Art, record, stamp, {}, messages);
    if (record < kStaticArtBase) {
        // Land records are stored at their replaced size, zero-padded.
        std::vector<uint8_t> land(kLandArtPatchedBytes, 0);
        // Shorter data is zero-padded and longer data is cut to 2048 bytes.
        std::copy_n(data.begin(), std::min<size_t>(data.size(), land.size()), land.begin());
        return store_.patchVariable(ArtIdx, Art, record, stamp, land, messages);
    }
    ByteReader r(data);
    // The length is summed in 64 bits so a large header cannot wrap. For example, dataSize 100 and
    // height 10 give 128 bytes, and anything beyond is dropped; an unreadable or short header
    // returns false with no message.
    uint64_t dataSize = r.u32le();
    r.u16le();
    uint64_t height = r.u16le();
    uint64_t length = dataSize + 2 * height + 8;
    if (!r.ok() || length > data.size()) return false;
    return store_.patchVariable(ArtIdx, Art, record, stamp, data.first(static_cast<size_t>(length)), messages);
}

}  // namespace ks
