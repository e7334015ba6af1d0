/*
 * Builds byte images of static art, land, gump and animation records with ByteWriter,
 * little-endian, so reader tests can feed hand-made records. The art and gump builders first lay
 * out their run data while noting where each row starts, then write a header and the start table
 * ahead of it. animRecord writes a 256-colour palette, a frame count and a zeroed offset table,
 * appends the frames, and then patches each frame's offset into the table.
 */
#pragma once
// Builders for art, gump and animation records in their file layouts.

#include <cstdint>
#include <vector>

#include "common/bytes.h"

namespace ks::test {

// A static art record: rows of runs {skip, pixels}.
struct StaticArtBuilder {
    struct Run {
        uint16_t skip;
        std::vector<uint16_t> pixels;
    };
    int width = 0;
    std::vector<std::vector<Run>> rows;

    // Row starts count 16-bit words from the start of the run area, and each row ends with a 0,0
    // pair. For example, a row with one run of skip 2 and 3 pixels takes 2 + 3 + 2 = 7 words, so
    // the next row starts at word 7.
    std::vector<uint8_t> build() const {
        ByteWriter runs;
        std::vector<uint16_t> starts;
        for (const auto& row : rows) {
            starts.push_back(static_cast<uint16_t>(runs.size() / 2));
            for (const Run& r : row) {
                runs.u16le(r.skip);
                runs.u16le(static_cast<uint16_t>(r.pixels.size()));
                for (uint16_t p : r.pixels) runs.u16le(p);
            }
            runs.u16le(0);
            runs.u16le(0);
        }
        ByteWriter w;
        // Header: the run area's byte length, the width, then the row count as height, followed by
        // the row start table.
        w.u32le(static_cast<uint32_t>(runs.size()));
        w.u16le(static_cast<uint16_t>(width));
        w.u16le(static_cast<uint16_t>(rows.size()));
        for (uint16_t s : starts) w.u16le(s);
        w.bytes(runs.data().data(), runs.size());
        return w.take();
    }
};

// A land record whose pixel k (in file order) is first + k.
inline std::vector<uint8_t> landRecord(uint16_t first = 1) {
    ByteWriter w;
    // 1012 pixels of two bytes each make a 2024-byte record.
    for (int k = 0; k < 1012; ++k) w.u16le(static_cast<uint16_t>(first + k));
    return w.take();
}

// A gump record from rows of {colour, count} runs.
inline std::vector<uint8_t> gumpRecord(const std::vector<std::vector<std::pair<uint16_t, uint16_t>>>& rows) {
    ByteWriter body;
    std::vector<uint32_t> starts;
    // Starts count 32-bit words from the record's start, after the table of rows.size() entries.
    // With 2 rows, the first holding 3 runs, the starts are 2 and 5.
    uint32_t at = static_cast<uint32_t>(rows.size());
    for (const auto& row : rows) {
        starts.push_back(at);
        for (auto [colour, count] : row) {
            // The count goes in the high 16 bits and the colour in the low 16.
            body.u32le(static_cast<uint32_t>(count) << 16 | colour);
            ++at;
        }
    }
    ByteWriter w;
    for (uint32_t s : starts) w.u32le(s);
    w.bytes(body.data().data(), body.size());
    return w.take();
}

}  // namespace ks::test

namespace ks::test {

// An animation record: a palette and frames of runs {x, y, palette indices}.
struct AnimFrameShape {
    int16_t centreX = 0, centreY = 0, width = 0, height = 0;
    struct Run {
        int x, y;
        std::vector<uint8_t> pixels;
    };
    std::vector<Run> runs;
    bool empty = false;  // written with offset 0
};

inline uint32_t animRunHeader(int x, int y, int length) {
    // x goes in bits 22-31, y in bits 12-21 and the length in bits 0-11. Negative positions keep
    // their low 10 bits, so (-1, 0, 5) gives 0x3FF << 22 | 5 = 0xFFC00005.
    return (uint32_t(x) & 0x3FF) << 22 | (uint32_t(y) & 0x3FF) << 12 | (uint32_t(length) & 0xFFF);
}

inline std::vector<uint8_t> animRecord(const std::vector<uint16_t>& palette, const std::vector<AnimFrameShape>& frames) {
    ByteWriter w;
    // The palette is padded with zeros to 256 entries, 512 bytes.
    for (int i = 0; i < 256; ++i) w.u16le(i < static_cast<int>(palette.size()) ? palette[i] : 0);
    w.u32le(static_cast<uint32_t>(frames.size()));
    size_t table = w.size();
    // Four bytes per frame are reserved here and filled in once the frames' places are known.
    w.zeros(4 * frames.size());
    std::vector<uint32_t> offsets;
    for (const AnimFrameShape& f : frames) {
        if (f.empty) {
            offsets.push_back(0);
            continue;
        }
        // Offsets count from byte 512, the frame count field. With one frame, it starts at 512 + 4
        // + 4 = 520, so its offset is 8.
        offsets.push_back(static_cast<uint32_t>(w.size() - 512));
        w.u16le(static_cast<uint16_t>(f.centreX));
        w.u16le(static_cast<uint16_t>(f.centreY));
        w.u16le(static_cast<uint16_t>(f.width));
        w.u16le(static_cast<uint16_t>(f.height));
        for (const auto& r : f.runs) {
            w.u32le(animRunHeader(r.x, r.y, static_cast<int>(r.pixels.size())));
            w.bytes(r.pixels.data(), r.pixels.size());
        }
        // End marker written after a frame's last run.
        w.u32le(0x7FFF7FFF);
    }
    std::vector<uint8_t> out = w.take();
    for (size_t i = 0; i < offsets.size(); ++i)
        for (int b = 0; b < 4; ++b) out[table + 4 * i + b] = static_cast<uint8_t>(offsets[i] >> (8 * b));
    return out;
}

}  // namespace ks::test
