// A macro file of any bytes: at most 20 actions a macro, and what is saved
// loads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "macros/macro_file.h"
#include "platform/keys.h"

// Parses any bytes as a macro file and checks each macro's action count and key. It then saves the
// list as text and parses that again, aborting unless both lists compare equal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ks::macros;
    // Key names are built once per process, one scan-code name per line for all CKeyNames::kCount
    // codes.
    static const CKeyNames keys = [] {
        CKeyNames k;
        std::string text;
        for (int i = 0; i < CKeyNames::kCount; ++i) text += std::string(plat::keyNameOfScan(i)) + "\n";
        k.parse(text);
        return k;
    }();
    static const std::vector<std::string> skills = {"Alchemy", "Animal Lore", "Arms Lore"};
    MacroNames names{&keys, skills};
    CMacroList list;
    list.parse(std::string_view(reinterpret_cast<const char*>(data), size), names);
    for (const CMacro& m : list.macros())
        if (m.actions.size() > CMacro::kMaxActions || m.virtualKey == 0) std::abort();
    CMacroList again;
    // Saving with text(keys) and parsing again must give back the same macros.
    again.parse(list.text(keys), names);
    if (again.macros() != list.macros()) std::abort();
    return 0;
}
