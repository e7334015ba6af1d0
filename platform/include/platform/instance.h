#pragma once
// Named markers that tell whether another copy of a program runs.

#include <memory>
#include <string>

namespace plat {

class InstanceMarkers {
public:
    virtual ~InstanceMarkers() = default;
    // Takes the marker for this process; false when another process holds it.
    // The marker is held until release() or the process ends.
    virtual bool acquire(const std::string& name) = 0;
    // True when some process (this one included) holds the marker.
    virtual bool held(const std::string& name) = 0;
    virtual void release(const std::string& name) = 0;
};

// Lock files under $XDG_RUNTIME_DIR (or the temporary directory); the kernel
// releases them when a process dies.
std::unique_ptr<InstanceMarkers> makeFileInstanceMarkers();
// In-process markers for tests.
std::unique_ptr<InstanceMarkers> makeMemoryInstanceMarkers();

}  // namespace plat
