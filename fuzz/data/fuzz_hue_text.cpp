// Hue text files, as a skin file (with groups) and as a named set near the end of the table.
#include <cstdint>
#include <string_view>

#include "data/hues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ks::HueTable table;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    table.applyText(text, 1001, ks::HueTable::TextKind::Skin, "");
    table.applyText(text, 2990, ks::HueTable::TextKind::Named, "Metals");
    if (table.skinGroups().size() > ks::kMaxHueGroups) __builtin_trap();
    return 0;
}
