#pragma once
// Milliseconds that wrap after 49 days, and sleeping.

#include <cstdint>

namespace plat {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; compare with unsigned subtraction.
    virtual uint32_t ticks() = 0;
    virtual void sleep(uint32_t ms) = 0;
};

// CLOCK_MONOTONIC.
class RealClock final : public Clock {
public:
    uint32_t ticks() override;
    void sleep(uint32_t ms) override;
};

// A clock that only moves when told to; sleeping advances it.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(uint32_t start = 0) : now_(start) {}
    uint32_t ticks() override { return now_; }
    void sleep(uint32_t ms) override { now_ += ms; }
    void advance(uint32_t ms) { now_ += ms; }
    void set(uint32_t ms) { now_ = ms; }

private:
    uint32_t now_;
};

}  // namespace plat
