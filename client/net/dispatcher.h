#pragma once
// Routes each complete received message to the handler registered for its id.
// A handler gets a reader over exactly the whole message, positioned on the id
// byte (the body starts at bodyOffset(id)); it must check ok() after reading
// and ignore the message when a read ran past the end. Ids without a handler
// are ignored.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "common/bytes.h"
#include "net/message_table.h"

namespace ks {

using MessageHandler = std::function<void(ks::ByteReader& msg)>;

class CDispatcher {
public:
    virtual ~CDispatcher() = default;

    void setHandler(uint8_t id, MessageHandler handler);
    void clearHandler(uint8_t id) { setHandler(id, nullptr); }
    bool hasHandler(uint8_t id) const { return isKnownMessageId(id) && handlers_[id] != nullptr; }

    // Calls the handler of the message's id, if there is one.
    virtual void dispatch(std::span<const uint8_t> message);

    // The id of the last message passed to dispatch (0xFF before any).
    uint8_t lastId() const { return lastId_; }

private:
    std::array<MessageHandler, kMessageIdCount> handlers_{};
    uint8_t lastId_ = 0xFF;
};

}  // namespace ks
