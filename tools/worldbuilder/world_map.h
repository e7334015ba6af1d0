#pragma once
// The generated world: land of every cell and the statics of every block.
// The town of world_layout.h is laid over generated terrain.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ks::wb {

constexpr int kMapWidth = 6144;
constexpr int kMapHeight = 4096;
constexpr int kMapBlocks = (kMapWidth / 8) * (kMapHeight / 8);

struct LandCell {
    uint16_t graphic;
    int8_t z;
};

struct StaticPlacement {
    uint16_t graphic;
    int x, y;  // cell
    int8_t z;
    uint16_t hue;
};

class CWorldMap {
public:
    // `small` leaves the generated land outside the town's surroundings
    // without trees, which makes the build several times faster.
    CWorldMap(uint64_t seed, bool small);

    LandCell land(int x, int y) const {
        size_t i = size_t(y) * kMapWidth + size_t(x);
        return {graphic_[i], z_[i]};
    }
    const std::vector<StaticPlacement>& staticsOfBlock(int bx, int by) const {
        return blocks_[size_t(bx) * 512 + size_t(by)];
    }
    // True where the cell's land is something to stand on (for the overview picture).
    bool isDryLand(int x, int y) const;

private:
    void generateTerrain();
    void layTown();
    void layMine();
    void plantCrowns();
    void plantTrees();
    void setLand(int x, int y, uint16_t base, int z, bool variants = true);
    void addStatic(uint16_t graphic, int x, int y, int z, uint16_t hue = 0);

    uint64_t seed_;
    bool small_;
    std::vector<uint16_t> graphic_;
    std::vector<int8_t> z_;
    std::vector<std::vector<StaticPlacement>> blocks_;
};

}  // namespace ks::wb
