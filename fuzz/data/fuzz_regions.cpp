// "regions.kdt" in all three layouts, and the rewritten image read back.
#include <cstdint>
#include <span>

#include "data/regions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ks::RegionTable t;
    t.parse(std::span<const uint8_t>(data, size));
    std::vector<uint8_t> again = t.serialize();
    ks::RegionTable back;
    back.parse(again);
    if (back.count() != t.count()) __builtin_trap();
    return 0;
}
