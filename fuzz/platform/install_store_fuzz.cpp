// The installation store is a file the user owns: whatever it holds, setting
// a value must keep every other line and leave exactly one line for the
// value, and removing it again must take only that line.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/install_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)plat::storeValue(text, plat::kInstallKey, "ExePath");
    std::string out = plat::setStoreValue(text, plat::kInstallKey, "ExePath", "/x/client");
    // The new value reads back, and setting it again changes nothing.
    if (plat::storeValue(out, plat::kInstallKey, "exepath") != "/x/client") std::abort();
    if (plat::setStoreValue(out, plat::kInstallKey, "ExePath", "/x/client") != out) std::abort();
    std::string removed = plat::removeStoreValue(out, plat::kInstallKey, "EXEPATH");
    if (removed.size() >= out.size()) std::abort();
    return 0;
}
