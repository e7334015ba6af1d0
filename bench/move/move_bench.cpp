// Path searches over a cluttered town block: walled houses with doorways and
// floors, crates in the streets and townsfolk standing about. Each search
// expands up to 500 nodes, as the double right-click and 0x38 searches do.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "move/pathfinder.h"
#include "move/walkability.h"
#include "world_fixture.h"

using namespace ks;
using namespace ks::world;

namespace {

constexpr int kSize = 96;
constexpr uint16_t kWall = 0x102, kCrate = 0x105, kFloor = 0x103;

// Flat land and statics held per cell in a plain grid, so the figures measure
// the search and the step test rather than the stand-in map.
class GridMap : public MapSource {
public:
    GridMap() : cells_(kSize * kSize) {}
    LandCellInfo land(int, int) const override { return {3, 0}; }
    size_t statics(int x, int y, size_t start, StaticInfo* out, size_t max) const override {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return 0;
        const auto& v = cells_[size_t(y * kSize + x)];
        size_t n = 0;
        for (size_t i = start; i < v.size() && n < max; ++i) out[n++] = v[i];
        return n;
    }
    void add(int x, int y, uint16_t g, int8_t z) { cells_[size_t(y * kSize + x)].push_back({g, z, 0}); }

private:
    std::vector<std::vector<StaticInfo>> cells_;
};

struct Town {
    GridMap map;
    test::FakeTiles tiles;
    test::RecordingHost host;
    test::RecordingSink sink;
    CWorld world{tiles, host, sink};
    move::CWalkability walk{map, tiles, world, host};

    Town() {
        tiles.set(kWall, TileFlag::Impassable | TileFlag::Wall, 20);
        tiles.set(kCrate, TileFlag::Impassable | TileFlag::Surface, 10);
        tiles.set(kFloor, TileFlag::Surface, 0);
        world.setPlayerSerial(1);
        world.place(world.player(), 2, 2, 0);
        std::mt19937 rng(7);
        // Houses of 9 x 9 on a 12-cell grid, a doorway in the south wall.
        for (int hx = 4; hx + 9 < kSize; hx += 12)
            for (int hy = 4; hy + 9 < kSize; hy += 12)
                for (int x = hx; x < hx + 9; ++x)
                    for (int y = hy; y < hy + 9; ++y) {
                        bool edge = x == hx || x == hx + 8 || y == hy || y == hy + 8;
                        bool door = y == hy + 8 && x == hx + 4;
                        if (edge && !door) map.add(x, y, kWall, 0);
                        else if (!edge) map.add(x, y, kFloor, 0);
                    }
        // Crates and people in the streets.
        Serial serial = 2;
        for (int i = 0; i < kSize * kSize / 20; ++i) {
            int x = int(rng() % kSize), y = int(rng() % kSize);
            if (x < 4 && y < 4) continue;
            if (i % 3) {
                map.add(x, y, kCrate, 0);
            } else {
                ObjectUpdate u;
                u.serial = serial++;
                u.graphic = 400;
                u.x = uint16_t(x), u.y = uint16_t(y);
                world.updateObject(u);
            }
        }
    }
};

// As the walker searches: the step test over the surfaces kept for the search.
void search(benchmark::State& state, int gx, int gy, int limit) {
    Town town;
    move::CStepCache cells(town.walk);
    move::CPathFinder finder([&](int x, int y, int z, int nx, int ny, int d, int& nz) {
        return cells.stepHeight(x, y, z, nx, ny, d, nz);
    });
    std::vector<move::PathCell> path;
    bool found = false;
    int64_t nodes = 0;
    for (auto _ : state) {
        cells.begin(move::stepperFor(town.world.player()), true);
        found = finder.search(2, 2, 0, gx, gy, 0, limit, 1, path);
        nodes += finder.expanded();
    }
    state.counters["found"] = found ? 1 : 0;
    state.counters["path"] = double(path.size());
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}

// Across the town and into a house: runs into the 500-node limit.
void BM_PathAcrossTown(benchmark::State& state) { search(state, 80, 80, 500); }
BENCHMARK(BM_PathAcrossTown)->Unit(benchmark::kMicrosecond);

// Into the first house through its doorway: found within the limit.
void BM_PathIntoAHouse(benchmark::State& state) { search(state, 8, 8, 500); }
BENCHMARK(BM_PathIntoAHouse)->Unit(benchmark::kMicrosecond);

// The following search: at most 100 nodes.
void BM_FollowSearch(benchmark::State& state) { search(state, 20, 30, 100); }
BENCHMARK(BM_FollowSearch)->Unit(benchmark::kMicrosecond);

}  // namespace
