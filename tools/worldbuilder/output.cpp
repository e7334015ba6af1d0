/*
 * Writes every file to a temporary file beside it, named from a dot, the final name, .tmp. and the
 * process id, then renames that over the final name. COutputDir joins names onto its directory and
 * sends each write through writeFileAtomic. It counts files and bytes only for writes that
 * succeed. After the first failure it keeps that message, and every later write returns false
 * without touching the disk.
 */
#include "worldbuilder/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ks::wb {

namespace {
// This reads errno, so each caller calls it before close or unlink can change errno.
std::string describe(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}
}  // namespace

bool writeFileAtomic(const std::string& path, const void* data, size_t size, unsigned mode,
                     bool durable, std::string& error) {
    std::filesystem::path target(path);
    std::string tempName = ".";
    tempName += target.filename().string();
    tempName += ".tmp.";
    tempName += std::to_string(getpid());
    // Keeping the temporary file in the same directory keeps the rename on one filesystem, so
    // out/map0.kdt is first written as out/.map0.kdt.tmp. followed by the pid.
    std::string temp = (target.parent_path() / tempName).string();
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 0777);
    if (fd < 0) {
        error = describe("cannot create", temp);
        return false;
    }
    // The mode given to open is filtered by the umask; files that must stay
    // private get exactly the bits asked for.
    if (::fchmod(fd, mode & 0777) != 0) {
        error = describe("cannot set the permissions of", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t left = size;
    // A write call may take fewer bytes than asked. The loop moves past what it took and retries
    // after a signal interrupt.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = describe("cannot write", temp);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    if (durable && ::fsync(fd) != 0) {
        error = describe("cannot flush", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = describe("cannot close", temp);
        ::unlink(temp.c_str());
        return false;
    }
    // rename replaces any existing file of that name in one step.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = describe("cannot rename into place", path);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

std::string COutputDir::pathOf(std::string_view name) const {
    std::string p = dir_;
    // Dir 'out' and name 'music/x.mid' give 'out/music/x.mid', and an empty dir leaves the name
    // unchanged.
    if (!p.empty() && p.back() != '/') p += '/';
    p += name;
    return p;
}

bool COutputDir::write(std::string_view name, const Bytes& bytes, unsigned mode, bool durable) {
    if (!ok()) return false;
    std::string path = pathOf(name);
    std::string err;
    if (!writeFileAtomic(path, bytes.data(), bytes.size(), mode, durable, err)) {
        fail(err);
        return false;
    }
    bytes_ += bytes.size();
    ++files_;
    return true;
}

bool COutputDir::writeText(std::string_view name, std::string_view text, unsigned mode,
                           bool durable) {
    Bytes b(text.begin(), text.end());
    return write(name, b, mode, durable);
}

}  // namespace ks::wb
