// How long the world builder takes to write an installation, beside the
// floor of copying the same number of bytes in memory.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "worldbuilder/builder.h"

namespace {

// mkdtemp needs a writable buffer ending in a zero byte, so the pattern is copied into a vector;
// the function returns an empty string if mkdtemp fails.
std::string scratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wb-bench-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    const char* d = mkdtemp(buf.data());
    return d ? d : "";
}

// Holds the size of the most recently finished build; it starts at 110 MiB until a build reports
// one.
uint64_t g_lastBytes = 110u << 20;

// Each pass builds into the same install folder. On failure the benchmark skips with the builder's
// message and stops, and the scratch directory is removed at the end either way.
void buildOnce(benchmark::State& state, bool small) {
    std::string dir = scratchDir();
    for (auto _ : state) {
        ks::wb::BuildOptions o;
        o.installDir = dir + "/install";
        o.small = small;
        ks::wb::BuildReport report;
        std::string error;
        if (!ks::wb::buildInstallation(o, report, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        g_lastBytes = report.bytes;
        // Adds this pass's bytes to the running total.
        state.SetBytesProcessed(state.bytes_processed() + int64_t(report.bytes));
    }
    std::filesystem::remove_all(dir);
}

void BM_FullInstallation(benchmark::State& state) { buildOnce(state, false); }
void BM_SmallInstallation(benchmark::State& state) { buildOnce(state, true); }

// The floor: copying as many bytes as a full installation holds.
void BM_MemcpyFloor(benchmark::State& state) {
    // Sized from whichever build finished last; because this is registered after both builds, it
    // follows the small installation when that succeeds.
    std::vector<char> a(g_lastBytes, 1), b(g_lastBytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        state.SetBytesProcessed(state.bytes_processed() + int64_t(a.size()));
    }
}

// Three passes each, since a single build takes milliseconds.
BENCHMARK(BM_FullInstallation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SmallInstallation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemcpyFloor)->Unit(benchmark::kMillisecond);

}  // namespace
