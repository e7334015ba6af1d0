// The disk cache: a cached fixed-record hit beside the direct mode, a 48 KB
// miss beside a memcpy of the same bytes, misses under churn (p50 and p99 as
// counters), and opening and checking a 100 MB cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "cache_fixture.h"
#include "data/data_store.h"
#include "fixture.h"

namespace ks {
namespace {

using Clock = std::chrono::steady_clock;

// ---- a fixed-record hit: 32 index units of art, all cached ----

struct HitFixture {
    test::TempDir dir;
    DataStore direct, cached;
    static constexpr uint32_t kRecords = 32 * 4096;
    HitFixture() {
        test::IndexedFiles art;
        for (uint32_t n = 0; n < kRecords; ++n) art.add(n, {uint8_t(n)}, int32_t(n));
        art.write(dir.path(), ArtIdx);
        test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> m;
        direct.open({dir.path(), dir.path(), true, 0}, m);
        cached.open({dir.path(), dir.path(), false, 16}, m);
        for (uint32_t n = 0; n < kRecords; n += 4096) cached.fixedRecord(ArtIdx, n);
    }
};

void fixedHit(benchmark::State& state, DataStore& store) {
    uint32_t n = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        sum += store.fixedRecord(ArtIdx, n)[0];
        n = (n + 7919) % HitFixture::kRecords;  // scattered over the units
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

HitFixture& hitFixture() {
    static HitFixture f;
    return f;
}
void BM_FixedRecordDirect(benchmark::State& state) { fixedHit(state, hitFixture().direct); }
void BM_FixedRecordCachedHit(benchmark::State& state) { fixedHit(state, hitFixture().cached); }
BENCHMARK(BM_FixedRecordDirect);
BENCHMARK(BM_FixedRecordCachedHit);

// ---- a 48 KB index unit missed, beside copying the same bytes ----

struct MissFixture {
    test::TempDir dir;
    std::vector<uint8_t> index = test::patternOf(5, 64 * 49152);
    std::unique_ptr<DiskCache> cache = DiskCache::open({dir.path(), cacheGeometryForMegabytes(16), false, {}});
};

void BM_IndexUnitMiss(benchmark::State& state) {
    MissFixture f;
    uint32_t unit = 0;
    for (auto _ : state) {
        f.cache->forget(ArtIdx, unit * 4096);
        benchmark::DoNotOptimize(f.cache->fetchUnit(ArtIdx, unit * 4096, f.index));
        unit = (unit + 1) % 64;
    }
    state.SetBytesProcessed(state.iterations() * 49152);
}
BENCHMARK(BM_IndexUnitMiss);

void BM_IndexUnitMemcpy(benchmark::State& state) {
    std::vector<uint8_t> index = test::patternOf(5, 64 * 49152), to(49152 * 64);
    uint32_t unit = 0;
    for (auto _ : state) {
        std::memcpy(to.data() + (63 - unit) * 49152, index.data() + unit * 49152, 49152);
        benchmark::DoNotOptimize(to.data());
        unit = (unit + 1) % 64;
    }
    state.SetBytesProcessed(state.iterations() * 49152);
}
BENCHMARK(BM_IndexUnitMemcpy);

// ---- misses under churn: records of 100 bytes to 20 KB through 16 MB ----

void BM_ChurnMiss(benchmark::State& state) {
    test::TempDir dir;
    auto cache = DiskCache::open({dir.path(), cacheGeometryForMegabytes(16), false, {}});
    std::vector<uint8_t> source = test::patternOf(9, 64 << 20);
    std::mt19937 rng(1);
    struct Record {
        int64_t offset, length;
    };
    std::vector<Record> records(200'000);
    for (auto& r : records) {
        r.length = 100 + int64_t(rng() % 20'000);
        r.offset = int64_t(rng() % (source.size() - size_t(r.length)));
    }
    // Fill the cache first, so that every later miss evicts.
    uint32_t n = 0;
    for (; n < 4000; ++n) cache->fetchVariable(Art, n, records[n].offset, records[n].length, source);
    std::vector<double> micros;
    micros.reserve(1 << 20);
    for (auto _ : state) {
        const Record& r = records[n % records.size()];
        auto start = Clock::now();
        benchmark::DoNotOptimize(cache->fetchVariable(Art, n % uint32_t(records.size()), r.offset, r.length, source));
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        ++n;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_ChurnMiss)->Iterations(200'000);

// ---- opening and checking a full 100 MB cache ----

void BM_Open100MB(benchmark::State& state) {
    test::TempDir dir;
    CacheGeometry g = cacheGeometryForMegabytes(100);
    {
        auto cache = DiskCache::open({dir.path(), g, false, {}});
        std::vector<uint8_t> source = test::patternOf(3, 8 << 20);
        std::mt19937 rng(2);
        // Small and large records, until the entries and the space are in use.
        for (uint32_t n = 0; n < 400'000; ++n) {
            int64_t length = rng() % 8 == 0 ? 2000 + rng() % 20'000 : 50 + rng() % 400;
            cache->fetchVariable(Art, n, int64_t(rng() % (source.size() - 30'000)), length, source);
        }
    }
    for (auto _ : state) {
        auto start = Clock::now();
        auto cache = DiskCache::open({dir.path(), g, false, {}});
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!cache || cache->opened() != DiskCache::Opened::Kept) state.SkipWithError("not kept");
    }
}
BENCHMARK(BM_Open100MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace ks
