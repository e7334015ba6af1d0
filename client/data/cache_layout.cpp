/*
 * Validates a whole cache image against its geometry. checkCacheImage copies the header and entry
 * table out of the image, then checks in turn the list links, the tiling of the data area by
 * blocks, the uniqueness of cached units, the order of free blocks and, at the Complete level,
 * each pinned record against its pinned index record. The later loops follow next links only after
 * the list walks have proved those links in range and free of cycles. Each failure returns false
 * and, when asked, names the broken rule in why.
 */
#include "data/cache_layout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "data/data_files.h"

namespace ks {

bool CacheGeometry::valid() const {
    // Zero units, the no-cache case, never form a valid geometry.
    if (unitBytes <= 0 || unitEntries <= 0 || units <= 0) return false;
    return totalBytes() <= std::numeric_limits<int32_t>::max() && dataStart() < totalBytes();
}

CacheGeometry cacheGeometryForMegabytes(int32_t megabytes) {
    CacheGeometry g;
    // Negative sizes become 0 units and large ones 2147; with 1,000,000-byte units that is
    // 2,147,000,000 bytes, under the int32 limit.
    g.units = std::clamp(megabytes, 0, kMaxCacheMegabytes);
    return g;
}

namespace {

bool fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// Bytes of one cached unit of a fixed-record file, 0 for variable records.
int64_t unitBytesOf(DataFileId file) {
    const DataFileInfo& info = dataFileInfo(file);
    return int64_t(info.recordsPerUnit) * info.recordSize;
}

}  // namespace

bool checkCacheImage(std::span<const uint8_t> image, const CacheGeometry& g, CacheCheck level, std::string* why) {
    if (!g.valid()) return fail(why, "bad geometry");
    // Because valid() puts dataStart below totalBytes, an image of exactly this length holds the
    // header and entry table that the copies below read.
    if (int64_t(image.size()) != g.totalBytes()) return fail(why, "wrong length");
    const int32_t n = g.entries();
    CacheHeader h;
    std::memcpy(&h, image.data(), sizeof h);
    std::vector<CacheEntry> e(static_cast<size_t>(n));
    std::memcpy(e.data(), image.data() + kCacheHeaderSize, e.size() * sizeof(CacheEntry));

    enum : uint8_t { None, Lru, Pinned, Free, Spare };
    std::vector<uint8_t> list(static_cast<size_t>(n), None);
    auto inRange = [n](int32_t i) { return i == kNoEntry || (i >= 0 && i < n); };
    for (int32_t link : {h.lruHead, h.lruTail, h.freeHead, h.freeTail, h.spareHead, h.spareTail, h.pinnedHead,
                         h.pinnedTail})
        if (!inRange(link)) return fail(why, "header link out of range");

    // Walks one list from its head: each entry once, prev links matching
    // (except on the spare list), the tail last.
    auto walk = [&](int32_t head, int32_t tail, uint8_t tag, bool checkPrev, const char* name) {
        int32_t prev = kNoEntry;
        for (int32_t i = head; i != kNoEntry; i = e[size_t(i)].next) {
            if (!inRange(i)) return fail(why, std::string(name) + ": link out of range");
            // Seeing a tagged entry again means a cycle or a second list, which also bounds each
            // walk to n steps.
            if (list[size_t(i)] != None) return fail(why, std::string(name) + ": entry in two lists or a cycle");
            list[size_t(i)] = tag;
            if (checkPrev && e[size_t(i)].prev != prev) return fail(why, std::string(name) + ": prev link broken");
            prev = i;
        }
        if (prev != tail) return fail(why, std::string(name) + ": tail is not the last entry");
        return true;
    };
    if (!walk(h.lruHead, h.lruTail, Lru, true, "LRU list") || !walk(h.pinnedHead, h.pinnedTail, Pinned, true, "pinned list") ||
        !walk(h.freeHead, h.freeTail, Free, true, "free list") || !walk(h.spareHead, h.spareTail, Spare, false, "spare list"))
        return false;
    if (std::count(list.begin(), list.end(), None) != 0) return fail(why, "entry in no list");

    // Blocks: inside the data area, units of the right size, tiling it exactly.
    std::vector<std::pair<int64_t, int64_t>> blocks;
    struct Unit {
        int32_t file, key, entry;
        bool operator<(const Unit& o) const { return file != o.file ? file < o.file : key < o.key; }
    };
    std::vector<Unit> units;
    for (int32_t i = 0; i < n; ++i) {
        const CacheEntry& x = e[size_t(i)];
        // Spare entries describe no block; free entries add a block but no unit.
        if (list[size_t(i)] == Spare) continue;
        if (x.size <= 0 || x.offset < g.dataStart() || int64_t(x.offset) + x.size > g.totalBytes())
            return fail(why, "block outside the data area");
        blocks.emplace_back(x.offset, x.size);
        if (list[size_t(i)] == Free) continue;
        if (!isValidDataFile(x.fileId) || x.key < 0) return fail(why, "bad file number or key");
        auto file = static_cast<DataFileId>(x.fileId);
        if (isFixedRecordFile(file) &&
            (x.key % int64_t(dataFileInfo(file).recordsPerUnit) != 0 || x.size != unitBytesOf(file)))
            return fail(why, "fixed unit of the wrong key or size");
        units.push_back({x.fileId, x.key, i});
    }
    std::sort(units.begin(), units.end());
    // After sorting by file then key, two equal neighbours mean one unit is held twice.
    for (size_t u = 1; u < units.size(); ++u)
        if (!(units[u - 1] < units[u])) return fail(why, "unit cached twice");
    std::sort(blocks.begin(), blocks.end());
    // With one unit, D is 32 + 24 * 2000 = 48032, so a first block at 48100 leaves bytes in no
    // block.
    int64_t at = g.dataStart();
    for (auto [offset, size] : blocks) {
        if (offset != at) return fail(why, offset < at ? "blocks overlap" : "bytes in no block");
        at = offset + size;
    }
    if (at != g.totalBytes()) return fail(why, "bytes in no block");

    // Free blocks ascend and never touch (freeing merges neighbours).
    for (int32_t i = h.freeHead; i != kNoEntry && e[size_t(i)].next != kNoEntry; i = e[size_t(i)].next) {
        const CacheEntry& a = e[size_t(i)];
        const CacheEntry& b = e[size_t(a.next)];
        if (int64_t(a.offset) + a.size >= b.offset) return fail(why, "free blocks out of order or unmerged");
    }

    if (level == CacheCheck::Complete) {
        for (int32_t i = h.pinnedHead; i != kNoEntry; i = e[size_t(i)].next) {
            const CacheEntry& x = e[size_t(i)];
            auto file = static_cast<DataFileId>(x.fileId);
            if (isFixedRecordFile(file)) continue;
            auto indexFile = static_cast<DataFileId>(x.fileId - 1);
            // The index file is taken as the file numbered just below; with 100 records per unit,
            // key 250 rounds to unit 200 and its 12-byte record sits 600 bytes into that block.
            int32_t unitKey = x.key - x.key % int32_t(dataFileInfo(indexFile).recordsPerUnit);
            const Unit wanted{indexFile, unitKey, 0};
            auto it = std::lower_bound(units.begin(), units.end(), wanted);
            if (it == units.end() || wanted < *it || list[size_t(it->entry)] != Pinned)
                return fail(why, "pinned record without its pinned index record");
            CachedIndexRecord rec;
            std::memcpy(&rec, image.data() + e[size_t(it->entry)].offset + 12 * int64_t(x.key - unitKey), sizeof rec);
            if (rec.offset != 0 || rec.length != x.size) return fail(why, "pinned record and its index record differ");
        }
    }
    return true;
}

}  // namespace ks
