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
    for (int k = 0; k < 1012; ++k) w.u16le(static_cast<uint16_t>(first + k));
    return w.take();
}

// A gump record from rows of {colour, count} runs.
inline std::vector<uint8_t> gumpRecord(const std::vector<std::vector<std::pair<uint16_t, uint16_t>>>& rows) {
    ByteWriter body;
    std::vector<uint32_t> starts;
    uint32_t at = static_cast<uint32_t>(rows.size());
    for (const auto& row : rows) {
        starts.push_back(at);
        for (auto [colour, count] : row) {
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
