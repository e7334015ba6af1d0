#pragma once
// The byte scrambler of a connection. Both directions are a pair of 32-bit
// registers stepped once per byte; the registers are derived from the 4-byte
// connection seed. The client and the local server share this header, so the
// constants below exist in exactly one place.

#include <cstddef>
#include <cstdint>

namespace ks {

namespace scrambler {
// Derivation constants, each within the bits of the part it is applied to.
constexpr uint32_t kSend1Low = 0x0000A3C5u;     // send register 1, low half (from the seed)
constexpr uint32_t kSend1High = 0x5E1B0000u;    // send register 1, high half (from its complement)
constexpr uint32_t kSend2High = 0x96D40000u;    // send register 2, high half (from the complement)
constexpr uint32_t kSend2Low = 0x00002F87u;     // send register 2, low half (from the seed)
constexpr uint32_t kReceive1High = 0x50A0E030u; // receive register 1, high nibbles (from the seed)
constexpr uint32_t kReceive1Low = 0x0C03090Eu;  // receive register 1, low nibbles (from the complement)
constexpr uint32_t kReceive2High = 0xB0709020u; // receive register 2, high nibbles (from the complement)
constexpr uint32_t kReceive2Low = 0x060D0A01u;  // receive register 2, low nibbles (from the seed)
// Step masks.
constexpr uint32_t kSendMask1 = 0xA2B1D4E3u;
constexpr uint32_t kSendMask2 = 0x1C9E6F35u;
constexpr uint32_t kReceiveMask1 = 0x7D3A19C6u;
constexpr uint32_t kReceiveMask2 = 0xC4E85B27u;
}  // namespace scrambler

struct ScramblerRegisters {
    uint32_t r1 = 0;
    uint32_t r2 = 0;
};

// Registers for the client's sending direction (the server receives with the same).
inline ScramblerRegisters sendRegisters(uint32_t seed) {
    using namespace scrambler;
    uint32_t n = ~seed;
    return {((seed & 0xFFFFu) ^ kSend1Low) | (((n & 0xFFFFu) << 16) ^ kSend1High),
            ((n & 0xFFFF0000u) ^ kSend2High) | ((seed >> 16) ^ kSend2Low)};
}

// Registers for the client's receiving direction (the server sends with the same).
inline ScramblerRegisters receiveRegisters(uint32_t seed) {
    using namespace scrambler;
    uint32_t n = ~seed;
    return {((seed & 0xF0F0F0F0u) ^ kReceive1High) | ((n & 0x0F0F0F0Fu) ^ kReceive1Low),
            ((n & 0xF0F0F0F0u) ^ kReceive2High) | ((seed & 0x0F0F0F0Fu) ^ kReceive2Low)};
}

// The client-to-server direction: registers shift right. Exclusive-or makes
// scrambling and unscrambling the same operation.
class SendScrambler {
public:
    SendScrambler() = default;
    explicit SendScrambler(uint32_t seed) : reg_(sendRegisters(seed)) {}
    void apply(uint8_t* p, size_t n) {
        uint32_t r1 = reg_.r1, r2 = reg_.r2;
        for (size_t i = 0; i < n; ++i) {
            p[i] ^= static_cast<uint8_t>(r1);
            uint32_t n2 = ((r2 >> 1) | (r1 << 31)) ^ scrambler::kSendMask2;
            r1 = ((r1 >> 1) | (r2 << 31)) ^ scrambler::kSendMask1;
            r2 = n2;
        }
        reg_ = {r1, r2};
    }
    ScramblerRegisters registers() const { return reg_; }

private:
    ScramblerRegisters reg_;
};

// The server-to-client direction: registers shift left.
class ReceiveScrambler {
public:
    ReceiveScrambler() = default;
    explicit ReceiveScrambler(uint32_t seed) : reg_(receiveRegisters(seed)) {}
    void apply(uint8_t* p, size_t n) {
        uint32_t r1 = reg_.r1, r2 = reg_.r2;
        for (size_t i = 0; i < n; ++i) {
            p[i] ^= static_cast<uint8_t>(r1);
            uint32_t n2 = ((r2 << 1) | (r1 >> 31)) ^ scrambler::kReceiveMask2;
            r1 = ((r1 << 1) | (r2 >> 31)) ^ scrambler::kReceiveMask1;
            r2 = n2;
        }
        reg_ = {r1, r2};
    }
    ScramblerRegisters registers() const { return reg_; }

private:
    ScramblerRegisters reg_;
};

}  // namespace ks
