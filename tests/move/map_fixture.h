/*
 * FakeMap answers map queries from two tables keyed by (x, y). A land cell gives graphic 3 at
 * height 0 unless setZ stored one for it. Statics are kept per cell in insertion order and handed
 * out in pages from a start index.
 */
#pragma once
// A hand-made map in memory: land cells (graphic 3, z 0 unless set) and statics.

#include <map>
#include <utility>
#include <vector>

#include "world/sources.h"

namespace ks::move::test {

class FakeMap : public world::MapSource {
public:
    std::map<std::pair<int, int>, world::LandCellInfo> land_;
    std::map<std::pair<int, int>, std::vector<world::StaticInfo>> statics_;

    world::LandCellInfo land(int x, int y) const override {
        auto it = land_.find({x, y});
        return it == land_.end() ? world::LandCellInfo{3, 0} : it->second;
    }
    size_t statics(int x, int y, size_t start, world::StaticInfo* out, size_t max) const override {
        auto it = statics_.find({x, y});
        if (it == statics_.end() || start >= it->second.size()) return 0;
        // At most max entries are copied from start on; for example, with 5 statics, start 3 and
        // max 4, it returns 2.
        size_t n = std::min(max, it->second.size() - start);
        for (size_t i = 0; i < n; ++i) out[i] = it->second[start + i];
        return n;
    }
    void setZ(int x, int y, int8_t z, uint16_t graphic = 3) { land_[{x, y}] = {graphic, z}; }
    void addStatic(int x, int y, uint16_t g, int8_t z) { statics_[{x, y}].push_back({g, z, 0}); }
};

}  // namespace ks::move::test
