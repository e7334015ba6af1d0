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

// Lock files in a folder only this user can reach: $XDG_RUNTIME_DIR, else
// "elvara-<uid>" in $TMPDIR (or /tmp), made with mode 0700; neither the folder
// nor a marker is ever reached through a link, and no shared folder is used.
// The kernel releases a marker when its process dies. When no private folder
// can be had, nothing is marked: acquire succeeds and held answers false.
std::unique_ptr<InstanceMarkers> makeFileInstanceMarkers();
// In-process markers for tests.
std::unique_ptr<InstanceMarkers> makeMemoryInstanceMarkers();

}  // namespace plat
