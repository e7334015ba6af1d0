/*
 * Creates or reopens a regular file at a fixed size and maps it shared and writable, so stores
 * through data_ reach the file. close flushes with msync and fsync before it unmaps and closes.
 * replaceFile renames a finished file over its target and then syncs the folder, so the rename
 * itself survives a crash.
 */
#include "platform/writable_mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/unique_fd.h"

namespace plat {

WritableMappedFile::~WritableMappedFile() { close(); }

WritableMappedFile::WritableMappedFile(WritableMappedFile&& other) noexcept { *this = std::move(other); }

WritableMappedFile& WritableMappedFile::operator=(WritableMappedFile&& other) noexcept {
    if (this != &other) {
        close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool WritableMappedFile::open(const std::string& path, size_t size, bool fresh) {
    close();
    // A zero size cannot be mapped, so it fails early with EINVAL. Like every other failure here,
    // it leaves errno describing the cause.
    if (size == 0) {
        errno = EINVAL;
        return false;
    }
    // A link is never followed: a planted one would have another file
    // truncated and written. A fresh file replaces whatever has the name
    // (a link, or a second name of another file) instead of writing into it.
    if (fresh && ::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
    // With fresh, O_EXCL makes the open fail if something re-created the name after the unlink.
    // O_NONBLOCK keeps the open from hanging on a FIFO, which the S_ISREG check below then
    // rejects.
    UniqueFd fd(::open(path.c_str(),
                       O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (fresh ? O_EXCL : 0), 0644));
    if (!fd.valid()) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    // posix_fallocate reports its error instead of setting errno.
    int error = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(size));
    if (error != 0) {
        errno = error;
        return false;
    }
    // posix_fallocate never shrinks a file, so an existing longer file keeps its length and only
    // the first size bytes are mapped.
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
    if (p == MAP_FAILED) return false;
    ::madvise(p, size, MADV_RANDOM);
    data_ = static_cast<uint8_t*>(p);
    size_ = size;
    // Ownership leaves UniqueFd only on success; every earlier return closes the descriptor
    // through it.
    fd_ = fd.release();
    return true;
}

bool WritableMappedFile::flush() {
    if (!data_) return false;
    // Both syncs run even when msync fails. The result is true only if both succeed.
    bool ok = ::msync(data_, size_, MS_SYNC) == 0;
    return ::fsync(fd_) == 0 && ok;
}

void WritableMappedFile::close() {
    if (data_) {
        flush();
        ::munmap(data_, size_);
    }
    if (fd_ >= 0) ::close(fd_);
    data_ = nullptr;
    size_ = 0;
    fd_ = -1;
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    std::filesystem::path dir = to.parent_path();
    if (dir.empty()) dir = ".";
    // Syncing the folder makes the rename durable. If the folder cannot be opened or synced, that
    // is ignored and true is still returned.
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
    return true;
}

}  // namespace plat
