#pragma once
// Owns one POSIX file descriptor and closes it when it goes.

#include <unistd.h>

#include <cerrno>

namespace plat {

class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { close(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now: 0, or the error of a failed close (a late write error,
    // such as a full disk on some file systems, shows only here).
    int close() {
        int fd = release();
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

}  // namespace plat
