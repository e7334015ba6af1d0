/*
 * Loads key names from a text file of at most 16 KiB, one name per line with line i naming scan
 * code i. Lookups go both ways: from a scan code to its name, or from a name to the first scan
 * code that carries it.
 */
#include "macros/key_names.h"

#include <cstdint>
#include <vector>

#include "platform/files.h"

namespace ks::macros {

namespace {
constexpr size_t kLargestFile = 16 * 1024;
}

bool CKeyNames::load(const std::filesystem::path& path) {
    // Cleared first, so a failed read leaves every name empty.
    names_ = {};
    std::vector<uint8_t> bytes;
    if (plat::readSmallFile(path, kLargestFile, bytes) != plat::ReadFileStatus::Ok) return false;
    parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

void CKeyNames::parse(std::string_view text) {
    names_ = {};
    size_t start = 0;
    // Reads no more than kCount lines. Extra lines are ignored and missing ones leave their names
    // empty.
    for (int i = 0; i < kCount && start < text.size(); ++i) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string name;
        for (char c : text.substr(start, end - start))
            if (c != '\r') name += c;
        names_[size_t(i)] = std::move(name);
        start = end + 1;
    }
}

// Returns a reference to the empty none_ for out-of-range codes.
const std::string& CKeyNames::name(int scan) const { return scan >= 0 && scan < kCount ? names_[size_t(scan)] : none_; }

int CKeyNames::scanOf(std::string_view name) const {
    if (name.empty()) return -1;
    // With duplicate names, the lowest scan code wins.
    for (int i = 0; i < kCount; ++i)
        if (names_[size_t(i)] == name) return i;
    return -1;
}

}  // namespace ks::macros
