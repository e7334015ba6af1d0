#pragma once
// Read-only memory mapping of a whole file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace plat {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the file read-only for random access. An empty file opens with size 0;
    // anything but a regular file is refused without waiting (errno tells why).
    bool open(const std::string& path);
    void close();

    bool isOpen() const { return open_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    std::span<const uint8_t> bytes() const { return {data_, size_}; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool open_ = false;
};

}  // namespace plat
