#pragma once
// The persistent disk cache of the cached mode: "cache.ks" in the installation
// folder, one shared mapping managed as a heap (layout in cache_layout.h).
// Every unit read from the data files is copied in once and served from the
// cache afterwards; the least recently used unit is evicted when space runs
// out; replaced records are pinned and never evicted, and are found again
// after a restart. "cache.ord" is the compacted copy that replaces the cache.
//
// The file is checked whole when opened; a file that fails is made anew. Any
// crash leaves a file that opens: block bytes are copied before a block is
// linked, a replaced record's data is linked before its index record names
// it, and compaction renames a flushed "cache.ord" over "cache.ks".

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/cache_layout.h"
#include "data/data_store.h"
#include "platform/writable_mapped_file.h"

namespace ks {

extern const char* const kCacheFullText;  // with the caption "Caching Error"

struct DiskCacheOptions {
    std::string directory;     // the installation folder
    CacheGeometry geometry;    // from CacheSize
    bool compactAtStart = false;  // OrderCache contains "startup"
    // Told once when only pinned records are left and space is needed.
    std::function<void(const DataMessage&)> onFatal;
};

class DiskCache final : public RecordCache {
public:
    enum class Opened { Kept, Compacted, MadeAnew };

    // Opens or makes the cache; null when it cannot be had (a full disk, an
    // unusable folder): a debug line says why and records are served uncached.
    static std::unique_ptr<DiskCache> open(const DiskCacheOptions& options);
    ~DiskCache() override;

    const uint8_t* fetchUnit(DataFileId file, uint32_t n, std::span<const uint8_t> source) override;
    const uint8_t* fetchVariable(DataFileId file, uint32_t n, int64_t offset, int64_t length,
                                 std::span<const uint8_t> source) override;
    bool patchFixed(DataFileId file, uint32_t n, std::span<const uint8_t> bytes,
                    std::span<const uint8_t> source) override;
    bool patchVariable(DataFileId indexFile, DataFileId dataFile, uint32_t n, int32_t extra,
                       std::span<const uint8_t> bytes, std::span<const uint8_t> indexSource) override;
    void forget(DataFileId file, uint32_t n) override;

    Opened opened() const { return opened_; }
    // The geometry in use (a smaller file's until it is compacted).
    const CacheGeometry& geometry() const { return geom_; }
    std::span<const uint8_t> image() const { return {map_.data(), map_.size()}; }
    bool fatalRaised() const { return fatal_; }
    // Writes the mapping to disk (also done when the cache goes).
    void flush() { map_.flush(); }

private:
    explicit DiskCache(const DiskCacheOptions& options);
    std::string pathOf(const char* name) const;
    bool openFile();
    bool makeAnew(const std::string& path);
    // Rewrites the cache in list order into "cache.ord" with the wanted
    // geometry and renames it over "cache.ks".
    bool compact();
    bool repairPins();
    void enterLists();

    CacheHeader& header() const { return *reinterpret_cast<CacheHeader*>(map_.data()); }
    CacheEntry& entry(int32_t i) const {
        return reinterpret_cast<CacheEntry*>(map_.data() + kCacheHeaderSize)[i];
    }
    uint8_t* blockOf(int32_t i) const { return map_.data() + entry(i).offset; }

    // The lookup table: 17 rows of 1024 buckets of nodes, one node per entry.
    int32_t& bucket(int32_t file, int32_t key) { return buckets_[size_t(file) * kBuckets + size_t(key) % kBuckets]; }
    int32_t find(int32_t file, int32_t key);
    void enter(int32_t e, bool pinned);
    void remove(int32_t e);

    void unlink(int32_t& head, int32_t& tail, int32_t e);
    void pushFront(int32_t& head, int32_t& tail, int32_t e);
    void pushSpare(int32_t e);
    int32_t popSpare();
    void touch(int32_t e);
    void pin(int32_t e);
    bool evictOne();
    int32_t freeBlock(int32_t e);
    // Copies `bytes` and zeros up to `size` into a new block, then links it at
    // the head of the LRU (or pinned) list for (file, key); -1 after the fatal.
    int32_t placeBlock(int32_t file, int32_t key, int64_t size, std::span<const uint8_t> bytes, bool pinned);
    void raiseFatal();

    static constexpr size_t kBuckets = 1024;
    struct Node {
        int32_t next = kNoEntry, prev = kNoEntry;
        bool inTable = false;
        bool pinned = false;
    };

    DiskCacheOptions options_;
    CacheGeometry geom_;
    plat::WritableMappedFile map_;
    std::vector<Node> nodes_;
    std::vector<int32_t> buckets_;
    Opened opened_ = Opened::MadeAnew;
    bool fatal_ = false;
};

}  // namespace ks
