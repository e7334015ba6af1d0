#pragma once
// Key names by keyboard scan code: "keynames.txt" holds one name a line, line
// i naming the key of scan code i (0 to 88). Macro files name their keys so.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace ks::macros {

class CKeyNames {
public:
    static constexpr int kCount = 89;

    // Reads the file; a missing or unreadable file leaves every name empty
    // (no macro can then be read). Carriage returns are dropped.
    bool load(const std::filesystem::path& path);
    void parse(std::string_view text);

    // The name of a scan code, empty when out of range or unnamed.
    const std::string& name(int scan) const;
    // The scan code named so exactly, or -1 (an empty name matches nothing).
    int scanOf(std::string_view name) const;

private:
    std::array<std::string, kCount> names_{};
    std::string none_;
};

}  // namespace ks::macros
