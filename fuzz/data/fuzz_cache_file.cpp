// "cache.ks" as found on disk: whatever the bytes, the cache opens (kept or
// made anew), passes the invariant check, and keeps passing it while records
// are fetched, replaced and forgotten; what it copies in reads back equal.
// (The bytes of blocks it finds are trusted: nothing in the file checks them.)
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/cache_layout.h"
#include "data/disk_cache.h"

namespace {

using namespace ks;

// One entry of 16 and 60,000 bytes of data: room for an index unit.
constexpr int32_t kEntries = 16;
const CacheGeometry kGeometry{kCacheHeaderSize + 24 * kEntries + 60'000, kEntries, 1};

struct Folder {
    std::string path;
    Folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kscachefuzzXXXXXX").string();
        path = std::string(mkdtemp(tmpl.data())) + "/";
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

struct Sources {
    std::vector<uint8_t> map, artIdx, art;
    Sources() {
        for (int i = 0; i < 196 * 12; ++i) map.push_back(uint8_t(i * 7));
        art.push_back(0);
        for (int32_t n = 0; n < 8; ++n) {
            int32_t rec[3] = {int32_t(art.size()), 20 + n, n};
            const auto* p = reinterpret_cast<const uint8_t*>(rec);
            artIdx.insert(artIdx.end(), p, p + 12);
            for (int k = 0; k < 20 + n; ++k) art.push_back(uint8_t(n * 31 + k));
        }
    }
};

void check(const DiskCache& cache) {
    if (!checkCacheImage(cache.image(), cache.geometry(), CacheCheck::Complete)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Folder folder;
    static const Sources src;
    {
        std::ofstream out(folder.path + "cache.ks", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    auto cache = DiskCache::open({folder.path, kGeometry, size % 3 == 0, {}});
    if (!cache) __builtin_trap();
    check(*cache);
    for (uint32_t n = 0; n < 12; ++n) {
        cache->forget(Map0, n);
        const uint8_t* p = cache->fetchUnit(Map0, n, src.map);
        if (p ? std::memcmp(p, src.map.data() + 196 * n, 196) != 0 : !cache->fatalRaised()) __builtin_trap();
    }
    const std::vector<uint8_t> patch(196, 0x5A);
    if (cache->patchFixed(Map0, 3, patch, src.map) && std::memcmp(cache->fetchUnit(Map0, 3, src.map), patch.data(), 196) != 0)
        __builtin_trap();
    const uint8_t replaced[5] = {1, 2, 3, 4, 5};
    if (cache->patchVariable(ArtIdx, Art, 2, 9, replaced, src.artIdx) &&
        std::memcmp(cache->fetchVariable(Art, 2, 0, 5, src.art), replaced, 5) != 0)
        __builtin_trap();
    cache->forget(Map0, 5);
    check(*cache);
    for (uint32_t n = 0; n < 8; ++n) cache->forget(Art, n);
    cache->patchVariable(ArtIdx, Art, 4, 9, {}, src.artIdx);
    check(*cache);
    return 0;
}
