/*
 * Wraps POSIX file access: reading regular files whole or in part under a size limit, and
 * replacing a file atomically through a temporary file, fsync and rename. openRegularFile refuses
 * directories and other non-regular files, and readRegular maps its errno to a status;
 * writeFileAtomically syncs the data, renames, then syncs the folder.
 */
#include "platform/files.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

// Loops because write may take only part of the buffer; EINTR retries, and a zero-byte write
// counts as failure so the loop cannot spin.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a finished rename durable; the file itself is already in place.
void syncDirectory(const std::filesystem::path& dir) {
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) ::fsync(fd.get());
}

}  // namespace

int openRegularFile(const std::filesystem::path& path) {
    // O_NONBLOCK keeps opening a FIFO or device from blocking before the type check can reject it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (error == 0) return fd;
    ::close(fd);
    // Set after close so the caller sees why the file was refused, not a close error.
    errno = error;
    return -1;
}

namespace {

ReadFileStatus readRegular(const std::filesystem::path& path, size_t maxBytes, bool wholeFile,
                           std::vector<uint8_t>& out) {
    out.clear();
    errno = 0;
    UniqueFd fd(openRegularFile(path));
    if (!fd.valid()) {
        // Missing covers both an absent leaf and a path component that is not a folder.
        if (errno == ENOENT || errno == ENOTDIR) return ReadFileStatus::Missing;
        return errno == EISDIR || errno == EINVAL ? ReadFileStatus::NotRegular : ReadFileStatus::Error;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return ReadFileStatus::Error;
    // A whole file over the limit fails up front; reading just the start instead stops at
    // maxBytes.
    if (wholeFile && (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes)) return ReadFileStatus::TooLarge;

    // The size may change while reading; never take more than the limit (one
    // byte more for a whole file, to notice that it grew past it).
    size_t size = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    // Room for what fstat saw (plus the one byte); grown, up to the limit,
    // only when the file turns out longer.
    size_t limit = wholeFile ? maxBytes + 1 : maxBytes;
    out.resize(std::min(limit, size + (wholeFile ? 1 : 0)));
    size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            // Reading the start stops once the buffer is full; a whole file grows by doubling, at
            // least to 4096, up to the limit. Example: maxBytes 10, fstat reports 4: buffer 5,
            // grows to 11 if more arrives, and 11 bytes read gives TooLarge.
            if (!wholeFile || out.size() >= limit) break;
            out.resize(std::min(limit, std::max<size_t>(out.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.clear();
            return ReadFileStatus::Error;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (wholeFile && got > maxBytes) {
        out.clear();
        return ReadFileStatus::TooLarge;
    }
    out.resize(got);
    return ReadFileStatus::Ok;
}

}  // namespace

ReadFileStatus readSmallFile(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out) {
    return readRegular(path, maxBytes, true, out);
}

ReadFileStatus readFileStart(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out) {
    return readRegular(path, maxBytes, false, out);
}

bool writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode) {
    std::filesystem::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    std::string tempLeaf = ".";  // built step by step: GCC 12 warns falsely about "." + string
    tempLeaf += path.filename().string();
    tempLeaf += ".XXXXXX";
    std::string tempName = (dir / tempLeaf).string();
    // mkostemp replaces the XXXXXX in place, so tempName then names the real temporary file.
    UniqueFd fd(::mkostemp(tempName.data(), O_CLOEXEC));
    if (!fd.valid()) return false;

    bool ok = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes.data(), bytes.size()) &&
              ::fsync(fd.get()) == 0;
    // The close runs even after a failed write, and its own failure also fails the write.
    ok = fd.close() == 0 && ok;
    if (ok) ok = ::rename(tempName.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tempName.c_str());
        return false;
    }
    syncDirectory(dir);
    return true;
}

// With the signal ignored, writing past the file size limit fails with EFBIG instead of ending the
// process.
void ignoreFileSizeLimitSignal() { ::signal(SIGXFSZ, SIG_IGN); }

bool fileExists(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace plat
