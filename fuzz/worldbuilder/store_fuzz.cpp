// The installation store is a file the user owns: whatever it holds, setting
// a value must keep every other line and leave exactly one line for the value.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "worldbuilder/install_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string out = ks::wb::setStoreValue(text, ks::wb::kInstallKey, "ExePath", "/x/client");
    // The new value is present, and setting it again changes nothing.
    if (out.find("ExePath=/x/client\n") == std::string::npos) std::abort();
    if (ks::wb::setStoreValue(out, ks::wb::kInstallKey, "ExePath", "/x/client") != out) std::abort();
    return 0;
}
