/*
 * Locates and decodes animation records and an animated-static table, and draws frames and shadows
 * from them. recordFor turns a body, action and facing into a record number. AnimRecord::parse
 * reads that record's bytes, and its frame() yields AnimFrame views that draw, shadow and hit-test
 * by walking the frame's pixel runs. AnimDataTable keeps per-graphic frame cycles, loaded from a
 * file of fixed-size blocks, that step advances against tick_; it can also patch one block both in
 * memory and on disk. AnimInfo loads two signed bytes per body.
 */
#include "data/anim.h"

#include <algorithm>
#include <cstdio>

#include "common/bytes.h"
#include "platform/files.h"

namespace ks {

// Actions per body range: 22 below 200, 13 from 200 to 399, and 35 from 400 on.
uint32_t actionsForBody(uint32_t body) { return body < 200 ? 22 : body < 400 ? 13 : 35; }

// Each action takes five stored directions, so bodies in a range are 110, 65 or 175 records apart.
// Each range starts where the last ended: 200 × 110 = 22000, then 22000 + 200 × 65 = 35000. For
// example, body 250 with action 3 gives 22000 + 50 × 65 + 15 = 25265, plus
// kStoredDirection[facing].
std::optional<AnimRecordRef> recordFor(uint32_t body, uint32_t action, uint32_t facing) {
    if (action >= actionsForBody(body)) return std::nullopt;
    // Facing is taken modulo 8.
    facing &= 7;
    uint64_t base;
    if (body < 200)
        base = uint64_t(body) * 110;
    else if (body < 400)
        base = 22000 + uint64_t(body - 200) * 65;
    else
        base = 35000 + uint64_t(body - 400) * 175;
    uint64_t n = base + uint64_t(action) * 5 + kStoredDirection[facing];
    // Large body numbers can push the index beyond 32 bits; such requests return nothing.
    if (n > 0xFFFFFFFFu) return std::nullopt;
    // The flag is set for facings 0 to 2.
    return AnimRecordRef{static_cast<uint32_t>(n), facing <= 2};
}

// The span is kept, not copied, so the bytes must outlive this record and every frame taken from
// it. The layout is 512 bytes, then a 32-bit frame count at 512, then count 32-bit offsets from
// 516. The count is accepted only if that whole offset table fits.
bool AnimRecord::parse(std::span<const uint8_t> record) {
    *this = AnimRecord{};
    if (record.size() < 516) return false;
    int32_t count = ByteReader(record.data() + 512, 4).i32le();
    if (count < 0 || static_cast<uint64_t>(count) > (record.size() - 516) / 4) return false;
    record_ = record;
    frameCount_ = count;
    return true;
}

std::optional<AnimFrame> AnimRecord::frame(int i) const {
    if (i < 0 || i >= frameCount_) return std::nullopt;
    int32_t offset = ByteReader(record_.data() + 516 + 4 * size_t(i), 4).i32le();
    // Offsets count from byte 512; zero or a negative value marks a frame with no data.
    if (offset <= 0) return std::nullopt;
    uint64_t start = 512 + uint64_t(offset);
    // The 8-byte header must fit; the run data then extends to the end of the record.
    if (start + 8 > record_.size()) return std::nullopt;
    ByteReader r(record_.data() + start, 8);
    AnimFrame f;
    f.centreX = r.i16le();
    f.centreY = r.i16le();
    f.width = r.i16le();
    f.height = r.i16le();
    f.runs_ = record_.subspan(static_cast<size_t>(start + 8));
    return f;
}

bool AnimFrame::coversPoint(int ax, int ay, bool mirrored, int px, int py) const {
    bool hit = false;
    forEachRun([&](const AnimRun& run) {
        if (ay + run.y != py) return;
        // A mirrored run is reflected about ax: a run at x with length L covers ax - x - L up to
        // ax - x.
        int left = mirrored ? ax - run.x - run.length : ax + run.x;
        if (px >= left && px < left + run.length) hit = true;
    });
    return hit;
}

void drawAnimFrame(const Surface& s, const PixelWriter& w, const AnimRecord& rec, const AnimFrame& frame,
                   const ClipRect& clip, int ax, int ay, bool mirrored) {
    ClipRect rect = s.bounds(clip);
    if (rect.empty()) return;
    // Holds the converted colours of one clipped run, which are then written in a single call.
    Pixel colours[4096];
    frame.forEachRun([&](const AnimRun& run) {
        int64_t row = int64_t(ay) + run.y;
        if (row < rect.top || row >= rect.bottom) return;
        int64_t left = mirrored ? int64_t(ax) - run.x - run.length : int64_t(ax) + run.x;
        int64_t a = std::max<int64_t>(left, rect.left), b = std::min<int64_t>(left + run.length, rect.right);
        if (a >= b) return;
        int n = static_cast<int>(b - a);
        // Source index of the first written column, read forwards or backwards.
        if (!mirrored) {
            const uint8_t* src = run.pixels + (a - left);
            for (int i = 0; i < n; ++i) colours[i] = rec.paletteColour(src[i]);
            writePixels(w, s.row(static_cast<int>(row)) + a, colours, n);
        } else {
            // Column c of the row shows pixel (left + length - 1 - c).
            const uint8_t* src = run.pixels + (left + run.length - b);
            for (int i = 0; i < n; ++i) colours[i] = rec.paletteColour(src[i]);
            writePixelsReversed(w, s.row(static_cast<int>(row)) + a, colours, n);
        }
    });
}

void drawAnimShadow(const Surface& s, const AnimFrame& frame, const ClipRect& clip, int ax, int ay, bool mirrored,
                    bool use565) {
    ClipRect rect = s.bounds(clip);
    if (rect.empty()) return;
    const Pixel mask = use565 ? 0x7BEF : 0x3DEF;
    frame.forEachRun([&](const AnimRun& run) {
        // Only even source rows are used. Each lands at half its height, shifted left by that same
        // half, which squashes and slants the shadow: run.y 6 goes to row ay + 3, three pixels
        // further left.
        if (run.y & 1) return;
        int half = run.y >> 1;
        int64_t row = int64_t(ay) + half;
        if (row < rect.top || row >= rect.bottom) return;
        int64_t left = (mirrored ? int64_t(ax) - run.x - run.length : int64_t(ax) + run.x) - half;
        int64_t a = std::max<int64_t>(left, rect.left), b = std::min<int64_t>(left + run.length, rect.right);
        Pixel* p = s.row(static_cast<int>(row));
        // Darkening halves each channel: the shift moves the bits down and the mask clears the bit
        // that crossed into the next channel, using one mask for 5-6-5 and another for 5-5-5. An
        // empty clipped span simply skips the loop.
        for (int64_t x = a; x < b; ++x) p[x] = static_cast<Pixel>((p[x] >> 1) & mask);
    });
}

// ---- animated statics ----

AnimDataEntry parseAnimDataEntry(std::span<const uint8_t, kAnimDataEntrySize> bytes) {
    AnimDataEntry e;
    // The entry holds 64 signed per-frame offsets, then the frame, count, interval and start-delay
    // bytes.
    for (int i = 0; i < 64; ++i) e.offsets[i] = static_cast<int8_t>(bytes[i]);
    e.frame = bytes[64];
    e.frameCount = bytes[65];
    e.interval = bytes[66];
    e.startDelay = bytes[67];
    return e;
}

// There are eight entries per block and one stamp per block; all start at their defaults.
AnimDataTable::AnimDataTable() : entries_(kAnimDataBlockCount * 8), stamps_(kAnimDataBlockCount, 0) {}

bool AnimDataTable::loadAnimData(const std::string& path) {
    std::vector<uint8_t> file;
    if (plat::readFileStart(path, size_t(kAnimDataBlockCount) * kAnimDataBlockSize, file) != plat::ReadFileStatus::Ok)
        return false;
    size_t got = file.size();
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        size_t block = size_t(i / 8) * kAnimDataBlockSize;
        // A block's stamp is read when its first entry is reached, provided its four bytes are
        // present, even if the entries themselves are cut off.
        if (i % 8 == 0 && block + 4 <= got) stamps_[i / 8] = ByteReader(&file[block], 4).i32le();
        size_t at = block + 4 + size_t(i % 8) * kAnimDataEntrySize;
        // The first incomplete entry ends loading: it and all later entries keep their defaults,
        // and the result is still true.
        if (at + kAnimDataEntrySize > got) break;
        entries_[i] = parseAnimDataEntry(std::span<const uint8_t, kAnimDataEntrySize>(&file[at], kAnimDataEntrySize));
    }
    return true;
}

std::optional<int8_t> AnimDataTable::step(uint32_t g) {
    if (g >= entries_.size()) return std::nullopt;
    AnimDataEntry& e = entries_[g];
    // An entry moves only on ticks where startDelay + tick_ is a multiple of interval; interval 4
    // with delay 1 fires on ticks 3, 7 and 11. An interval of 0 never moves and returns nothing.
    if (e.interval == 0 || (uint64_t(e.startDelay) + tick_) % e.interval != 0) return std::nullopt;
    // lastAdvance keeps repeated calls within one tick from advancing more than once; they all see
    // the same frame.
    if (e.lastAdvance != static_cast<int32_t>(tick_)) {
        // The frame stays within the 64 offsets whatever count the file gives.
        unsigned limit = std::min<unsigned>(e.frameCount, 64);
        unsigned next = e.frame + 1u;
        // A frameCount of 0 or 1 keeps the frame at 0.
        e.frame = static_cast<uint8_t>(next >= limit ? 0 : next);
        e.lastAdvance = static_cast<int32_t>(tick_);
    }
    // A frame byte of 64 or more can come only from the file before the first advance; it yields
    // offset 0.
    return e.frame < 64 ? e.offsets[e.frame] : int8_t{0};
}

bool AnimDataTable::replaceAnimDataBlock(const std::string& path, uint32_t block, int32_t stamp,
                                         std::span<const uint8_t, 8 * kAnimDataEntrySize> entries) {
    // Memory is updated before the file. The result is true whenever the block is in range,
    // whether or not the file is opened or written.
    if (block >= kAnimDataBlockCount) return false;
    stamps_[block] = stamp;
    for (uint32_t e = 0; e < 8; ++e)
        entries_[block * 8 + e] = parseAnimDataEntry(
            std::span<const uint8_t, kAnimDataEntrySize>(entries.data() + e * kAnimDataEntrySize, kAnimDataEntrySize));
    // "r+b" opens an existing file for update without creating or truncating it. Only this block's
    // bytes change, at block × block size, in the layout loadAnimData reads.
    if (std::FILE* f = std::fopen(path.c_str(), "r+b")) {
        ByteWriter w;
        w.u32le(static_cast<uint32_t>(stamp));
        w.bytes(entries.data(), entries.size());
        if (std::fseek(f, static_cast<long>(block * kAnimDataBlockSize), SEEK_SET) == 0)
            std::fwrite(w.data().data(), 1, w.size(), f);
        std::fclose(f);
    }
    return true;
}

bool AnimInfo::loadAnimInfo(const std::string& path) {
    std::vector<uint8_t> bytes;
    // Two signed bytes per body, walk then run; bodies beyond the end of a short file keep their
    // earlier values.
    if (plat::readFileStart(path, 2 * kBodies, bytes) != plat::ReadFileStatus::Ok) return false;
    size_t got = bytes.size();
    for (uint32_t b = 0; b < kBodies && 2 * b + 1 < got; ++b) {
        walk_[b] = static_cast<int8_t>(bytes[2 * b]);
        run_[b] = static_cast<int8_t>(bytes[2 * b + 1]);
    }
    return true;
}

}  // namespace ks
