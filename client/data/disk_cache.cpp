/*
 * Keeps copies of data-file records in cache.ks, a file-backed mapping of a header, a table of
 * entries and a data area, so they persist across runs. Each entry lies on one of four doubly
 * linked lists stored in the file: used blocks that may be evicted, pinned blocks holding replaced
 * records that are never evicted, free blocks sorted by offset, and spare entries that describe
 * nothing. A fixed-record file is cached in units of recordsPerUnit records keyed by the unit's
 * first record number, a variable-length record under its own number. The in-memory table in
 * nodes_ and buckets_ finds an entry by file and key and is rebuilt from the lists by openFile,
 * which first checks, repairs, grows or compacts the file.
 */
#include "data/disk_cache.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <sys/stat.h>

#include "platform/debug.h"

namespace ks {

// Passed as a fatal message through onFatal when a block fits nowhere and nothing is left to
// evict.
const char* const kCacheFullText =
    "Cache is entirely filled with versioned data.  Please increase your cache size, or buy an updated cd.";

namespace {

// Record numbers are stored in int32 keys, so any number above the largest int32 is refused.
constexpr uint32_t kLargestKey = std::numeric_limits<int32_t>::max();

void debugLine(const std::string& text) { plat::debugOutput(text.c_str()); }

// Length of a regular file, -1 when it is missing or not a regular file (a
// link included: it is made anew, never followed).
int64_t regularFileLength(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

}  // namespace

std::unique_ptr<DiskCache> DiskCache::open(const DiskCacheOptions& options) {
    // An invalid geometry, or a cache file that can be neither used nor created, gives null, and
    // DataStore then serves records from the mappings.
    if (!options.geometry.valid()) return nullptr;
    std::unique_ptr<DiskCache> cache(new DiskCache(options));
    if (!cache->openFile()) return nullptr;
    return cache;
}

DiskCache::DiskCache(const DiskCacheOptions& options) : options_(options), geom_(options.geometry) {}

DiskCache::~DiskCache() { map_.close(); }

std::string DiskCache::pathOf(const char* name) const { return joinDataPath(options_.directory, name); }

bool DiskCache::openFile() {
    const std::string path = pathOf("cache.ks");
    ::unlink(pathOf("cache.ord").c_str());  // left by a compaction that did not finish
    const CacheGeometry& target = options_.geometry;
    const int64_t length = regularFileLength(path);

    bool usable = false;
    // An exact size is reused; a smaller file that holds a whole number of units and forms a valid
    // geometry is opened at its own size and grown by compact below, so a 32-unit cache.ks under a
    // 64-unit setting keeps its records. Any other size is made anew.
    if (length == target.totalBytes()) {
        geom_ = target;
        usable = map_.open(path, size_t(length), false);
    } else if (length > 0 && length < target.totalBytes() && length % target.unitBytes == 0 &&
               target.withUnits(int32_t(length / target.unitBytes)).valid()) {
        // A smaller cache of the same kind: its records move into the larger one.
        geom_ = target.withUnits(int32_t(length / target.unitBytes));
        usable = map_.open(path, size_t(length), false);
    }
    std::string why;
    // repairPins walks the lists, so it runs only after the structure check passes; an empty
    // reason therefore means the pin repair refused the cache.
    if (usable && !(checkCacheImage(image(), geom_, CacheCheck::Structure, &why) && repairPins())) {
        debugLine("cache.ks is damaged (" + (why.empty() ? std::string("pinned records") : why) + "); it is made anew");
        usable = false;
    }
    if (!usable) {
        if (!makeAnew(path)) return false;
        opened_ = Opened::MadeAnew;
    } else if (geom_.units != target.units || options_.compactAtStart) {
        // compact closes the old mapping before replacing the file, so a failure from then on
        // leaves map_ closed and the cache cannot carry on; a same-size cache whose compaction
        // failed earlier still has its mapping.
        bool growing = geom_.units != target.units;
        if (!compact()) {
            // A cache of the right size carries on uncompacted; a smaller one cannot.
            if (growing || !map_.isOpen()) return false;
            opened_ = Opened::Kept;
        } else {
            opened_ = Opened::Compacted;
        }
    } else {
        opened_ = Opened::Kept;
    }
    // The table is built last, against whichever geometry is mapped by now.
    enterLists();
    return true;
}

bool DiskCache::makeAnew(const std::string& path) {
    map_.close();
    geom_ = options_.geometry;
    // On failure the partial file is removed, and the store falls back to reading from the
    // mappings.
    if (!map_.open(path, size_t(geom_.totalBytes()), true)) {
        int error = errno;
        ::unlink(path.c_str());
        debugLine("cache.ks could not be made (error " + std::to_string(error) +
                  "); records are read without the disk cache");
        return false;
    }
    const int32_t n = geom_.entries();
    // Entry 0 becomes one free block spanning the whole data area; entries 1 to n-1 are chained as
    // spares, each linked to its neighbours.
    entry(0) = {int32_t(geom_.dataBytes()), 0, int32_t(geom_.dataStart()), kNoEntry, kNoEntry, 0};
    for (int32_t i = 1; i < n; ++i)
        entry(i) = {0, 0, 0, i + 1 < n ? i + 1 : kNoEntry, i > 1 ? i - 1 : kNoEntry, 0};
    // The header names entry 0 as the whole free list and entries 1 to n-1 as the spare list, with
    // the used and pinned lists empty; a single entry leaves no spares.
    header() = {kNoEntry, kNoEntry, 0, 0, n > 1 ? 1 : kNoEntry, n > 1 ? n - 1 : kNoEntry, kNoEntry, kNoEntry};
    return true;
}

bool DiskCache::compact() {
    const CacheGeometry& to = options_.geometry;
    const std::string ordPath = pathOf("cache.ord");
    plat::WritableMappedFile out;
    // The new image is built in cache.ord and replaces cache.ks only after it is flushed whole, so
    // an interruption leaves the old cache (and a cache.ord that openFile deletes).
    if (!out.open(ordPath, size_t(to.totalBytes()), true)) {
        int error = errno;
        ::unlink(ordPath.c_str());
        debugLine("cache.ord could not be made (error " + std::to_string(error) + "); the cache is not compacted");
        return false;
    }
    uint8_t* o = out.data();
    auto* ne = reinterpret_cast<CacheEntry*>(o + kCacheHeaderSize);
    CacheHeader nh{};
    int32_t i = 0;
    int64_t pos = to.dataStart();
    // Blocks become contiguous in list order; the entries are chained in order.
    auto copyList = [&](int32_t head, int32_t& newHead, int32_t& newTail) {
        newHead = newTail = kNoEntry;
        const int32_t first = i;
        for (int32_t s = head; s != kNoEntry; s = entry(s).next) {
            const CacheEntry& x = entry(s);
            std::memcpy(o + pos, blockOf(s), size_t(x.size));
            // Only the first entry of each list gets no prev, and the last entry's next is cleared
            // once the loop ends; old free and spare entries are not copied, since all free space
            // collapses into one block.
            ne[i] = {x.size, x.fileId, int32_t(pos), i + 1, i == first ? kNoEntry : i - 1, x.key};
            pos += x.size;
            ++i;
        }
        if (i > first) {
            ne[i - 1].next = kNoEntry;
            newHead = first;
            newTail = i - 1;
        }
    };
    // Used blocks come first, then pinned ones, each list keeping its order: used blocks of 100
    // and 40 bytes and a pinned one of 20 land at dataStart, dataStart + 100 and dataStart + 140,
    // with one free block from dataStart + 160.
    copyList(header().lruHead, nh.lruHead, nh.lruTail);
    copyList(header().pinnedHead, nh.pinnedHead, nh.pinnedTail);
    nh.freeHead = nh.freeTail = kNoEntry;
    // A completely full data area gets no free entry.
    if (pos < to.totalBytes()) {
        ne[i] = {int32_t(to.totalBytes() - pos), 0, int32_t(pos), kNoEntry, kNoEntry, 0};
        nh.freeHead = nh.freeTail = i++;
    }
    // With every entry in use the spare list is empty.
    const int32_t n = to.entries();
    nh.spareHead = i < n ? i : kNoEntry;
    nh.spareTail = i < n ? n - 1 : kNoEntry;
    // Every entry left over becomes a spare.
    for (int32_t s = i; s < n; ++s) ne[s] = {0, 0, 0, s + 1 < n ? s + 1 : kNoEntry, s > i ? s - 1 : kNoEntry, 0};
    std::memcpy(o, &nh, sizeof nh);

    if (!out.flush()) {
        out.close();
        ::unlink(ordPath.c_str());
        debugLine("cache.ord could not be written; the cache is not compacted");
        return false;
    }
    out.close();
    map_.close();
    const std::string path = pathOf("cache.ks");
    if (!plat::replaceFile(ordPath, path)) {
        ::unlink(ordPath.c_str());
        debugLine("cache.ord could not replace cache.ks; records are read without the disk cache");
        return false;
    }
    // geom_ takes the target only once the file has been replaced, so an earlier failure leaves
    // the old geometry.
    geom_ = to;
    if (!map_.open(path, size_t(to.totalBytes()), false)) {
        debugLine("cache.ks could not be mapped after compaction; records are read without the disk cache");
        return false;
    }
    return true;
}

// A crash between linking a replaced record and naming it in its index record
// leaves a pinned block that no index record names: it is freed, and the
// record is read from its file again. A named record whose length disagrees
// cannot be told from damage, so the cache is refused.
bool DiskCache::repairPins() {
    // Every pinned block, indexed by file id and key.
    std::map<std::pair<int32_t, int32_t>, int32_t> pinned;
    for (int32_t i = header().pinnedHead; i != kNoEntry; i = entry(i).next)
        pinned[{entry(i).fileId, entry(i).key}] = i;
    std::vector<int32_t> orphans;
    for (auto [unit, e] : pinned) {
        auto file = static_cast<DataFileId>(unit.first);
        if (isFixedRecordFile(file)) continue;
        auto indexFile = static_cast<DataFileId>(unit.first - 1);
        // The index record for data record k lies in the index unit starting at k rounded down to
        // recordsPerUnit: key 4100 with 4096 records per unit falls in unit 4096, 12 × 4 = 48
        // bytes into its block.
        int32_t unitKey = unit.second - unit.second % int32_t(dataFileInfo(indexFile).recordsPerUnit);
        auto it = pinned.find({indexFile, unitKey});
        if (it == pinned.end()) {
            orphans.push_back(e);
            continue;
        }
        CachedIndexRecord rec;
        std::memcpy(&rec, blockOf(it->second) + 12 * int64_t(unit.second - unitKey), sizeof rec);
        // Only offset 0 marks an index record that names a block in this cache; any other value
        // leaves the data block unnamed.
        if (rec.offset != 0)
            orphans.push_back(e);
        else if (rec.length != entry(e).size)
            return false;
    }
    // Orphans are unlinked from the pinned list and their space is returned to the free list.
    for (int32_t e : orphans) {
        unlink(header().pinnedHead, header().pinnedTail, e);
        freeBlock(e);
    }
    return true;
}

void DiskCache::enterLists() {
    // Only used and pinned entries go into the table; free and spare entries are never looked up.
    nodes_.assign(size_t(geom_.entries()), Node{});
    buckets_.assign(size_t(kDataFileCount) * kBuckets, kNoEntry);
    for (int32_t i = header().lruHead; i != kNoEntry; i = entry(i).next) enter(i, false);
    // Pinned records are found again after a restart (and can be forgotten).
    for (int32_t i = header().pinnedHead; i != kNoEntry; i = entry(i).next) enter(i, true);
}

// ---- the lookup table ----

int32_t DiskCache::find(int32_t file, int32_t key) {
    // Chains run through nodes_[].next, and both key and file id must match.
    for (int32_t i = bucket(file, key); i != kNoEntry; i = nodes_[size_t(i)].next) {
        const CacheEntry& x = entry(i);
        if (x.key == key && x.fileId == file) return i;
    }
    return kNoEntry;
}

// Puts e at the head of its bucket and records whether it is pinned; an entry is entered once,
// after its block has been placed.
void DiskCache::enter(int32_t e, bool pinned) {
    int32_t& head = bucket(entry(e).fileId, entry(e).key);
    Node& node = nodes_[size_t(e)];
    node = {head, kNoEntry, true, pinned};
    if (head != kNoEntry) nodes_[size_t(head)].prev = e;
    head = e;
}

void DiskCache::remove(int32_t e) {
    Node& node = nodes_[size_t(e)];
    // An entry that is not in the table is left alone, so removing it twice does nothing.
    if (!node.inTable) return;
    if (node.prev != kNoEntry)
        nodes_[size_t(node.prev)].next = node.next;
    else
        bucket(entry(e).fileId, entry(e).key) = node.next;
    if (node.next != kNoEntry) nodes_[size_t(node.next)].prev = node.prev;
    node = Node{};
}

// ---- the lists in the file ----

void DiskCache::unlink(int32_t& head, int32_t& tail, int32_t e) {
    // Serves any of the four lists through its head and tail; e's own next and prev are left for
    // the caller to overwrite.
    CacheEntry& x = entry(e);
    if (x.prev != kNoEntry)
        entry(x.prev).next = x.next;
    else
        head = x.next;
    if (x.next != kNoEntry)
        entry(x.next).prev = x.prev;
    else
        tail = x.prev;
}

void DiskCache::pushFront(int32_t& head, int32_t& tail, int32_t e) {
    CacheEntry& x = entry(e);
    x.prev = kNoEntry;
    x.next = head;
    if (head != kNoEntry)
        entry(head).prev = e;
    else
        tail = e;
    head = e;
}

void DiskCache::pushSpare(int32_t e) {
    CacheHeader& h = header();
    // The entry is cleared and put at the head, and spares are only ever taken from the head.
    entry(e) = {0, 0, 0, h.spareHead, kNoEntry, 0};
    h.spareHead = e;
    if (h.spareTail == kNoEntry) h.spareTail = e;
}

int32_t DiskCache::popSpare() {
    CacheHeader& h = header();
    int32_t e = h.spareHead;
    h.spareHead = entry(e).next;
    // Requires a non-empty spare list; placeBlock checks spareHead before calling.
    if (h.spareHead == kNoEntry) h.spareTail = kNoEntry;
    return e;
}

void DiskCache::touch(int32_t e) {
    CacheHeader& h = header();
    // Makes e the most recently used, so evictOne reaches it last.
    if (h.lruHead == e) return;
    unlink(h.lruHead, h.lruTail, e);
    pushFront(h.lruHead, h.lruTail, e);
}

// The pinned flag in the node keeps later fetches from touching e and tells forget which list
// holds it.
void DiskCache::pin(int32_t e) {
    CacheHeader& h = header();
    unlink(h.lruHead, h.lruTail, e);
    pushFront(h.pinnedHead, h.pinnedTail, e);
    nodes_[size_t(e)].pinned = true;
}

bool DiskCache::evictOne() {
    CacheHeader& h = header();
    // The tail is the least recently used block; pinned blocks are never on this list.
    int32_t e = h.lruTail;
    if (e == kNoEntry) return false;
    // Taken out of the table before the block is freed, since freeBlock may turn e into a spare.
    remove(e);
    unlink(h.lruHead, h.lruTail, e);
    freeBlock(e);
    return true;
}

int32_t DiskCache::freeBlock(int32_t e) {
    CacheHeader& h = header();
    const int32_t at = entry(e).offset;
    // The free list is kept in offset order: b becomes the first free block past the freed one and
    // p the one just before it; e must already be off its former list.
    int32_t b = h.freeHead;
    while (b != kNoEntry && entry(b).offset <= at) b = entry(b).next;
    const int32_t p = b == kNoEntry ? h.freeTail : entry(b).prev;

    // Freeing [150, 200) between free blocks [100, 150) and [200, 300) first grows p to [100,
    // 200), then absorbs b to give [100, 300), with e and b becoming spares; the returned entry is
    // the free block now holding the space.
    if (p != kNoEntry && int64_t(entry(p).offset) + entry(p).size == at) {
        entry(p).size += entry(e).size;
        pushSpare(e);
        if (b != kNoEntry && int64_t(entry(p).offset) + entry(p).size == entry(b).offset) {
            entry(p).size += entry(b).size;
            unlink(h.freeHead, h.freeTail, b);
            pushSpare(b);
        }
        return p;
    }
    if (b != kNoEntry && int64_t(at) + entry(e).size == entry(b).offset) {
        entry(b).size += entry(e).size;
        entry(b).offset = at;
        pushSpare(e);
        return b;
    }
    // Neither neighbour touches the freed block, so e itself is linked between them, keeping the
    // list sorted.
    CacheEntry& x = entry(e);
    x.prev = p;
    x.next = b;
    if (p != kNoEntry)
        entry(p).next = e;
    else
        h.freeHead = e;
    if (b != kNoEntry)
        entry(b).prev = e;
    else
        h.freeTail = e;
    return e;
}

int32_t DiskCache::placeBlock(int32_t file, int32_t key, int64_t size, std::span<const uint8_t> bytes, bool pinned) {
    CacheHeader& h = header();
    // Bytes shorter than the block are padded with zeros, as for the last partial unit of a file.
    auto fill = [&](int64_t offset) {
        uint8_t* to = map_.data() + offset;
        std::memcpy(to, bytes.data(), bytes.size());
        std::memset(to + bytes.size(), 0, size_t(size) - bytes.size());
    };
    for (;;) {
        // First fit, walking the free list in offset order.
        int32_t f = h.freeHead;
        while (f != kNoEntry && entry(f).size < size) f = entry(f).next;
        int32_t e = kNoEntry;
        if (f != kNoEntry && entry(f).size == size) {
            fill(entry(f).offset);
            unlink(h.freeHead, h.freeTail, f);
            e = f;
        } else if (f != kNoEntry && h.spareHead != kNoEntry) {
            // Cut from the high end, so the free block keeps its place in the list.
            const int64_t offset = entry(f).offset + entry(f).size - size;
            // A 200-byte request from free block [1000, 1500) lands at 1300 and leaves [1000,
            // 1300) free.
            fill(offset);
            e = popSpare();
            entry(e).size = int32_t(size);
            entry(e).offset = int32_t(offset);
            entry(f).size -= int32_t(size);
        } else {
            // No block is large enough, or no spare entry is left to describe one.
            if (!evictOne()) {
                raiseFatal();
                return kNoEntry;
            }
            // Each failed pass evicts one least recently used block, whose space may merge into a
            // large enough free block or release a spare entry; the loop ends once a block fits or
            // nothing is left to evict.
            continue;
        }
        entry(e).fileId = file;
        entry(e).key = key;
        // A pinned block goes straight onto the pinned list, so it is never an eviction candidate.
        if (pinned)
            pushFront(h.pinnedHead, h.pinnedTail, e);
        else
            pushFront(h.lruHead, h.lruTail, e);
        return e;
    }
}

void DiskCache::raiseFatal() {
    // Reported once per cache, however many later fetches fail.
    if (fatal_) return;
    fatal_ = true;
    if (options_.onFatal) options_.onFatal({kCacheFullText, "Caching Error", true});
}

// ---- RecordCache ----

const uint8_t* DiskCache::fetchUnit(DataFileId file, uint32_t n, std::span<const uint8_t> source) {
    // Record n is refused unless it lies wholly in the source. The unit's key is its first record:
    // with 4096 records per unit, n = 5000 gives key 4096 and a position 904 × 12 = 10848 bytes
    // into the block.
    const DataFileInfo& info = dataFileInfo(file);
    const uint64_t recordSize = info.recordSize;
    if (n > kLargestKey || (uint64_t(n) + 1) * recordSize > source.size()) return nullptr;
    const int32_t k = int32_t(n - n % info.recordsPerUnit);
    const size_t within = size_t(n - uint32_t(k)) * recordSize;
    int32_t e = find(file, k);
    if (e != kNoEntry) {
        // Pinned units stay off the LRU list, so only unpinned hits move to its front.
        if (!nodes_[size_t(e)].pinned) touch(e);
        return blockOf(e) + within;
    }
    const int64_t unit = int64_t(info.recordsPerUnit) * int64_t(recordSize);
    const size_t from = size_t(k) * recordSize;
    // A unit larger than the whole data area is never cached and is read straight from the
    // mapping.
    if (unit > geom_.dataBytes()) return source.data() + from + within;
    // The last unit of a file may be partial: the rest of its block is zeros.
    size_t available = std::min<size_t>(size_t(unit), source.size() - from);
    // from is at most n times the record size, which is below source.size(), so the subtraction
    // for a partial last unit cannot underflow.
    e = placeBlock(file, k, unit, source.subspan(from, available), false);
    if (e == kNoEntry) return nullptr;
    enter(e, false);
    return blockOf(e) + within;
}

const uint8_t* DiskCache::fetchVariable(DataFileId file, uint32_t n, int64_t offset, int64_t length,
                                        std::span<const uint8_t> source) {
    // Negative lengths and lengths past int32 are refused, so any length kept fits a block size.
    if (n > kLargestKey || length < 0 || length > std::numeric_limits<int32_t>::max()) return nullptr;
    int32_t e = find(file, int32_t(n));
    if (e != kNoEntry) {
        // A hit is found by record number alone and is served only when the length the index asks
        // for fits the kept block.
        if (length > entry(e).size) return nullptr;
        if (!nodes_[size_t(e)].pinned) touch(e);
        return blockOf(e);
    }
    if (offset < 0 || uint64_t(offset) + uint64_t(length) > source.size()) return nullptr;
    // Nothing to keep, or more than the whole data area: served from the file.
    if (length == 0 || length > geom_.dataBytes()) return source.data() ? source.data() + offset : nullptr;
    e = placeBlock(file, int32_t(n), length, source.subspan(size_t(offset), size_t(length)), false);
    if (e == kNoEntry) return nullptr;
    enter(e, false);
    return blockOf(e);
}

bool DiskCache::patchFixed(DataFileId file, uint32_t n, std::span<const uint8_t> bytes,
                           std::span<const uint8_t> source) {
    const DataFileInfo& info = dataFileInfo(file);
    // fetchUnit first brings the unit into the cache, or rejects an n outside the source.
    if (bytes.size() != info.recordSize || !fetchUnit(file, n, source)) return false;
    const int32_t k = int32_t(n - n % info.recordsPerUnit);
    int32_t e = find(file, k);
    if (e == kNoEntry) return false;  // a unit too large for the cache
    // Pinning keeps the replaced record from eviction, and enterLists puts pinned blocks back in
    // the table after a restart.
    if (!nodes_[size_t(e)].pinned) pin(e);
    std::memcpy(blockOf(e) + size_t(n - uint32_t(k)) * info.recordSize, bytes.data(), bytes.size());
    return true;
}

bool DiskCache::patchVariable(DataFileId indexFile, DataFileId dataFile, uint32_t n, int32_t extra,
                              std::span<const uint8_t> bytes, std::span<const uint8_t> indexSource) {
    // A record larger than the data area could never be placed.
    if (n > kLargestKey || int64_t(bytes.size()) > geom_.dataBytes()) return false;
    if (!fetchUnit(indexFile, n, indexSource)) return false;
    const int32_t k = int32_t(n - n % dataFileInfo(indexFile).recordsPerUnit);
    const int32_t ie = find(indexFile, k);
    if (ie == kNoEntry) return false;
    // The index unit is pinned before the data is placed, so placeBlock's evictions cannot take
    // it.
    if (!nodes_[size_t(ie)].pinned) pin(ie);

    // The new data is linked before the index record names it; a deletion
    // clears the index record before the data goes.
    if (!bytes.empty()) {
        int32_t e = placeBlock(dataFile, int32_t(n), int64_t(bytes.size()), bytes, true);
        if (e == kNoEntry) return false;
        // forget runs before enter, so find still returns the old copy of record n and never the
        // new block.
        forget(dataFile, n);
        enter(e, true);
    }
    const CachedIndexRecord rec{bytes.empty() ? -1 : 0, int32_t(bytes.size()), extra};
    // Offset 0 marks the record as held in this cache, the test repairPins applies after a
    // restart.
    std::memcpy(blockOf(ie) + 12 * size_t(n - uint32_t(k)), &rec, sizeof rec);
    if (bytes.empty()) forget(dataFile, n);
    return true;
}

void DiskCache::forget(DataFileId file, uint32_t n) {
    if (!isValidDataFile(file) || n > kLargestKey) return;
    // n is rounded down to its unit's key, so forgetting one record of an index file drops its
    // whole unit, replaced records in it included.
    const int32_t k = int32_t(n - n % dataFileInfo(file).recordsPerUnit);
    int32_t e = find(file, k);
    if (e == kNoEntry) return;
    CacheHeader& h = header();
    if (nodes_[size_t(e)].pinned)
        unlink(h.pinnedHead, h.pinnedTail, e);
    else
        unlink(h.lruHead, h.lruTail, e);
    remove(e);
    // The block's space returns to the free list and may merge with its neighbours.
    freeBlock(e);
}

}  // namespace ks
