/*
 * Gives a monotonic millisecond tick count and a sleep that resumes with the remaining time after
 * interruptions.
 */
#include "platform/clock.h"

#include <ctime>

namespace plat {

uint32_t RealClock::ticks() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    // Truncating to 32 bits wraps the count about every 49.7 days.
    return static_cast<uint32_t>(ms);
}

void RealClock::sleep(uint32_t ms) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

}  // namespace plat
