#pragma once
// Lengths of every message id. An entry with kVariableLength set marks a
// message that carries its own 16-bit big-endian total length in bytes 1-2.

#include <array>
#include <cstddef>
#include <cstdint>

namespace ks {

constexpr size_t kMessageIdCount = 158;  // ids 0x00..0x9D
constexpr uint8_t kLastMessageId = 0x9D;
constexpr uint16_t kVariableLength = 0x8000;
constexpr size_t kVariableHeaderSize = 3;
constexpr size_t kMaxMessageSize = 0xFFFF;  // the length field is 16 bits

extern const std::array<uint16_t, kMessageIdCount> kMessageLengths;

inline bool isKnownMessageId(uint8_t id) { return id <= kLastMessageId; }
inline bool isVariableLength(uint8_t id) { return isKnownMessageId(id) && (kMessageLengths[id] & kVariableLength); }
// Total length of a fixed-length message; 0 for variable or unknown ids.
inline size_t fixedLength(uint8_t id) {
    return isKnownMessageId(id) && !(kMessageLengths[id] & kVariableLength) ? kMessageLengths[id] : 0;
}
// Where the body starts: 3 for variable-length ids, 1 otherwise.
inline size_t bodyOffset(uint8_t id) { return isVariableLength(id) ? kVariableHeaderSize : 1; }

}  // namespace ks
