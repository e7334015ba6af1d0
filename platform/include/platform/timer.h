#pragma once
// A periodic timer whose callback runs on a thread of its own.

#include <cstdint>
#include <functional>
#include <memory>

namespace plat {

class PeriodicTimer {
public:
    virtual ~PeriodicTimer() = default;
    // Stops the timer and waits until no callback is running. Must not be
    // called from the callback itself, nor while holding a lock the callback takes.
    virtual void stop() = 0;
    virtual bool running() const = 0;
};

}  // namespace plat
