#pragma once
// Small helpers shared by the writers: little-endian packing, colours and a
// deterministic random source.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace ks::wb {

using Bytes = std::vector<uint8_t>;

inline void put8(Bytes& b, uint8_t v) { b.push_back(v); }
inline void put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void poke16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void poke32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
// A NUL-padded text field of exactly `width` bytes; a text of exactly `width`
// characters has no terminating NUL (the formats allow that).
inline void putName(Bytes& b, std::string_view s, size_t width) {
    for (size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
}

// 5-5-5 colour from 8-bit components (the same rule the client uses).
constexpr uint16_t rgb(int r, int g, int b) {
    auto c = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    return uint16_t((c(r) >> 3) << 10 | (c(g) >> 3) << 5 | (c(b) >> 3));
}
// An opaque colour: 0 is transparent in every image format, so black becomes 1.
constexpr uint16_t solid(uint16_t c) { return c ? c : 1; }
constexpr uint16_t solidRgb(int r, int g, int b) { return solid(rgb(r, g, b)); }
// Grey from a 5-bit level, the form that hues recolour.
constexpr uint16_t grey5(int v) {
    v = v < 1 ? 1 : v > 31 ? 31 : v;
    return uint16_t(v << 10 | v << 5 | v);
}
inline int red5(uint16_t c) { return c >> 10 & 31; }
inline int green5(uint16_t c) { return c >> 5 & 31; }
inline int blue5(uint16_t c) { return c & 31; }
// Scales a colour's brightness by num/den (clamped), keeping it opaque.
inline uint16_t scale(uint16_t c, int num, int den) {
    auto s = [&](int v) {
        v = v * num / den;
        return v < 0 ? 0 : v > 31 ? 31 : v;
    };
    return solid(uint16_t(s(red5(c)) << 10 | s(green5(c)) << 5 | s(blue5(c))));
}
inline uint16_t mix(uint16_t a, uint16_t b, int t, int den) {
    auto m = [&](int x, int y) { return (x * (den - t) + y * t) / den; };
    return solid(uint16_t(m(red5(a), red5(b)) << 10 | m(green5(a), green5(b)) << 5 |
                          m(blue5(a), blue5(b))));
}

// SplitMix64: small, fast and the same on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in 0..n-1 (n > 0).
    int below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    uint64_t s_;
};

// Stateless hash of a few integers, for position-keyed noise.
inline uint32_t hash3(uint64_t seed, int32_t a, int32_t b, int32_t c = 0) {
    uint64_t h = seed ^ 0x243F6A8885A308D3ull;
    for (uint64_t v : {uint64_t(uint32_t(a)), uint64_t(uint32_t(b)), uint64_t(uint32_t(c))}) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
    }
    return uint32_t(h ^ (h >> 29));
}

}  // namespace ks::wb
