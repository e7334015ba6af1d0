// Multi records: layout and placement preview.
#include <cstdint>
#include <span>

#include "data/multi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto components = ks::parseMulti(std::span<const uint8_t>(data, size));
    ks::MultiLayout m = ks::buildMultiLayout(components);
    // A range outside 0 to 2560 stops the run.
    if (m.range < 0 || m.range > 2560) __builtin_trap();
    ks::buildPreview(components, 100, -100, 5);
    // The same bytes are parsed as a skill record as well.
    ks::parseSkill(std::span<const uint8_t>(data, size));
    return 0;
}
