#pragma once
// A position one thread writes and another reads, both coordinates at once.

#include <atomic>
#include <cstdint>

namespace plat {

class AtomicPoint {
public:
    AtomicPoint(int x, int y) : packed_(pack(x, y)) {}
    void set(int x, int y) { packed_.store(pack(x, y), std::memory_order_relaxed); }
    void get(int& x, int& y) const {
        uint64_t v = packed_.load(std::memory_order_relaxed);
        x = static_cast<int32_t>(static_cast<uint32_t>(v >> 32));
        y = static_cast<int32_t>(static_cast<uint32_t>(v));
    }

private:
    static uint64_t pack(int x, int y) {
        return uint64_t(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y);
    }
    std::atomic<uint64_t> packed_;
};

}  // namespace plat
