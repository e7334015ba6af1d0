#pragma once
// An outgoing message being built. A variable-length message keeps its length
// (big-endian) in bytes 1-2 as it grows; a put that would take it past 65,535
// bytes is refused and marks the message failed, so it is never sent.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "net/message_table.h"

namespace ks {

class CMessage {
public:
    CMessage() = default;
    explicit CMessage(uint8_t id) { beginMessage(id); }

    // Starts a message with this id; the write position follows the header.
    void beginMessage(uint8_t id);

    void putByte(uint8_t v) { append(&v, 1); }
    void putWord(uint16_t v) {
        uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
        append(b, 2);
    }
    void putLong(uint32_t v) {
        uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        append(b, 4);
    }
    void putBytes(const void* p, size_t n) { append(p, n); }
    // A fixed-size text field: the text, cut so a terminating zero fits, then zeros.
    void putText(std::string_view text, size_t width);
    // A text followed by its terminating zero (a zero inside the text ends it).
    void putTextZ(std::string_view text);

    uint8_t id() const { return buf_.empty() ? 0 : buf_[0]; }
    size_t size() const { return buf_.size(); }
    // False when the message has no id, grew too long, or a fixed-length one
    // does not match its table length.
    bool ok() const;
    std::span<const uint8_t> bytes() const { return buf_; }

private:
    void append(const void* p, size_t n);
    std::vector<uint8_t> buf_;
    bool overflow_ = false;
};

}  // namespace ks
