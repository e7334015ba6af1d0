#pragma once
// The byte layout of "cache.ks" and the check of a whole cache image.
//
// All fields are little-endian int32; -1 is "none". A 32-byte header of list
// ends, then N entries of 24 bytes, then the data area [D, S) that the
// entries' blocks tile exactly. Every entry is in one of four lists: LRU
// (cached units, newest first), pinned (replaced records, newest first), free
// (free blocks, ascending offset) or spare (entries that describe nothing).

#include <bit>
#include <cstdint>
#include <span>
#include <string>

namespace ks {

static_assert(std::endian::native == std::endian::little, "cache.ks is read in place");

struct CacheHeader {
    int32_t lruHead, lruTail;
    int32_t freeHead, freeTail;
    int32_t spareHead, spareTail;
    int32_t pinnedHead, pinnedTail;
};
static_assert(sizeof(CacheHeader) == 32);

struct CacheEntry {
    int32_t size;    // bytes of the block
    int32_t fileId;  // DataFileId of the unit (LRU and pinned lists)
    int32_t offset;  // from the start of the file
    int32_t next, prev;
    int32_t key;     // first record number of the unit
};
static_assert(sizeof(CacheEntry) == 24);

constexpr int32_t kNoEntry = -1;
constexpr int64_t kCacheHeaderSize = 32;

// The size of a cache: whole units of 1,000,000 bytes and 2000 entries (one
// per 500 bytes). Tests use smaller units to reach the edges quickly.
struct CacheGeometry {
    int64_t unitBytes = 1'000'000;
    int32_t unitEntries = 2000;
    int32_t units = 0;

    int64_t totalBytes() const { return unitBytes * units; }                       // S
    int32_t entries() const { return unitEntries * units; }                        // N
    int64_t dataStart() const { return kCacheHeaderSize + 24 * int64_t(entries()); }  // D
    int64_t dataBytes() const { return totalBytes() - dataStart(); }
    // Every offset must fit an int32 and the data area must hold something.
    bool valid() const;
    // The same unit, a different count (a file of `bytes` bytes holds bytes / unitBytes).
    CacheGeometry withUnits(int32_t n) const { return {unitBytes, unitEntries, n}; }
};

// The largest CacheSize whose offsets still fit an int32.
constexpr int32_t kMaxCacheMegabytes = 2147;
// CacheSize in megabytes; 0 units (no disk cache) for 0 or less, clamped above.
CacheGeometry cacheGeometryForMegabytes(int32_t megabytes);

enum class CacheCheck {
    Structure,  // lists, links, blocks and units: what opening requires
    Complete,   // also every pinned data block named by its pinned index record
};

// The invariants of a cache image of exactly totalBytes bytes. On failure
// `why` (when given) says what is wrong.
bool checkCacheImage(std::span<const uint8_t> image, const CacheGeometry& geometry, CacheCheck level,
                     std::string* why = nullptr);

// Index record n inside a cached index unit with first record `key`.
struct CachedIndexRecord {
    int32_t offset, length, extra;
};

}  // namespace ks
