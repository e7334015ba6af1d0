// Mount tables of any shape: reading the drive list must never crash or read
// out of bounds, and every drive it lists has an absolute mount point and a
// title that ends with it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/drives.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view table(reinterpret_cast<const char*>(data), size);
    const std::map<std::string, std::string> labels = {{"/dev/sda1", "Data"}};
    for (const ks::welcome::Drive& d : ks::welcome::drivesFromMountTable(table, labels)) {
        const std::string point = d.mountPoint.string();
        check(!point.empty() && point[0] == '/');
        const std::string tail = " (" + point + ")";
        check(d.title.size() >= tail.size() && d.title.compare(d.title.size() - tail.size(), tail.size(), tail) == 0);
    }
    return 0;
}
