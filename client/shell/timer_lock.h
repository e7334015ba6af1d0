#pragma once
// The timer lock: a busy flag under a mutex. The cursor timer thread only tries
// it and skips its tick when it is taken; the main thread takes it, waiting in
// 1 ms steps, around work the timer thread must not interleave with (starting
// music, setting up sound buffers).

#include <mutex>

#include "platform/clock.h"

namespace ks {

class TimerLock {
public:
    bool tryEnter() {
        std::lock_guard<std::mutex> g(mutex_);
        if (busy_) return false;
        busy_ = true;
        return true;
    }
    void enter(plat::Clock& clock) {
        while (!tryEnter()) clock.sleep(1);
    }
    void leave() {
        std::lock_guard<std::mutex> g(mutex_);
        busy_ = false;
    }

private:
    std::mutex mutex_;
    bool busy_ = false;
};

}  // namespace ks
