/*
 * Builds one outgoing message in a byte vector. beginMessage resets it and writes the id, plus a
 * provisional header for variable-length ids. Every put goes through append, which refuses bytes
 * before a begin or once the message has overflowed. ok() then decides whether the message may be
 * sent.
 */
#include "net/message_writer.h"

#include <cstring>

namespace ks {

void CMessage::beginMessage(uint8_t id) {
    buf_.clear();
    overflow_ = false;
    buf_.reserve(isVariableLength(id) ? 64 : (fixedLength(id) ? fixedLength(id) : 1));
    buf_.push_back(id);
    if (isVariableLength(id)) {
        buf_.push_back(0);
        buf_.push_back(kVariableHeaderSize);
    }
}

void CMessage::append(const void* p, size_t n) {
    if (buf_.empty() || overflow_) return;
    // Written as a subtraction so that size plus n cannot wrap; a refused put keeps the earlier
    // bytes but fails the message.
    if (n > kMaxMessageSize - buf_.size()) {
        overflow_ = true;
        return;
    }
    const uint8_t* b = static_cast<const uint8_t*>(p);
    buf_.insert(buf_.end(), b, b + n);
    // E.g. the header plus five bytes makes the size 8, so bytes 1-2 become 0x00 0x08.
    if (isVariableLength(buf_[0])) {
        buf_[1] = static_cast<uint8_t>(buf_.size() >> 8);
        buf_[2] = static_cast<uint8_t>(buf_.size());
    }
}

void CMessage::putText(std::string_view text, size_t width) {
    if (width == 0) return;
    size_t n = text.size();
    if (const void* z = n ? std::memchr(text.data(), 0, n) : nullptr) n = static_cast<const char*>(z) - text.data();
    // E.g. width 4 with "hello" keeps "hel" followed by one zero.
    if (n > width - 1) n = width - 1;
    std::vector<uint8_t> field(width, 0);
    if (n) std::memcpy(field.data(), text.data(), n);
    append(field.data(), width);
}

void CMessage::putTextZ(std::string_view text) {
    size_t n = text.size();
    if (const void* z = n ? std::memchr(text.data(), 0, n) : nullptr) n = static_cast<const char*>(z) - text.data();
    if (n >= kMaxMessageSize) {  // cannot fit with its zero in any message
        overflow_ = true;
        return;
    }
    std::vector<uint8_t> tmp(text.begin(), text.begin() + n);
    tmp.push_back(0);
    append(tmp.data(), tmp.size());
}

bool CMessage::ok() const {
    if (buf_.empty() || overflow_ || !isKnownMessageId(buf_[0])) return false;
    if (isVariableLength(buf_[0])) return buf_.size() >= kVariableHeaderSize;
    return buf_.size() == fixedLength(buf_[0]);
}

}  // namespace ks
