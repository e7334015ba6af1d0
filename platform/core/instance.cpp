#include "platform/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

namespace plat {
namespace {

std::string markerPath(const std::string& name) {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir) dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    // Marker names are our own constants; keep only safe characters anyway.
    std::string safe;
    for (char c : name) safe += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return std::string(dir) + "/elvara-" + safe + "-" + std::to_string(getuid()) + ".lock";
}

class FileMarkers final : public InstanceMarkers {
public:
    ~FileMarkers() override {
        for (auto& [name, fd] : held_) ::close(fd);
    }
    bool acquire(const std::string& name) override {
        if (held_.count(name)) return true;
        int fd = ::open(markerPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        held_[name] = fd;
        return true;
    }
    bool held(const std::string& name) override {
        if (held_.count(name)) return true;
        int fd = ::open(markerPath(name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        bool taken = flock(fd, LOCK_SH | LOCK_NB) != 0;
        ::close(fd);
        return taken;
    }
    void release(const std::string& name) override {
        auto it = held_.find(name);
        if (it == held_.end()) return;
        ::close(it->second);
        held_.erase(it);
    }

private:
    std::map<std::string, int> held_;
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
