/*
 * Builds an index and its data file in memory. The constructor marks every record absent, add
 * appends bytes to the data and points one record at them, and writeTo saves both files.
 */
#include "worldbuilder/indexed_file.h"

namespace ks::wb {

CIndexedFile::CIndexedFile(int records, int unit) {
    if (unit < 1) unit = 1;
    // Rounds up to a whole number of units: 100 records with a unit of 64 give 128, while 65536
    // with 4096 stays 65536.
    count_ = (records + unit - 1) / unit * unit;
    index_.resize(size_t(count_) * 12);
    for (int n = 0; n < count_; ++n) {
        uint8_t* r = index_.data() + size_t(n) * 12;
        // An offset of 0xFFFFFFFF marks a record as absent, and has() tests for exactly this
        // value.
        poke32(r, 0xFFFFFFFFu);
        poke32(r + 4, 0);
        poke32(r + 8, 0);
    }
}

bool CIndexedFile::has(int n) const {
    if (n < 0 || n >= count_) return false;
    const uint8_t* r = index_.data() + size_t(n) * 12;
    return !(r[0] == 0xFF && r[1] == 0xFF && r[2] == 0xFF && r[3] == 0xFF);
}

bool CIndexedFile::add(int n, const Bytes& data, uint32_t extra) {
    return add(n, data.data(), data.size(), extra);
}

bool CIndexedFile::add(int n, const uint8_t* data, size_t size, uint32_t extra) {
    // Rejects out-of-range numbers and numbers already stored, so the first add for a number is
    // kept.
    if (n < 0 || n >= count_ || has(n)) return false;
    uint8_t* r = index_.data() + size_t(n) * 12;
    // The offset is the data size before the append, stored in 32 bits.
    poke32(r, uint32_t(data_.size()));
    poke32(r + 4, uint32_t(size));
    poke32(r + 8, extra);
    data_.insert(data_.end(), data, data + size);
    return true;
}

bool CIndexedFile::writeTo(COutputDir& out, const std::string& indexName,
                           const std::string& dataName) const {
    // Data first, so an index never points past the end of its data file.
    return out.write(dataName, data_) && out.write(indexName, index_);
}

}  // namespace ks::wb
