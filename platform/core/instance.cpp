#include "platform/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/debug.h"
#include "platform/unique_fd.h"

namespace plat {
namespace {

// A folder only this user can reach: another user could otherwise plant or
// hold our markers.
bool isPrivateFolder(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// The folder of the markers, opened: $XDG_RUNTIME_DIR when it is private,
// else "elvara-<uid>" in the temporary folder, made private and never
// reached through a link. -1 when neither can be had.
int openMarkerFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        UniqueFd fd(::open(runtime, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() >= 0 && isPrivateFolder(fd.get())) return fd.release();
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/elvara-" + std::to_string(::geteuid());
    ::mkdir(dir.c_str(), 0700);
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() >= 0 && isPrivateFolder(fd.get())) return fd.release();
    return -1;
}

std::string markerLeaf(const std::string& name) {
    // Marker names are our own constants; keep only safe characters anyway.
    std::string safe;
    for (char c : name) safe += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return "elvara-" + safe + ".lock";
}

class FileMarkers final : public InstanceMarkers {
public:
    ~FileMarkers() override {
        for (auto& [name, fd] : held_) ::close(fd);
    }
    bool acquire(const std::string& name) override {
        if (held_.count(name) || unmarked_.count(name)) return true;
        UniqueFd folder(openMarkerFolder());
        if (folder.get() < 0) {
            // Without a private folder no marker can be kept safely; the
            // program still runs rather than refusing on a false alarm.
            debugOutput("no private folder for the instance markers; not marking");
            unmarked_.insert(name);
            return true;
        }
        UniqueFd fd(::openat(folder.get(), markerLeaf(name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0 || flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
        held_[name] = fd.release();
        return true;
    }
    bool held(const std::string& name) override {
        if (held_.count(name)) return true;
        UniqueFd folder(openMarkerFolder());
        if (folder.get() < 0) return false;
        UniqueFd fd(::openat(folder.get(), markerLeaf(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        return fd.get() >= 0 && flock(fd.get(), LOCK_SH | LOCK_NB) != 0;
    }
    void release(const std::string& name) override {
        unmarked_.erase(name);
        auto it = held_.find(name);
        if (it == held_.end()) return;
        ::close(it->second);
        held_.erase(it);
    }

private:
    std::map<std::string, int> held_;
    std::set<std::string> unmarked_;  // acquired without a folder to mark in
};

class MemoryMarkers final : public InstanceMarkers {
public:
    bool acquire(const std::string& name) override { return held_.insert(name).second; }
    bool held(const std::string& name) override { return held_.count(name) != 0; }
    void release(const std::string& name) override { held_.erase(name); }

private:
    std::set<std::string> held_;
};

}  // namespace

std::unique_ptr<InstanceMarkers> makeFileInstanceMarkers() { return std::make_unique<FileMarkers>(); }
std::unique_ptr<InstanceMarkers> makeMemoryInstanceMarkers() { return std::make_unique<MemoryMarkers>(); }

}  // namespace plat
