#pragma once
// The ignore list: players whose speech is dropped. "ignore.lst" holds
// 34-byte records {name char[30], serial u32 little-endian}, at most 20.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "common/types.h"

namespace ks::speech {

inline constexpr size_t kListNameWidth = 30;  // 29 characters and the end
inline constexpr size_t kMaxListEntries = 20;

struct IgnoreEntry {
    std::string name;
    Serial serial = 0;
    bool operator==(const IgnoreEntry&) const = default;
};

class CIgnoreList {
public:
    static constexpr size_t kRecordSize = kListNameWidth + 4;

    // Reads the records; a missing file is created empty. A partial record
    // at the end and records beyond the 20th are left out. False when the
    // file could not be read (the list is then empty).
    bool load(const std::filesystem::path& path);
    bool save(const std::filesystem::path& path) const;

    // The records of a file's bytes, by the rules of load.
    static std::vector<IgnoreEntry> parse(std::span<const uint8_t> bytes);
    std::vector<uint8_t> bytes() const;

    // False when the list is full. Names are cut to 29 characters.
    bool add(std::string name, Serial serial);
    void remove(Serial serial);
    bool isIgnored(Serial serial) const;
    const std::vector<IgnoreEntry>& entries() const { return entries_; }

private:
    std::vector<IgnoreEntry> entries_;
};

}  // namespace ks::speech
