/*
 * Maps a whole file read-only into memory and owns the mapping. The mapping is released on close,
 * on destruction, and when another file is move-assigned in. The descriptor is closed as soon as
 * the mapping exists, because the mapping stays valid without it.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/files.h"

namespace plat {

MappedFile::~MappedFile() { close(); }

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        open_ = std::exchange(other.open_, false);
    }
    return *this;
}

bool MappedFile::open(const std::string& path) {
    close();
    int fd = openRegularFile(path);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    size_ = static_cast<size_t>(st.st_size);
    // An empty file opens without a mapping, because mmap rejects a zero length. open_ becomes
    // true while data_ stays null and size_ stays 0.
    if (size_ > 0) {
        void* p = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            ::close(fd);
            size_ = 0;
            return false;
        }
        // Tells the kernel that access will be scattered, so it does not read ahead.
        madvise(p, size_, MADV_RANDOM);
        data_ = static_cast<const uint8_t*>(p);
    }
    ::close(fd);
    open_ = true;
    return true;
}

void MappedFile::close() {
    if (data_) munmap(const_cast<uint8_t*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    open_ = false;
}

}  // namespace plat
