#pragma once
// A shared read-write memory mapping of a file of a chosen size, for files the
// program keeps as a persistent heap (the disk cache).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace plat {

class WritableMappedFile {
public:
    WritableMappedFile() = default;
    ~WritableMappedFile();
    WritableMappedFile(WritableMappedFile&& other) noexcept;
    WritableMappedFile& operator=(WritableMappedFile&& other) noexcept;
    WritableMappedFile(const WritableMappedFile&) = delete;
    WritableMappedFile& operator=(const WritableMappedFile&) = delete;

    // Opens (creating if missing) and maps `size` bytes of path read-write and
    // shared. `fresh` makes a new file in place of whatever has the name, so
    // it holds `size` zero bytes. The whole size is allocated on disk before
    // mapping, so a full disk is reported here (errno ENOSPC or EFBIG) and
    // never later as SIGBUS when a page is written. Anything but a regular
    // file is refused, and a symbolic link is never followed.
    bool open(const std::string& path, size_t size, bool fresh);
    // Writes every changed page to disk and waits for it.
    bool flush();
    // Flushes, then unmaps.
    void close();

    bool isOpen() const { return data_ != nullptr; }
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    int fd_ = -1;
};

// Renames from over to and syncs the folder, so that after a crash either the
// old or the new file is found under `to`, never a mix.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace plat
