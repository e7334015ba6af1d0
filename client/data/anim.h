#pragma once
// Animations of bodies ("anim.idx"/"anim.kdt"), the stepping of animated
// statics ("animdata.kdt") and the walking and running speeds of bodies
// ("animinfo.kdt").

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/data_store.h"
#include "data/pixel_ops.h"
#include "data/surface.h"

namespace ks {

// ---- record numbering ----

struct AnimRecordRef {
    uint32_t record = 0;
    bool mirrored = false;
    friend bool operator==(const AnimRecordRef&, const AnimRecordRef&) = default;
};

// Stored direction of each facing; facings 0 to 2 are drawn mirrored.
constexpr uint8_t kStoredDirection[8] = {3, 2, 1, 0, 1, 2, 3, 4};
// Actions a body has: 22 below 200, 13 from 200 to 399, 35 from 400.
uint32_t actionsForBody(uint32_t body);
// The record of (body, action, facing); none when the action is beyond the
// body's actions or the number would not fit.
std::optional<AnimRecordRef> recordFor(uint32_t body, uint32_t action, uint32_t facing);

// ---- records and frames ----

// One run of a frame: pixels (palette indices) at (x, y) from the anchor.
struct AnimRun {
    int x = 0;
    int y = 0;
    const uint8_t* pixels = nullptr;
    int length = 0;
};

class AnimFrame {
public:
    int centreX = 0, centreY = 0, width = 0, height = 0;

    // Calls f(const AnimRun&) for every run; a run that leaves the record is
    // cut at its end and ends the walk.
    template <class F>
    void forEachRun(F&& f) const;
    bool coversPoint(int ax, int ay, bool mirrored, int px, int py) const;

private:
    friend class AnimRecord;
    std::span<const uint8_t> runs_;
};

class AnimRecord {
public:
    // False when the record cannot hold its palette or its frame table.
    bool parse(std::span<const uint8_t> record);
    int frameCount() const { return frameCount_; }
    Pixel paletteColour(uint8_t index) const {
        const uint8_t* p = record_.data() + 2 * index;
        return static_cast<Pixel>(p[0] | (p[1] << 8));
    }
    // Frame i; none when i is beyond the count, its offset is 0 or the frame
    // header leaves the record.
    std::optional<AnimFrame> frame(int i) const;

private:
    std::span<const uint8_t> record_;
    int frameCount_ = 0;
};

// Draws the frame with its anchor at (ax, ay): each run at row ay + y and
// columns ax + x onward (mirrored: ax - x - length onward, read backwards),
// through the palette and the writer's operation (hues included).
void drawAnimFrame(const Surface& s, const PixelWriter& w, const AnimRecord& rec, const AnimFrame& frame,
                   const ClipRect& clip, int ax, int ay, bool mirrored);
// The shadow: runs at even y only, at row ay + y/2 and column ax + x - y/2
// (mirrored: ax - x - length - y/2), each covered pixel halved.
void drawAnimShadow(const Surface& s, const AnimFrame& frame, const ClipRect& clip, int ax, int ay, bool mirrored,
                    bool use565 = false);

class AnimReader {
public:
    explicit AnimReader(DataStore& store) : store_(store) {}
    DataRecord animRecord(uint32_t n) const { return store_.variableRecord(AnimIdx, Anim, n); }
    bool record(uint32_t n, AnimRecord& out) const {
        DataRecord r = animRecord(n);
        return r.present() && out.parse(r.bytes());
    }

private:
    DataStore& store_;
};

// ---- animated statics ----

struct AnimDataEntry {
    std::array<int8_t, 64> offsets{};
    uint8_t frame = 0;
    uint8_t frameCount = 0;
    uint8_t interval = 8;  // world ticks; 0 means not animated
    uint8_t startDelay = 0;
    int32_t lastAdvance = -1;
};

constexpr uint32_t kAnimDataEntrySize = 68;
constexpr uint32_t kAnimDataBlockSize = 4 + 8 * kAnimDataEntrySize;  // 548
constexpr uint32_t kAnimDataBlockCount = 2048;

AnimDataEntry parseAnimDataEntry(std::span<const uint8_t, kAnimDataEntrySize> bytes);

class AnimDataTable {
public:
    AnimDataTable();
    // Reads "animdata.kdt"; a missing file leaves the cleared table (false).
    bool loadAnimData(const std::string& path);
    const AnimDataEntry& entry(uint32_t g) const { return g < entries_.size() ? entries_[g] : empty_; }
    int32_t blockStamp(uint32_t k) const { return k < kAnimDataBlockCount ? stamps_[k] : 0; }

    // One world tick: the counter T moves on.
    void beginTick() { ++tick_; }
    uint32_t tick() const { return tick_; }
    // For an object showing graphic g on this tick: the graphic offset to
    // show when the entry is due, none otherwise. An entry shared by many
    // objects advances once per tick.
    std::optional<int8_t> step(uint32_t g);

    // Replace one entry (tests, the inspector).
    void setEntry(uint32_t g, const AnimDataEntry& e) {
        if (g < entries_.size()) entries_[g] = e;
    }

    // A server's replacement of block k (0 to 2047): memory and the file.
    bool replaceAnimDataBlock(const std::string& path, uint32_t block, int32_t stamp,
                              std::span<const uint8_t, 8 * kAnimDataEntrySize> entries);

private:
    std::vector<AnimDataEntry> entries_;
    std::vector<int32_t> stamps_;
    AnimDataEntry empty_;
    uint32_t tick_ = 0;
};

// ---- speeds ----

class AnimInfo {
public:
    static constexpr uint32_t kBodies = 1000;
    AnimInfo() { walk_.fill(4), run_.fill(2); }
    // Reads "animinfo.kdt"; bodies the file does not hold keep 4 and 2.
    bool loadAnimInfo(const std::string& path);
    int walkFrames(uint32_t body) const { return body < kBodies ? walk_[body] : 4; }
    int runFrames(uint32_t body) const { return body < kBodies ? run_[body] : 2; }

private:
    std::array<int8_t, kBodies> walk_{};
    std::array<int8_t, kBodies> run_{};
};

// ---- inline run walk ----

template <class F>
void AnimFrame::forEachRun(F&& f) const {
    size_t at = 0;
    while (at + 4 <= runs_.size()) {
        const uint8_t* p = runs_.data() + at;
        uint32_t header = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        if (header == 0x7FFF7FFFu) return;
        at += 4;
        AnimRun run;
        // Ten-bit signed x and y from the anchor, twelve-bit length.
        run.x = static_cast<int>(static_cast<int32_t>(header) >> 22);
        run.y = static_cast<int>(static_cast<int32_t>(header << 10) >> 22);
        int length = static_cast<int>(header & 0xFFF);
        size_t available = runs_.size() - at;
        run.length = static_cast<size_t>(length) > available ? static_cast<int>(available) : length;
        run.pixels = runs_.data() + at;
        if (run.length > 0) f(run);
        if (run.length < length) return;
        at += static_cast<size_t>(length);
    }
}

}  // namespace ks
