// A child process fetches and replaces records through the disk cache until it
// is killed at a random moment; the cache must then open, pass the invariant
// check and serve every unit equal to its source or to its patch.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "cache_fixture.h"
#include "fixture.h"

namespace ks {
namespace {

using test::patternOf;

// 40 map blocks of 196 bytes and 64 art records of 100 bytes each.
constexpr uint32_t kMapBlocks = 40;
constexpr uint32_t kArtRecords = 64;
constexpr size_t kArtLength = 100;

// Patches use seeds other than the sources' 1 and 1000 + n, so verify can tell them apart. A map
// patch is one 196-byte block; an art patch is 50 + n bytes for n below 64, so 50..113 bytes.
std::vector<uint8_t> mapPatch(uint32_t n) { return patternOf(3000 + n, 196); }
std::vector<uint8_t> artPatch(uint32_t n) { return patternOf(5000 + n, 50 + n % 80); }
int32_t artPatchExtra(uint32_t n) { return int32_t(7000 + n); }

struct World {
    std::vector<uint8_t> map = patternOf(1, 196 * kMapBlocks);
    std::vector<uint8_t> artIdx, art;
    World() {
        art.push_back(0);  // no source record at offset 0, the mark of a replaced one
        for (uint32_t n = 0; n < kArtRecords; ++n) {
            std::vector<uint8_t> r = patternOf(1000 + n, kArtLength);
            // With the leading pad byte, record n lies at offset 1 + 100n, and its extra is n.
            CachedIndexRecord rec{int32_t(art.size()), int32_t(r.size()), int32_t(n)};
            const auto* p = reinterpret_cast<const uint8_t*>(&rec);
            artIdx.insert(artIdx.end(), p, p + 12);
            art.insert(art.end(), r.begin(), r.end());
        }
    }
};

const CacheGeometry kGeometry = test::smallGeometry(120'000, 48);

// Runs in the forked child and never returns. It signals the parent through the started pipe
// before opening the cache. Each failure ends it with its own exit code (2 open, 3 message, 4
// missing index record, 5 pipe), which the parent reports as a child that stopped by itself.
[[noreturn]] void churn(const std::string& dir, uint32_t seed, int started) {
    World w;
    char byte = 1;
    if (write(started, &byte, 1) != 1) _exit(5);
    auto cache = DiskCache::open({dir, kGeometry, seed % 4 == 0, [](const DataMessage&) { _exit(3); }});
    if (!cache) _exit(2);
    std::mt19937 rng(seed);
    for (;;) {
        uint32_t n = rng();
        // Four operations, equally likely; each patch happens only when n % 8 == 0, on an eighth
        // of its picks.
        switch (rng() % 4) {
        case 0: cache->fetchUnit(Map0, n % kMapBlocks, w.map); break;
        case 1: {
            CachedIndexRecord rec;
            const uint8_t* p = cache->fetchUnit(ArtIdx, n % kArtRecords, w.artIdx);
            if (!p) _exit(4);
            std::memcpy(&rec, p, sizeof rec);
            // A negative offset marks an absent record, which has no data to fetch.
            if (rec.offset >= 0) cache->fetchVariable(Art, n % kArtRecords, rec.offset, rec.length, w.art);
            break;
        }
        case 2:
            if (n % 8 == 0) cache->patchFixed(Map0, n % kMapBlocks, mapPatch(n % kMapBlocks), w.map);
            break;
        case 3:
            if (n % 8 == 0)
                cache->patchVariable(ArtIdx, Art, n % kArtRecords, artPatchExtra(n % kArtRecords),
                                     artPatch(n % kArtRecords), w.artIdx);
            break;
        }
    }
}

// Every unit equals its source or its patch; returns what differs.
std::string verify(DiskCache& cache, const World& w) {
    // Each map block must equal either its source bytes or mapPatch of its number.
    for (uint32_t n = 0; n < kMapBlocks; ++n) {
        const uint8_t* p = cache.fetchUnit(Map0, n, w.map);
        if (!p) return "map block " + std::to_string(n) + " missing";
        if (std::memcmp(p, w.map.data() + 196 * n, 196) != 0 && std::memcmp(p, mapPatch(n).data(), 196) != 0)
            return "map block " + std::to_string(n) + " is neither source nor patch";
    }
    for (uint32_t n = 0; n < kArtRecords; ++n) {
        const uint8_t* p = cache.fetchUnit(ArtIdx, n, w.artIdx);
        if (!p) return "index record " + std::to_string(n) + " missing";
        CachedIndexRecord rec, source;
        std::memcpy(&rec, p, 12);
        std::memcpy(&source, w.artIdx.data() + 12 * n, 12);
        std::vector<uint8_t> want;
        if (std::memcmp(&rec, &source, 12) == 0) {
            want.assign(w.art.begin() + source.offset, w.art.begin() + source.offset + source.length);
        } else if (rec.offset == 0 && rec.length == int32_t(artPatch(n).size()) && rec.extra == artPatchExtra(n)) {
            want = artPatch(n);
        } else {
            return "index record " + std::to_string(n) + " is neither source nor patch";
        }
        // The data is fetched with whatever the cached index record says, so index and data must
        // agree after the kill.
        const uint8_t* data = cache.fetchVariable(Art, n, rec.offset, rec.length, w.art);
        if (!data || std::memcmp(data, want.data(), want.size()) != 0)
            return "art record " + std::to_string(n) + " differs from its index record";
    }
    return "ok";
}

TEST(DiskCacheCrash, ACacheKilledAtAnyMomentOpensAndServesSourceOrPatch) {
    test::TempDir dir;
    World w;
    int kept = 0, withPatches = 0;
    constexpr int kRuns = 40;
    // Fixed seed, so each run's kill delay is the same from one test run to the next.
    std::mt19937 timing(20261214);
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // churn never returns, so the code after this line runs only in the parent.
        if (child == 0) churn(dir.path(), uint32_t(run), started[1]);
        // The machine may be busy: the clock starts once the child runs.
        char byte = 0;
        ASSERT_EQ(read(started[0], &byte, 1), 1);
        close(started[0]);
        close(started[1]);
        // Kills after 0 to 19999 microseconds of churn.
        usleep(timing() % 20000);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);

        // Reopened by the parent on the same directory the killed child used.
        auto cache = DiskCache::open({dir.path(), kGeometry, false, {}});
        ASSERT_TRUE(cache);
        std::string why;
        // Checked both before and after verify, since verify's fetches go through the cache as
        // well.
        EXPECT_TRUE(checkCacheImage(cache->image(), kGeometry, CacheCheck::Complete, &why)) << why;
        if (cache->opened() == DiskCache::Opened::Kept) ++kept;
        // Counts runs whose reopened image still holds entries on the header's pinnedHead list.
        if (!test::listOf(cache->image(), test::headerOf(cache->image()).pinnedHead).empty()) ++withPatches;
        EXPECT_EQ(verify(*cache, w), "ok");
        EXPECT_TRUE(checkCacheImage(cache->image(), kGeometry, CacheCheck::Complete, &why)) << why;
    }
    // Most kills land between operations; those caches are kept, not made anew.
    EXPECT_GT(kept, kRuns / 2);
    // More than half of the 40 runs must keep entries on that list.
    EXPECT_GT(withPatches, kRuns / 2);
}

}  // namespace
}  // namespace ks
