// The world store with 10,000 objects: creating, finding and deleting them,
// the memory they take, and the step check on a furnished cell.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <vector>

#include "map_fixture.h"
#include "move/walkability.h"
#include "world_fixture.h"

using namespace ks;
using namespace ks::world;

namespace {

// Object graphics: kBag is flagged as a container in the Scene constructor, and kPlain has no
// flags set.
constexpr int kObjects = 10000;
constexpr Graphic kPlain = 0x0EED, kBag = 0x0E75;

// World store with a fake tile table, host and sink; the player has serial 1 and stands at (1000,
// 1000, 0).
struct Scene {
    test::FakeTiles tiles;
    test::RecordingHost host;
    test::RecordingSink sink;
    CWorld world{tiles, host, sink};
    Scene() {
        tiles.set(kBag, TileFlag::Container);
        world.setPlayerSerial(1);
        world.place(world.player(), 1000, 1000, 0);
    }
    // Items on the 37 x 37 cells around the player, one in ten a container.
    void fill() {
        // Serials run from 0x40000001 to 0x40002710. x takes i % 37 and y takes (i / 37) % 37,
        // each offset by 982, so items cover 982..1018, which is 1000 plus or minus 18, with about
        // 10000 / 1369, roughly 7.3, items on each cell.
        for (int i = 0; i < kObjects; ++i) {
            ObjectUpdate u;
            u.serial = 0x40000000u + uint32_t(i + 1);
            // Every tenth object (i = 0, 10, 20, ...) is a bag, so the store holds 1000
            // containers.
            u.graphic = i % 10 == 0 ? kBag : kPlain;
            u.x = uint16_t(982 + i % 37);
            u.y = uint16_t(982 + (i / 37) % 37);
            u.amount = 1;
            world.updateObject(u);
        }
    }
};

void BM_CreateFindDelete(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        // Each pass creates, finds and destroys all 10,000 objects, leaving the store empty for
        // the next pass.
        s.fill();
        for (int i = 0; i < kObjects; ++i) benchmark::DoNotOptimize(s.world.find(0x40000000u + uint32_t(i + 1)));
        for (int i = 0; i < kObjects; ++i) s.world.destroy(s.world.find(0x40000000u + uint32_t(i + 1)));
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CreateFindDelete)->Unit(benchmark::kMillisecond);

void BM_Find(benchmark::State& state) {
    Scene s;
    s.fill();
    uint32_t i = 0;
    for (auto _ : state) {
        // Cycles through all 10,000 serials in order, wrapping back to the first.
        benchmark::DoNotOptimize(s.world.find(0x40000000u + (i % kObjects) + 1));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Find);

// The floor: copying as many bytes as the objects occupy.
void BM_MemcpyFloor(benchmark::State& state) {
    // Sized as if every object were a CItem.
    std::vector<char> a(kObjects * sizeof(CItem)), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(a.size()));
}
BENCHMARK(BM_MemcpyFloor);

void BM_StoreMemory(benchmark::State& state) {
    for (auto _ : state) {
        // glibc's mallinfo2 reports heap bytes in use; the difference covers the Scene as well as
        // its objects.
        size_t before = mallinfo2().uordblks;
        auto* s = new Scene;
        s->fill();
        size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_object"] = double(after - before) / kObjects;
        state.counters["store_MiB"] = double(after - before) / (1024.0 * 1024.0);
        delete s;
    }
    // Static sizes for comparison with the measured bytes per object.
    state.counters["sizeof_CItem"] = sizeof(CItem);
    state.counters["sizeof_CContainer"] = sizeof(CContainer);
    state.counters["sizeof_CMobile"] = sizeof(CMobile);
}
BENCHMARK(BM_StoreMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StepCheck(benchmark::State& state) {
    Scene s;
    s.fill();  // about seven items on every cell around the player
    move::test::FakeMap map;
    // Tile 0x100 is a surface of height 2 and tile 0x102 an impassable wall of height 20; every
    // cell from 995 to 1005 gets a floor, and a wall sits at z 20 wherever (x + y) % 7 == 0. For
    // example, (1000, 1002) sums to 2002 = 7 * 286.
    s.tiles.set(0x100, TileFlag::Surface, 2);
    s.tiles.set(0x102, TileFlag::Impassable | TileFlag::Wall, 20);
    for (int x = 995; x < 1006; ++x)
        for (int y = 995; y < 1006; ++y) {
            map.addStatic(x, y, 0x100, 0);
            if ((x + y) % 7 == 0) map.addStatic(x, y, 0x102, 20);
        }
    move::CWalkability walk(map, s.tiles, s.world, s.host);
    int d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(walk.checkStep(1000, 1000, 0, d, 0, move::WalkKind::Living, true));
        // The & 7 makes d take each value from 0 to 7 in turn, so the checks spread evenly over
        // eight values.
        d = (d + 1) & 7;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepCheck);

}  // namespace
