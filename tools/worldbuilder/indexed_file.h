#pragma once
// A data file and its index of 12-byte records {offset, length, extra}, built
// in memory. Records not added stay absent (offset -1). The index is padded
// with absent records to a whole number of cache units.

#include <string>

#include "worldbuilder/output.h"

namespace ks::wb {

class CIndexedFile {
public:
    // `records`: how many record numbers the index must at least cover;
    // `unit`: records per cache unit, the index length is rounded up to it.
    CIndexedFile(int records, int unit);

    // Stores record n (n below the record count); replaces nothing already added.
    bool add(int n, const Bytes& data, uint32_t extra);
    bool add(int n, const uint8_t* data, size_t size, uint32_t extra);
    bool has(int n) const;
    int recordCount() const { return count_; }

    const Bytes& index() const { return index_; }
    const Bytes& data() const { return data_; }

    bool writeTo(COutputDir& out, const std::string& indexName, const std::string& dataName) const;

private:
    int count_;
    Bytes index_;
    Bytes data_;
};

}  // namespace ks::wb
