// Rebuilding the data version tree from its leaves (after every area change),
// with the town's area and with the whole map as the area.
#include <benchmark/benchmark.h>

#include "data/version_tree.h"

namespace ks {
namespace {

void BM_VersionTreeRebuild(benchmark::State& state) {
    VersionTree tree;
    tree.setAreaBlocks(uint32_t(state.range(0)));
    for (uint32_t leaf = kFirstLeaf; leaf < tree.total(); leaf += 7) tree.putLeaf(leaf, int32_t(leaf * 2654435761u));
    for (auto _ : state) {
        tree.rebuild();
        benchmark::DoNotOptimize(tree.value(0));
    }
}
BENCHMARK(BM_VersionTreeRebuild)->Arg(144)->Arg(768 * 512)->Unit(benchmark::kMillisecond);

void BM_VersionTreeSetLeaf(benchmark::State& state) {
    VersionTree tree;
    tree.setAreaBlocks(144);
    uint32_t leaf = kFirstLeaf;
    for (auto _ : state) {
        tree.setLeaf(leaf, int32_t(leaf));
        leaf = leaf + 1 < tree.total() ? leaf + 1 : kFirstLeaf;
    }
}
BENCHMARK(BM_VersionTreeSetLeaf);

}  // namespace
}  // namespace ks
