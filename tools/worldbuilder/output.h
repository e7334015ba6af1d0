#pragma once
// Writing the installation's files: every file is written to a temporary file
// beside its final name and renamed into place, so a reader never sees half a file.

#include <string>
#include <string_view>

#include "worldbuilder/util.h"

namespace ks::wb {

// Writes `size` bytes to `path` atomically (temporary file + rename) with the
// given permission bits. `durable` also flushes the data to disk before the
// rename (used for files the user owns). Returns false and fills `error`.
bool writeFileAtomic(const std::string& path, const void* data, size_t size, unsigned mode,
                     bool durable, std::string& error);

// The installation directory being written. The first failure is kept;
// later writes are skipped so the caller checks once at the end.
class COutputDir {
public:
    explicit COutputDir(std::string dir) : dir_(std::move(dir)) {}
    const std::string& dir() const { return dir_; }
    std::string pathOf(std::string_view name) const;

    bool write(std::string_view name, const Bytes& bytes, unsigned mode = 0644,
               bool durable = false);
    bool writeText(std::string_view name, std::string_view text, unsigned mode = 0644,
                   bool durable = false);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }
    // Total bytes written so far.
    uint64_t bytesWritten() const { return bytes_; }
    int filesWritten() const { return files_; }

private:
    std::string dir_;
    std::string error_;
    uint64_t bytes_ = 0;
    int files_ = 0;
};

}  // namespace ks::wb
