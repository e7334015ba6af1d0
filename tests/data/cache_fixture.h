#pragma once
// Helpers for the disk cache tests: small geometries, the lists read back out
// of a cache image, and data files held in memory as the cache's sources.

#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "data/cache_layout.h"
#include "data/disk_cache.h"

namespace ks::test {

// One unit of exactly `entries` entries and `dataBytes` bytes of data area.
inline CacheGeometry smallGeometry(int64_t dataBytes, int32_t entries) {
    return {kCacheHeaderSize + 24 * int64_t(entries) + dataBytes, entries, 1};
}

inline CacheHeader headerOf(std::span<const uint8_t> image) {
    CacheHeader h;
    std::memcpy(&h, image.data(), sizeof h);
    return h;
}

inline CacheEntry entryOf(std::span<const uint8_t> image, int32_t i) {
    CacheEntry e;
    std::memcpy(&e, image.data() + kCacheHeaderSize + 24 * int64_t(i), sizeof e);
    return e;
}

// The entries of a list from its head, at most `limit` of them.
inline std::vector<CacheEntry> listOf(std::span<const uint8_t> image, int32_t head, size_t limit = 1u << 22) {
    std::vector<CacheEntry> out;
    for (int32_t i = head; i != kNoEntry && out.size() < limit; i = entryOf(image, i).next) out.push_back(entryOf(image, i));
    return out;
}

inline std::vector<int32_t> keysOf(const std::vector<CacheEntry>& list) {
    std::vector<int32_t> keys;
    for (const CacheEntry& e : list) keys.push_back(e.key);
    return keys;
}

inline std::vector<std::pair<int32_t, int32_t>> blocksOf(const std::vector<CacheEntry>& list) {
    std::vector<std::pair<int32_t, int32_t>> blocks;
    for (const CacheEntry& e : list) blocks.emplace_back(e.offset, e.size);
    return blocks;
}

// A record's bytes that say which file and record they belong to.
inline std::vector<uint8_t> patternOf(uint32_t seed, size_t length) {
    std::vector<uint8_t> bytes(length);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x);
    }
    return bytes;
}

}  // namespace ks::test
