/*
 * Loads, edits and saves the region table. parse accepts three record layouts, told apart by the
 * file's first word, and keeps the occupied slots in a map ordered by slot number. serialize
 * always writes the newest layout, so an older file becomes 107-byte records after the first
 * replaceRegion or saveRegions. replaceRegion rewrites the whole file after every change.
 */
#include "data/regions.h"

#include <algorithm>

#include "common/bytes.h"
#include "data/data_files.h"
#include "platform/files.h"

namespace ks {

namespace {
// Stops at the first NUL or after all 40 characters, so a name that fills the array with no
// terminator still gives 40 characters.
std::string_view viewOf(const std::array<char, 40>& a) {
    size_t n = 0;
    while (n < a.size() && a[n] != 0) ++n;
    return std::string_view(a.data(), n);
}
}  // namespace

std::string_view RegionRecord::nameView() const { return viewOf(name); }
std::string_view RegionRecord::secondNameView() const { return viewOf(secondName); }
// Copies at most 40 characters. A longer name is cut short, and a name of exactly 40 leaves no
// NUL, which viewOf handles.
void RegionRecord::setName(std::string_view s) {
    name.fill(0);
    std::copy_n(s.begin(), std::min(s.size(), name.size()), name.begin());
}

void RegionTable::clear() { slots_.clear(); }

const RegionRecord* RegionTable::slot(uint32_t i) const {
    auto it = slots_.find(i);
    return it == slots_.end() ? nullptr : &it->second.record;
}

int32_t RegionTable::stamp(uint32_t i) const {
    auto it = slots_.find(i);
    return it == slots_.end() ? -1 : it->second.stamp;
}

void RegionTable::parse(std::span<const uint8_t> file) {
    clear();
    ByteReader r(file);
    size_t recordSize = kRegionRecordPlain;
    // A file under two bytes fails here and leaves the table empty.
    uint16_t first = r.u16le();
    if (!r.ok()) return;
    // 64206 selects the 105-byte layout and 64207 or more the 107-byte one. Both add the second
    // name and the carried values to the 58-byte plain record.
    if (first >= kRegionHeaderOld) {
        recordSize = first >= kRegionHeaderNew ? kRegionRecordNew : kRegionRecordOld;
    } else {
        r.seek(0);  // no header: the word belongs to the first name
    }
    // Stops after 8192 records or when less than one whole record remains, so a partial record at
    // the end is ignored.
    for (uint32_t n = 0; n < kRegionSlots && r.remaining() >= recordSize; ++n) {
        RegionRecord rec;
        r.bytes(rec.name.data(), rec.name.size());
        uint16_t slot = r.u16le();
        rec.x = r.u16le();
        rec.y = r.u16le();
        rec.width = r.u16le();
        rec.height = r.u16le();
        rec.lowestZ = r.i16le();
        rec.highestZ = r.i16le();
        int32_t stamp = r.i32le();
        if (recordSize != kRegionRecordPlain) {
            r.bytes(rec.secondName.data(), rec.secondName.size());
            rec.value1 = r.u16le();
            rec.value2 = r.u16le();
            if (recordSize == kRegionRecordNew) rec.value3 = r.u16le();
            rec.value4 = r.u8();
            rec.value5 = r.u16le();
        }
        if (!r.ok()) break;
        // A record with an out-of-range slot is still read past. When a slot number repeats, the
        // later record wins.
        if (slot >= kRegionSlots) continue;
        slots_[slot] = Entry{rec, stamp};
    }
}

bool RegionTable::loadRegions(const std::string& path, std::string* diagnostic) {
    std::vector<uint8_t> bytes;
    // Anything that is not a readable file counts as no file.
    if (plat::readFileStart(path, kMaxRegionFileBytes, bytes) != plat::ReadFileStatus::Ok) {
        clear();
        if (diagnostic) *diagnostic = "There is no regions.kdt file.\n";
        return false;
    }
    parse(bytes);
    return true;
}

bool RegionTable::replaceRegion(const std::string& path, uint32_t slot, const RegionRecord& record, int32_t stamp,
                                std::string* diagnostic) {
    if (slot >= kRegionSlots) return false;
    if (record.name[0] == 0)
        slots_.erase(slot);
    else
        slots_[slot] = Entry{record, stamp};
    // The result of the save is dropped: any slot in range returns true, and only the diagnostic
    // reports a failed write.
    saveRegions(path, diagnostic);
    return true;
}

std::vector<uint8_t> RegionTable::serialize() const {
    ByteWriter w;
    w.u16le(kRegionHeaderNew);
    // The map gives ascending slot order. Records read from older layouts are written with their
    // missing fields as zero.
    for (const auto& [i, entry] : slots_) {
        const RegionRecord& r = entry.record;
        w.bytes(r.name.data(), r.name.size());
        w.u16le(static_cast<uint16_t>(i));
        w.u16le(r.x);
        w.u16le(r.y);
        w.u16le(r.width);
        w.u16le(r.height);
        // The signed heights and the stamp are written as their two's-complement bit patterns,
        // which parse reads back as signed.
        w.u16le(static_cast<uint16_t>(r.lowestZ));
        w.u16le(static_cast<uint16_t>(r.highestZ));
        w.u32le(static_cast<uint32_t>(entry.stamp));
        w.bytes(r.secondName.data(), r.secondName.size());
        w.u16le(r.value1);
        w.u16le(r.value2);
        w.u16le(r.value3);
        w.u8(r.value4);
        w.u16le(r.value5);
    }
    return w.take();
}

bool RegionTable::saveRegions(const std::string& path, std::string* diagnostic) const {
    if (plat::writeFileAtomically(path, serialize(), kDataFileMode)) return true;
    if (diagnostic) *diagnostic = "Can not open regions.kdt file for writing.\n";
    return false;
}

}  // namespace ks
