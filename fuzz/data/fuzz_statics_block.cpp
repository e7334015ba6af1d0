// Statics block images.
#include <cstdint>
#include <span>

#include "data/map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto records = ks::parseStaticsBlock(std::span<const uint8_t>(data, size));
    // Any record whose graphic exceeds 14 bits or whose x or y lies outside 0 to 7 stops the run.
    for (const auto& r : records)
        if (r.graphic > 0x3FFF || r.x > 7 || r.y > 7) __builtin_trap();
    return 0;
}
