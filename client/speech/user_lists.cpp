/*
 * Keeps the ignore list in memory and in its file of fixed records. load and parse turn records
 * into entries; bytes and save turn entries back. add, remove and isIgnored work on the list in
 * between, and both add and load keep at most 20 entries.
 */
#include "speech/user_lists.h"

#include <algorithm>

#include "platform/files.h"

namespace ks::speech {

std::vector<IgnoreEntry> CIgnoreList::parse(std::span<const uint8_t> bytes) {
    std::vector<IgnoreEntry> out;
    for (size_t at = 0; at + kRecordSize <= bytes.size() && out.size() < kMaxListEntries; at += kRecordSize) {
        const uint8_t* r = bytes.data() + at;
        size_t len = 0;
        while (len < kListNameWidth - 1 && r[len] != 0) ++len;
        IgnoreEntry e;
        e.name.assign(reinterpret_cast<const char*>(r), len);
        const uint8_t* s = r + kListNameWidth;
        e.serial = uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 | uint32_t(s[3]) << 24;
        out.push_back(std::move(e));
    }
    return out;
}

bool CIgnoreList::load(const std::filesystem::path& path) {
    entries_.clear();
    std::vector<uint8_t> bytes;
    // Only the first 680 bytes (20 records) are read, so later records never arrive.
    plat::ReadFileStatus status = plat::readFileStart(path, kRecordSize * kMaxListEntries, bytes);
    if (status == plat::ReadFileStatus::Missing) {
        // The empty list is written out, and true is returned whatever the write gives.
        save(path);
        return true;
    }
    if (status != plat::ReadFileStatus::Ok) return false;
    entries_ = parse(bytes);
    return true;
}

std::vector<uint8_t> CIgnoreList::bytes() const {
    std::vector<uint8_t> out;
    for (const IgnoreEntry& e : entries_) {
        size_t at = out.size();
        out.resize(at + kRecordSize, 0);
        std::copy_n(e.name.begin(), std::min(e.name.size(), kListNameWidth - 1), out.begin() + long(at));
        // For example, "Bob" with serial 0x01020304 gives "Bob", 27 zero bytes, then 04 03 02 01.
        for (int i = 0; i < 4; ++i) out[at + kListNameWidth + size_t(i)] = uint8_t(e.serial >> (8 * i));
    }
    return out;
}

bool CIgnoreList::save(const std::filesystem::path& path) const {
    std::vector<uint8_t> b = bytes();
    return plat::writeFileAtomically(path, b, 0644);
}

bool CIgnoreList::add(std::string name, Serial serial) {
    if (entries_.size() >= kMaxListEntries) return false;
    // find gives npos when there is no zero byte, so the min cuts the name at 29.
    name = name.substr(0, std::min(name.find('\0'), kListNameWidth - 1));
    entries_.push_back({std::move(name), serial});
    return true;
}

void CIgnoreList::remove(Serial serial) {
    // Removes every entry with that serial; add does not check for duplicates.
    std::erase_if(entries_, [serial](const IgnoreEntry& e) { return e.serial == serial; });
}

bool CIgnoreList::isIgnored(Serial serial) const {
    return std::any_of(entries_.begin(), entries_.end(), [serial](const IgnoreEntry& e) { return e.serial == serial; });
}

}  // namespace ks::speech
