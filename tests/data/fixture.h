/*
 * Gives the data-reader tests a temp directory whose path ends in a slash, so file names join by
 * plain string append, plus whole-file write and read helpers. IndexedFiles builds an index of
 * 12-byte entries {offset, length, extra} together with the data file they point into. It writes
 * the pair under the names dataFileInfo gives for an index id and the id after it.
 * fillMissingDataFiles then creates empty files for the ids the test did not write.
 */
#pragma once
// Small hand-made data files for the reader tests.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "data/data_files.h"

namespace ks::test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ksdataXXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        // The trailing slash lets file() and callers join names by appending. The path is empty
        // when mkdtemp fails.
        path_ = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An index file and its data file built record by record.
struct IndexedFiles {
    std::vector<uint8_t> index;
    std::vector<uint8_t> data;

    void setIndex(uint32_t n, int32_t offset, int32_t length, int32_t extra) {
        // Grows the index to n + 1 entries before entry n is overwritten. Calling this with n = 2
        // on an empty index adds 36 bytes, then rewrites bytes 24 to 35.
        if (index.size() < (n + 1) * 12u) {
            // Records not set are absent.
            while (index.size() < (n + 1) * 12u) {
                ByteWriter w;
                // An offset of 0xFFFFFFFF reads as -1 in the signed field.
                w.u32le(0xFFFFFFFFu);
                w.u32le(0);
                w.u32le(0);
                index.insert(index.end(), w.data().begin(), w.data().end());
            }
        }
        ByteWriter w;
        w.u32le(static_cast<uint32_t>(offset));
        w.u32le(static_cast<uint32_t>(length));
        w.u32le(static_cast<uint32_t>(extra));
        std::copy(w.data().begin(), w.data().end(), index.begin() + n * 12);
    }
    void add(uint32_t n, const std::vector<uint8_t>& bytes, int32_t extra = 0) {
        // Appends the bytes to data and points entry n at them. Adding the same n twice leaves the
        // first bytes in data with no entry pointing at them.
        setIndex(n, static_cast<int32_t>(data.size()), static_cast<int32_t>(bytes.size()), extra);
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    // Lets a test give an absent entry a nonzero length or extra.
    void absent(uint32_t n, int32_t extra = 0, int32_t length = 0) { setIndex(n, -1, length, extra); }
    void write(const std::string& dir, DataFileId indexId) const {
        writeFile(dir + dataFileInfo(indexId).fileName, index);
        // The data file's id is the index file's id plus one.
        writeFile(dir + dataFileInfo(static_cast<DataFileId>(indexId + 1)).fileName, data);
    }
};

// Creates every one of the seventeen files that does not exist yet, empty.
inline void fillMissingDataFiles(const std::string& dir) {
    for (int i = 0; i < kDataFileCount; ++i) {
        std::string p = dir + dataFileInfo(static_cast<DataFileId>(i)).fileName;
        if (!std::filesystem::exists(p)) writeFile(p, {});
    }
}

}  // namespace ks::test
