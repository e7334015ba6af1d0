/*
 * Tests a disk cache kept in one file, cache.ks, that stores fixed-size units and variable-length
 * records copied from in-memory sources. The tests cover where blocks are placed, LRU eviction,
 * merging of freed blocks, pinning of patched records, reopening, compaction and running out of
 * disk space. Most tests open a DiskCache through the DiskCacheTest fixture, fetch or patch
 * through it, then decode the raw image with headerOf and listOf to compare list heads, keys,
 * sizes and offsets. checkComplete runs the image checker after a step and returns its reason or
 * "ok". Fatal messages are gathered in the fixture's fatals vector. The last tests go through
 * DataStore, which still serves records from the source files when no cache file can be made.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "cache_fixture.h"
#include "data/data_store.h"
#include "fixture.h"
#include "platform/debug.h"

namespace ks {
namespace {

using test::blocksOf;
using test::headerOf;
using test::keysOf;
using test::listOf;
using test::patternOf;
using test::smallGeometry;
using test::TempDir;

// Bytes in one map unit; Sources builds 40 of them, so the valid map unit numbers are 0..39.
constexpr int64_t kMapBlock = 196;
// One index unit is 4096 index records of 12 bytes; index records are cached a whole unit at a
// time.
constexpr int64_t kIndexUnit = 49152;

// Returns the checker's reason for rejecting the image, or "ok", so a failing EXPECT_EQ prints why
// the image is inconsistent.
std::string checkComplete(const DiskCache& cache) {
    std::string why;
    if (!checkCacheImage(cache.image(), cache.geometry(), CacheCheck::Complete, &why)) return why;
    return "ok";
}

// Sources held in memory: map blocks, an art index with its art records.
struct Sources {
    std::vector<uint8_t> map = patternOf(1, 196 * 40);
    std::vector<uint8_t> artIdx;
    std::vector<uint8_t> art;
    // Art record n gets 100 pattern bytes by default, and its index entry holds {offset, length,
    // n} as three int32 values, 12 bytes in all.
    explicit Sources(uint32_t records = 64, size_t recordLength = 100) {
        art.push_back(0);  // no record starts at offset 0 (the cache's mark)
        for (uint32_t n = 0; n < records; ++n) {
            std::vector<uint8_t> r = patternOf(1000 + n, recordLength);
            CachedIndexRecord rec{int32_t(art.size()), int32_t(r.size()), int32_t(n)};
            const auto* p = reinterpret_cast<const uint8_t*>(&rec);
            artIdx.insert(artIdx.end(), p, p + 12);
            art.insert(art.end(), r.begin(), r.end());
        }
    }
    // Reads index record n back out of the packed 12-byte entries that the constructor built.
    CachedIndexRecord index(uint32_t n) const {
        CachedIndexRecord rec;
        std::memcpy(&rec, artIdx.data() + 12 * n, 12);
        return rec;
    }
};

class DiskCacheTest : public ::testing::Test {
protected:
    // The callback pushes every message the cache raises into fatals. The result is null when no
    // cache can be made, as the disk-full tests expect.
    std::unique_ptr<DiskCache> open(const CacheGeometry& g, bool compact = false) {
        return DiskCache::open({dir.path(), g, compact, [this](const DataMessage& m) { fatals.push_back(m); }});
    }
    std::string ks() const { return dir.file("cache.ks"); }
    const uint8_t* fetchMap(DiskCache& c, uint32_t n) { return c.fetchUnit(Map0, n, src.map); }
    // Takes the record's offset and length from the source index, in the same way a real caller
    // resolves art before fetching it.
    const uint8_t* fetchArt(DiskCache& c, uint32_t n) {
        CachedIndexRecord rec = src.index(n);
        return c.fetchVariable(Art, n, rec.offset, rec.length, src.art);
    }

    TempDir dir;
    Sources src;
    std::vector<DataMessage> fatals;
};

TEST_F(DiskCacheTest, FreshCacheOfOneMegabyteHasOneFreeBlockAndSpareEntries) {
    CacheGeometry g = cacheGeometryForMegabytes(1);
    EXPECT_EQ(g.entries(), 2000);
    // 48032 is 2000 entries of 24 bytes plus 32, so the data area starts right after the entry
    // table.
    EXPECT_EQ(g.dataStart(), 48032);
    auto cache = open(g);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->opened(), DiskCache::Opened::MadeAnew);
    EXPECT_EQ(std::filesystem::file_size(ks()), 1'000'000u);
    CacheHeader h = headerOf(cache->image());
    EXPECT_EQ(h.lruHead, -1);
    EXPECT_EQ(h.pinnedHead, -1);
    // The whole data area is one free block: 1,000,000 − 48032 = 951968 bytes.
    EXPECT_EQ(blocksOf(listOf(cache->image(), h.freeHead)), (std::vector<std::pair<int32_t, int32_t>>{{48032, 951968}}));
    // Spare entries run from 1 to 1999; the one entry that is not spare names the free block.
    EXPECT_EQ(h.spareHead, 1);
    EXPECT_EQ(h.spareTail, 1999);
    EXPECT_EQ(listOf(cache->image(), h.spareHead).size(), 1999u);
    EXPECT_EQ(checkComplete(*cache), "ok");
}

TEST(CacheGeometry, SizesAreClampedSoEveryOffsetFits) {
    EXPECT_EQ(cacheGeometryForMegabytes(0).units, 0);
    EXPECT_EQ(cacheGeometryForMegabytes(-5).units, 0);
    EXPECT_FALSE(cacheGeometryForMegabytes(0).valid());
    CacheGeometry big = cacheGeometryForMegabytes(100000);
    EXPECT_EQ(big.units, kMaxCacheMegabytes);
    EXPECT_TRUE(big.valid());
    // Every offset in the file is stored as int32, so even the largest clamped size must fit below
    // INT32_MAX.
    EXPECT_LE(big.totalBytes(), INT32_MAX);
}

TEST_F(DiskCacheTest, IndexRecordsAreCachedFourThousandAtATimeFromTheHighEnd) {
    std::vector<uint8_t> index = patternOf(7, 12 * 10000);
    auto cache = open(cacheGeometryForMegabytes(1));
    ASSERT_TRUE(cache);
    const uint8_t* p = cache->fetchUnit(ArtIdx, 5000, index);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, index.data() + 5000 * 12, 12), 0);
    CacheHeader h = headerOf(cache->image());
    auto lru = listOf(cache->image(), h.lruHead);
    ASSERT_EQ(lru.size(), 1u);
    // Record 5000 rounds down to unit key 4096, the first record of the second unit of 4096.
    EXPECT_EQ(lru[0].key, 4096);
    EXPECT_EQ(lru[0].fileId, ArtIdx);
    EXPECT_EQ(lru[0].size, kIndexUnit);
    // New blocks are cut from the high end of the free block, so this first unit ends exactly at
    // the end of the file.
    EXPECT_EQ(lru[0].offset, 1'000'000 - kIndexUnit);
    // 5000 − 4096 = 904, so the returned pointer lies 904 records into the cached unit.
    EXPECT_EQ(p, cache->image().data() + lru[0].offset + 904 * 12);
    EXPECT_EQ(std::memcmp(cache->image().data() + lru[0].offset, index.data() + 4096 * 12, kIndexUnit), 0);
    EXPECT_EQ(blocksOf(listOf(cache->image(), h.freeHead)),
              (std::vector<std::pair<int32_t, int32_t>>{{48032, 951968 - int32_t(kIndexUnit)}}));
}

TEST_F(DiskCacheTest, BadNumbersAreRefusedAndThePartialLastUnitIsZeroFilled) {
    std::vector<uint8_t> index = patternOf(7, 12 * 5000);  // the second unit holds 904 records
    auto cache = open(smallGeometry(3 * kIndexUnit, 16));
    ASSERT_TRUE(cache);
    // With 5000 records the last valid number is 4999.
    EXPECT_EQ(cache->fetchUnit(ArtIdx, 5000, index), nullptr);
    EXPECT_EQ(cache->fetchUnit(ArtIdx, 0x80000000u, index), nullptr);
    // Map unit 40 lies one past the 40 map units Sources holds.
    EXPECT_EQ(cache->fetchUnit(Map0, 40, src.map), nullptr);
    // This range ends one byte past the end of the art data.
    EXPECT_EQ(cache->fetchVariable(Art, 0, int64_t(src.art.size()) - 10, 11, src.art), nullptr);
    EXPECT_EQ(cache->fetchVariable(Art, 0, -1, 5, src.art), nullptr);
    EXPECT_EQ(cache->fetchVariable(Art, 0x80000000u, 1, 5, src.art), nullptr);
    // None of the refused calls left anything in the LRU list.
    EXPECT_EQ(headerOf(cache->image()).lruHead, -1);

    const uint8_t* last = cache->fetchUnit(ArtIdx, 4999, index);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(std::memcmp(last, index.data() + 4999 * 12, 12), 0);
    // 4999 − 4096 = 903, so the unit begins 903 records before the returned pointer.
    const uint8_t* unit = last - 903 * 12;
    // 904 records fill 10848 bytes of the unit; the rest up to 49152 bytes must read as zero, not
    // as stale data.
    EXPECT_TRUE(std::all_of(unit + 904 * 12, unit + kIndexUnit, [](uint8_t b) { return b == 0; }));

    // A hit asking for more than its block holds is refused.
    ASSERT_NE(fetchArt(*cache, 3), nullptr);
    // Record 3 is 100 bytes long, so asking for 101 bytes on a cache hit must fail rather than
    // read past its block.
    EXPECT_EQ(cache->fetchVariable(Art, 3, src.index(3).offset, 101, src.art), nullptr);
    EXPECT_EQ(checkComplete(*cache), "ok");
}

TEST_F(DiskCacheTest, ARecordLargerThanTheDataAreaIsServedFromItsFile) {
    std::vector<uint8_t> big = patternOf(3, 5000);
    auto cache = open(smallGeometry(4000, 8));
    ASSERT_TRUE(cache);
    // A 5000-byte record cannot fit in a data area of about 4000 bytes, so the caller's own buffer
    // is returned and nothing is cached.
    const uint8_t* p = cache->fetchVariable(Art, 1, 0, 5000, big);
    EXPECT_EQ(p, big.data());
    EXPECT_EQ(headerOf(cache->image()).lruHead, -1);
    // The patch is refused because the record could not be pinned in the cache.
    EXPECT_FALSE(cache->patchVariable(ArtIdx, Art, 0, 0, big, src.artIdx));
    EXPECT_EQ(checkComplete(*cache), "ok");
}

TEST_F(DiskCacheTest, TheLeastRecentlyUsedUnitIsEvictedFirst) {
    auto cache = open(smallGeometry(3 * kMapBlock, 8));
    ASSERT_TRUE(cache);
    for (uint32_t n : {0u, 1u, 2u}) ASSERT_NE(fetchMap(*cache, n), nullptr);
    ASSERT_NE(fetchMap(*cache, 0), nullptr);
    ASSERT_NE(fetchMap(*cache, 0), nullptr);
    // The LRU list runs from most recent to least recent: 0 was touched last and 1 is oldest.
    EXPECT_EQ(keysOf(listOf(cache->image(), headerOf(cache->image()).lruHead)), (std::vector<int32_t>{0, 2, 1}));
    const uint8_t* p = fetchMap(*cache, 3);  // evicts 1
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, src.map.data() + 3 * kMapBlock, kMapBlock), 0);
    // After the eviction, 3 is the newest and 1 is gone.
    EXPECT_EQ(keysOf(listOf(cache->image(), headerOf(cache->image()).lruHead)), (std::vector<int32_t>{3, 0, 2}));
    EXPECT_EQ(checkComplete(*cache), "ok");
}

// Blocks of map records 0..4 lie from the top of the data area down; each
// case forgets some, then one more, and shows the free blocks that remain.
TEST_F(DiskCacheTest, FreeingMergesWithTheFreeNeighbours) {
    // Each case lists the map records to forget and the free blocks expected afterwards, counted
    // in map units from the data start.
    struct Case {
        const char* name;
        std::vector<uint32_t> forgotten;  // the last one is the block freed in the case
        std::vector<std::pair<int32_t, int32_t>> free;  // in block units from the data start
    };
    const std::vector<Case> cases = {
        {"no free neighbour", {2}, {{2, 1}}},
        {"free block below absorbs it", {4, 3}, {{0, 2}}},
        {"free block above absorbs it", {2, 3}, {{1, 2}}},
        {"between two free blocks all three merge", {2, 4, 3}, {{0, 3}}},
        {"apart stays apart", {1, 3}, {{1, 1}, {3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file makes each case start from a fresh cache.
        std::filesystem::remove(ks());
        CacheGeometry g = smallGeometry(5 * kMapBlock, 8);
        auto cache = open(g);
        ASSERT_TRUE(cache);
        // Allocation comes from the top, so record n lands at slot 4 − n. In "free block below
        // absorbs it", record 4 frees slot 0 and record 3 then frees slot 1, which merges into {0,
        // 2}.
        for (uint32_t n = 0; n < 5; ++n) ASSERT_NE(fetchMap(*cache, n), nullptr);
        for (uint32_t n : c.forgotten) cache->forget(Map0, n * 1);
        std::vector<std::pair<int32_t, int32_t>> want;
        for (auto [at, count] : c.free)
            want.emplace_back(int32_t(g.dataStart() + at * kMapBlock), int32_t(count * kMapBlock));
        EXPECT_EQ(blocksOf(listOf(cache->image(), headerOf(cache->image()).freeHead)), want);
        EXPECT_EQ(checkComplete(*cache), "ok");
        // The forgotten records are loaded again from their source.
        for (uint32_t n : c.forgotten)
            EXPECT_EQ(std::memcmp(fetchMap(*cache, n), src.map.data() + n * kMapBlock, kMapBlock), 0);
    }
}

TEST_F(DiskCacheTest, AnEmptySpareListEvictsInsteadOfUsingEntryMinusOne) {
    // 2,100 tiny records in a cache of 2000 entries.
    Sources tiny(2100, 10);
    auto cache = open(cacheGeometryForMegabytes(1));
    ASSERT_TRUE(cache);
    for (uint32_t n = 0; n < 2100; ++n) {
        CachedIndexRecord rec = tiny.index(n);
        const uint8_t* p = cache->fetchVariable(Art, n, rec.offset, rec.length, tiny.art);
        ASSERT_NE(p, nullptr) << n;
        ASSERT_EQ(std::memcmp(p, tiny.art.data() + rec.offset, 10), 0) << n;
    }
    EXPECT_EQ(checkComplete(*cache), "ok");
    auto lru = listOf(cache->image(), headerOf(cache->image()).lruHead);
    // The front of the LRU list is the newest fetch, 2099.
    EXPECT_EQ(lru.front().key, 2099);
    // A key above 0 at the tail shows that record 0 was evicted on the way.
    EXPECT_GT(lru.back().key, 0);  // the oldest went first
    // Running out of spare entries is not a fatal error while unpinned entries can still be
    // evicted.
    EXPECT_TRUE(fatals.empty());
}

TEST_F(DiskCacheTest, PatchedRecordsArePinnedAndSurviveAnyFetching) {
    // Room for six map units plus one index unit, with 16 entries.
    auto cache = open(smallGeometry(6 * kMapBlock + kIndexUnit, 16));
    ASSERT_TRUE(cache);
    std::vector<uint8_t> block(196, 0x5A);
    ASSERT_TRUE(cache->patchFixed(Map0, 7, block, src.map));
    std::vector<uint8_t> record = patternOf(99, 150);
    // Patching art record 5 pins both its art block and the index unit that holds index record 5.
    ASSERT_TRUE(cache->patchVariable(ArtIdx, Art, 5, 77, record, src.artIdx));
    EXPECT_EQ(checkComplete(*cache), "ok");
    for (uint32_t round = 0; round < 3; ++round)
        for (uint32_t n = 10; n < 40; ++n) ASSERT_NE(fetchMap(*cache, n), nullptr);
    EXPECT_EQ(std::memcmp(fetchMap(*cache, 7), block.data(), 196), 0);
    CachedIndexRecord rec;
    std::memcpy(&rec, cache->fetchUnit(ArtIdx, 5, src.artIdx), 12);
    // The patched index points at offset 0, which no source record uses, instead of at an offset
    // in the source art.
    EXPECT_EQ(rec.offset, 0);
    EXPECT_EQ(rec.length, 150);
    EXPECT_EQ(rec.extra, 77);
    EXPECT_EQ(std::memcmp(cache->fetchVariable(Art, 5, 0, 150, src.art), record.data(), 150), 0);
    // Three entries are pinned: map unit 7, the index unit and the art record.
    EXPECT_EQ(listOf(cache->image(), headerOf(cache->image()).pinnedHead).size(), 3u);
    EXPECT_EQ(checkComplete(*cache), "ok");
}

TEST_F(DiskCacheTest, ADeletedRecordReadsAsAbsent) {
    auto cache = open(smallGeometry(2 * kIndexUnit, 16));
    ASSERT_TRUE(cache);
    ASSERT_TRUE(cache->patchVariable(ArtIdx, Art, 5, 1, patternOf(5, 40), src.artIdx));
    // Patching with empty data deletes the record: it reads as offset −1 and length 0, but extra
    // still takes the new value 2.
    ASSERT_TRUE(cache->patchVariable(ArtIdx, Art, 5, 2, {}, src.artIdx));
    CachedIndexRecord rec;
    std::memcpy(&rec, cache->fetchUnit(ArtIdx, 5, src.artIdx), 12);
    EXPECT_EQ(rec.offset, -1);
    EXPECT_EQ(rec.length, 0);
    EXPECT_EQ(rec.extra, 2);
    EXPECT_EQ(listOf(cache->image(), headerOf(cache->image()).pinnedHead).size(), 1u);  // the index unit
    EXPECT_EQ(checkComplete(*cache), "ok");
}

TEST_F(DiskCacheTest, OnlyPinnedRecordsLeftIsTheFatalCachingError) {
    auto cache = open(smallGeometry(2 * kMapBlock, 8));
    ASSERT_TRUE(cache);
    ASSERT_TRUE(cache->patchFixed(Map0, 0, std::vector<uint8_t>(196, 1), src.map));
    ASSERT_TRUE(cache->patchFixed(Map0, 1, std::vector<uint8_t>(196, 2), src.map));
    // Both blocks are pinned and nothing can be evicted, so the fetch fails.
    EXPECT_EQ(fetchMap(*cache, 2), nullptr);
    EXPECT_EQ(fetchMap(*cache, 3), nullptr);
    // A second failure does not raise a second message; only one fatal is reported.
    ASSERT_EQ(fatals.size(), 1u);
    EXPECT_EQ(fatals[0].text,
              "Cache is entirely filled with versioned data.  Please increase your cache size, or buy an updated cd.");
    EXPECT_EQ(fatals[0].caption, "Caching Error");
    EXPECT_TRUE(fatals[0].fatal);
    // Pinned data is still served after the failure.
    EXPECT_EQ(fetchMap(*cache, 1)[0], 2);
    EXPECT_EQ(checkComplete(*cache), "ok");
}

TEST_F(DiskCacheTest, ARestartKeepsTheLruOrderAndFindsPinnedRecords) {
    // Eight map units, one index unit and 1000 bytes to spare, with 32 entries.
    CacheGeometry g = smallGeometry(8 * kMapBlock + kIndexUnit + 1000, 32);
    std::vector<uint8_t> record = patternOf(42, 120);
    std::vector<int32_t> order;
    {
        auto cache = open(g);
        ASSERT_TRUE(cache);
        for (uint32_t n : {4u, 1u, 6u, 2u, 1u, 4u}) ASSERT_NE(fetchMap(*cache, n), nullptr);
        ASSERT_TRUE(cache->patchVariable(ArtIdx, Art, 9, 3, record, src.artIdx));
        order = keysOf(listOf(cache->image(), headerOf(cache->image()).lruHead));
        // Fetching 4, 1, 6, 2, 1, 4 leaves the distinct keys newest first as 4, 1, 2, 6.
        EXPECT_EQ(order, (std::vector<int32_t>{4, 1, 2, 6}));
    }
    auto cache = open(g);
    ASSERT_TRUE(cache);
    // A file of the right size that passes the checks is reused as it is.
    EXPECT_EQ(cache->opened(), DiskCache::Opened::Kept);
    EXPECT_EQ(keysOf(listOf(cache->image(), headerOf(cache->image()).lruHead)), order);
    const uint8_t* p = cache->fetchVariable(Art, 9, 0, 120, src.art);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, record.data(), 120), 0);
    // Found again, so it can also be forgotten.
    cache->forget(Art, 9);
    // Only the index unit stays pinned once art record 9 is forgotten.
    EXPECT_EQ(listOf(cache->image(), headerOf(cache->image()).pinnedHead).size(), 1u);
}

TEST_F(DiskCacheTest, FilesOfTheWrongLengthOrDamagedAreMadeAnew) {
    CacheGeometry g = cacheGeometryForMegabytes(1);
    std::vector<uint8_t> damaged;
    {
        auto cache = open(g);
        ASSERT_TRUE(cache);
        ASSERT_NE(fetchMap(*cache, 3), nullptr);
        damaged.assign(cache->image().begin(), cache->image().end());
    }
    CacheEntry e = test::entryOf(damaged, headerOf(damaged).lruHead);
    e.next = 5;  // a spare entry now also in the LRU list
    // Entries are 24 bytes each and follow the header, so this overwrites the LRU head entry in
    // place.
    std::memcpy(damaged.data() + kCacheHeaderSize + 24 * headerOf(damaged).lruHead, &e, sizeof e);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Every case must be rejected and rebuilt at full size: wrong lengths, all zeros, and one
    // image whose lists cross.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"31 bytes", std::vector<uint8_t>(31, 0xFF)},
        {"999,999 bytes (not whole units)", std::vector<uint8_t>(999'999, 0)},
        {"longer", std::vector<uint8_t>(1'000'001, 0)},
        {"zeros of the right length", std::vector<uint8_t>(1'000'000, 0)},
        {"a broken link", damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(ks(), c.bytes);
        auto cache = open(g);
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->opened(), DiskCache::Opened::MadeAnew);
        EXPECT_EQ(std::filesystem::file_size(ks()), 1'000'000u);
        EXPECT_EQ(headerOf(cache->image()).lruHead, -1);
        EXPECT_EQ(checkComplete(*cache), "ok");
    }
}

TEST_F(DiskCacheTest, APlantedLinkIsReplacedAndNeverFollowed) {
    CacheGeometry g = cacheGeometryForMegabytes(1);
    std::vector<uint8_t> validImage;
    {
        auto cache = open(g);
        ASSERT_TRUE(cache);
        validImage.assign(cache->image().begin(), cache->image().end());
    }
    TempDir outside;
    const std::string victim = outside.file("victim");
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> victimBytes;  // none: the link dangles
    };
    const Case cases[] = {
        {"to a file holding a whole cache", validImage},
        {"to a short file", std::vector<uint8_t>{'k', 'e', 'e', 'p'}},
        {"dangling", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(victim);
        if (c.victimBytes) test::writeFile(victim, *c.victimBytes);
        std::filesystem::remove(ks());
        // Points cache.ks at a file outside the cache directory, or at a name that does not exist.
        std::filesystem::create_symlink(victim, ks());
        auto cache = open(g);
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->opened(), DiskCache::Opened::MadeAnew);
        ASSERT_NE(fetchMap(*cache, 3), nullptr);
        cache.reset();
        // After opening, cache.ks is a regular 1,000,000-byte file, not the link.
        EXPECT_FALSE(std::filesystem::is_symlink(ks()));
        EXPECT_EQ(std::filesystem::file_size(ks()), 1'000'000u);
        // The target of the link is left exactly as it was, or is never created.
        if (c.victimBytes)
            EXPECT_EQ(test::readFile(victim), *c.victimBytes);
        else
            EXPECT_FALSE(std::filesystem::exists(victim));
    }
}

TEST_F(DiskCacheTest, RaisingTheSizeKeepsEveryRecordAndLoweringItStartsEmpty) {
    test::writeFile(dir.file("cache.ord"), {1, 2, 3});  // stale, from an interrupted compaction
    std::vector<uint8_t> record = patternOf(8, 300);
    {
        auto cache = open(cacheGeometryForMegabytes(1));
        ASSERT_TRUE(cache);
        // Opening removes the leftover cache.ord before any other work.
        EXPECT_FALSE(std::filesystem::exists(dir.file("cache.ord")));
        for (uint32_t n = 0; n < 10; ++n) ASSERT_NE(fetchMap(*cache, n), nullptr);
        ASSERT_TRUE(cache->patchVariable(ArtIdx, Art, 2, 5, record, src.artIdx));
    }
    {
        auto cache = open(cacheGeometryForMegabytes(2));
        ASSERT_TRUE(cache);
        // Growing the cache copies every live entry into the larger file.
        EXPECT_EQ(cache->opened(), DiskCache::Opened::Compacted);
        EXPECT_EQ(std::filesystem::file_size(ks()), 2'000'000u);
        EXPECT_FALSE(std::filesystem::exists(dir.file("cache.ord")));
        EXPECT_EQ(checkComplete(*cache), "ok");
        auto lru = listOf(cache->image(), headerOf(cache->image()).lruHead);
        // The order is kept: 9, fetched last, is still newest.
        EXPECT_EQ(keysOf(lru), (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
        // Compaction packs the blocks from the start of the data area.
        EXPECT_EQ(lru.front().offset, cacheGeometryForMegabytes(2).dataStart());  // contiguous from the start
        for (uint32_t n = 0; n < 10; ++n)
            EXPECT_EQ(std::memcmp(fetchMap(*cache, n), src.map.data() + n * kMapBlock, kMapBlock), 0);
        EXPECT_EQ(std::memcmp(cache->fetchVariable(Art, 2, 0, 300, src.art), record.data(), 300), 0);
    }
    auto cache = open(cacheGeometryForMegabytes(1));
    ASSERT_TRUE(cache);
    // Shrinking does not compact; the cache starts empty and the pinned patch is gone too.
    EXPECT_EQ(cache->opened(), DiskCache::Opened::MadeAnew);
    EXPECT_EQ(headerOf(cache->image()).lruHead, -1);
    EXPECT_EQ(headerOf(cache->image()).pinnedHead, -1);
}

TEST_F(DiskCacheTest, StartupCompactionPacksTheListsAndLeavesNoSpareWhenEveryEntryIsUsed) {
    // Three map units and exactly three entries.
    CacheGeometry g = smallGeometry(3 * kMapBlock, 3);
    {
        auto cache = open(g);
        ASSERT_TRUE(cache);
        for (uint32_t n : {0u, 1u, 2u}) ASSERT_NE(fetchMap(*cache, n), nullptr);
        ASSERT_TRUE(cache->patchFixed(Map0, 1, std::vector<uint8_t>(196, 9), src.map));
        // Fetching three units used up every entry, and the pin reused unit 1's entry.
        EXPECT_EQ(headerOf(cache->image()).spareHead, -1);
    }
    // The second argument asks for compaction at startup even though the size is unchanged.
    auto cache = open(g, true);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->opened(), DiskCache::Opened::Compacted);
    CacheHeader h = headerOf(cache->image());
    // Entries are renumbered in list order: the LRU list takes 0 and 1, and the pinned list takes
    // 2.
    EXPECT_EQ(h.lruHead, 0);
    EXPECT_EQ(h.lruTail, 1);
    EXPECT_EQ(h.pinnedHead, 2);
    EXPECT_EQ(h.pinnedTail, 2);
    EXPECT_EQ(h.freeHead, -1);
    EXPECT_EQ(h.spareHead, -1);
    EXPECT_EQ(h.spareTail, -1);
    // Of the LRU units, 2 is newer than 0, and unit 1 now lives in the pinned list.
    EXPECT_EQ(keysOf(listOf(cache->image(), h.lruHead)), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(checkComplete(*cache), "ok");
    EXPECT_EQ(fetchMap(*cache, 1)[0], 9);
    ASSERT_NE(fetchMap(*cache, 5), nullptr);  // no spare, no free block: evicts
    EXPECT_EQ(checkComplete(*cache), "ok");
}

TEST_F(DiskCacheTest, AnInterruptedPatchLeavesNoUnnamedPinnedRecord) {
    CacheGeometry g = smallGeometry(kIndexUnit + 2000, 16);
    std::vector<uint8_t> image;
    {
        auto cache = open(g);
        ASSERT_TRUE(cache);
        // The patch writes the art record into the cache and points index record 3 at it.
        ASSERT_TRUE(cache->patchVariable(ArtIdx, Art, 3, 1, patternOf(3, 100), src.artIdx));
        // Put the source's index record back, as if the crash came before it was written.
        std::vector<uint8_t> bytes(cache->image().begin(), cache->image().end());
        // The last pinned entry is taken to be the index unit, and its copy of record 3 is reset
        // to the source's.
        CacheEntry idx = listOf(bytes, headerOf(bytes).pinnedHead).back();
        std::memcpy(bytes.data() + idx.offset + 3 * 12, src.artIdx.data() + 3 * 12, 12);
        image = bytes;
    }
    test::writeFile(ks(), image);
    std::string why;
    // The checker alone rejects this image, because a pinned art record is no longer named by any
    // index record.
    EXPECT_FALSE(checkCacheImage(image, g, CacheCheck::Complete, &why));
    auto cache = open(g);
    ASSERT_TRUE(cache);
    // Opening still keeps the file and repairs it, so the complete check then passes.
    EXPECT_EQ(cache->opened(), DiskCache::Opened::Kept);
    EXPECT_EQ(checkComplete(*cache), "ok");
    // With the source index back in place, record 3 is read from the source art again.
    EXPECT_EQ(std::memcmp(fetchArt(*cache, 3), src.art.data() + src.index(3).offset, 100), 0);
}

// ---- a full disk: RLIMIT_FSIZE stands in for it ----

class FileSizeLimit {
public:
    // Lowers only the soft file-size limit. SIGXFSZ is ignored first, so a write past the limit
    // fails with an error instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit now = old_;
        now.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &now);
    }
    // Restores the old limit and signal handler so later tests can write full-size files.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

// True if any captured debug text reports that the cache was dropped or left uncompacted.
bool saidWithoutCache(const plat::DebugCapture& capture) {
    for (const std::string& t : capture.texts())
        if (t.find("without the disk cache") != std::string::npos || t.find("not compacted") != std::string::npos)
            return true;
    return false;
}

TEST_F(DiskCacheTest, ADiskFullDuringCreationServesWithoutTheCache) {
    plat::DebugCapture capture;
    {
        // 300,000 bytes is less than the 1,000,000-byte file, so creating it must fail.
        FileSizeLimit limit(300'000);
        EXPECT_FALSE(open(cacheGeometryForMegabytes(1)));
    }
    EXPECT_TRUE(saidWithoutCache(capture));
    // The failed attempt leaves no partial cache.ks behind.
    EXPECT_FALSE(std::filesystem::exists(ks()));

    // Through the store: records still come from the files.
    test::IndexedFiles art;
    art.add(0, {1, 2, 3}, 4);
    art.write(dir.path(), ArtIdx);
    test::fillMissingDataFiles(dir.path());
    DataStore store;
    std::vector<DataMessage> messages;
    {
        FileSizeLimit limit(300'000);
        ASSERT_TRUE(store.open({dir.path(), "", false, 1}, messages));
    }
    // The store reports nothing to its caller and simply reads from the files.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(store.variableRecord(ArtIdx, Art, 0).length, 3u);
    EXPECT_FALSE(std::filesystem::exists(ks()));
}

TEST_F(DiskCacheTest, ADiskFullDuringCompactionKeepsTheOldCache) {
    {
        auto cache = open(cacheGeometryForMegabytes(1));
        ASSERT_TRUE(cache);
        ASSERT_NE(fetchMap(*cache, 2), nullptr);
    }
    std::vector<uint8_t> before = test::readFile(ks());
    plat::DebugCapture capture;
    {
        // 500,000 bytes is below the size of either cache file, so every rewrite fails.
        FileSizeLimit limit(500'000);
        // At start: the cache carries on uncompacted.
        auto kept = open(cacheGeometryForMegabytes(1), true);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->opened(), DiskCache::Opened::Kept);
        EXPECT_EQ(std::memcmp(fetchMap(*kept, 2), src.map.data() + 2 * kMapBlock, kMapBlock), 0);
        kept.reset();
        // The image is read again after the kept run, so that fetch is counted in what must
        // survive.
        before = test::readFile(ks());
        // Growing: no cache this run, the old one stays for the next.
        EXPECT_FALSE(open(cacheGeometryForMegabytes(2)));
    }
    EXPECT_TRUE(saidWithoutCache(capture));
    // The failed compaction leaves no cache.ord behind, and cache.ks keeps its old bytes.
    EXPECT_FALSE(std::filesystem::exists(dir.file("cache.ord")));
    EXPECT_EQ(test::readFile(ks()), before);
}

// ---- through the data store ----

TEST(DiskCacheStore, CacheSizeOfZeroOrLessMeansNoDiskCache) {
    // The fourth open option is the cache size in megabytes; 0 and −1 must both turn the cache
    // off.
    for (int32_t size : {0, -1}) {
        TempDir dir;
        test::IndexedFiles art;
        art.add(0, {1, 2, 3}, 4);
        art.write(dir.path(), ArtIdx);
        test::fillMissingDataFiles(dir.path());
        DataStore store;
        std::vector<DataMessage> messages;
        ASSERT_TRUE(store.open({dir.path(), "", false, size}, messages));
        EXPECT_EQ(store.variableRecord(ArtIdx, Art, 0).length, 3u);
        EXPECT_FALSE(std::filesystem::exists(dir.file("cache.ks")));
    }
}

TEST(DiskCacheStore, TheCachedModeKeepsRecordsAndPatchesInCacheKs) {
    TempDir dir;
    test::IndexedFiles art;
    // Art record 0 is the single byte 0; record 1 is bytes 1, 2, 3 with extra 4.
    art.add(0, {0});
    art.add(1, {1, 2, 3}, 4);
    art.write(dir.path(), ArtIdx);
    test::fillMissingDataFiles(dir.path());
    std::vector<uint8_t> patch = patternOf(4, 20);
    {
        DataStore store;
        std::vector<DataMessage> messages;
        ASSERT_TRUE(store.open({dir.path(), "", false, 1}, messages));
        EXPECT_EQ(std::filesystem::file_size(dir.file("cache.ks")), 1'000'000u);
        ASSERT_TRUE(store.patchVariable(ArtIdx, Art, 1, 9, patch, messages));
        // Empty data deletes record 0.
        ASSERT_TRUE(store.patchVariable(ArtIdx, Art, 0, 9, {}, messages));
    }
    DataStore store;
    std::vector<DataMessage> messages;
    ASSERT_TRUE(store.open({dir.path(), "", false, 1}, messages));
    DataRecord r = store.variableRecord(ArtIdx, Art, 1);
    ASSERT_EQ(r.length, 20u);
    EXPECT_EQ(r.extra, 9);
    EXPECT_EQ(std::vector<uint8_t>(r.data, r.data + r.length), patch);
    EXPECT_FALSE(store.variableRecord(ArtIdx, Art, 0).present());
    // Patches live only in cache.ks; the art file keeps its original bytes.
    EXPECT_EQ(test::readFile(dir.file("art.kdt")), (std::vector<uint8_t>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace ks
