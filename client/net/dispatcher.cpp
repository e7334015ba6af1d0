/*
 * Each message goes to the handler stored for its id; the id is recorded even without a handler,
 * and setHandler stores handlers only for known ids.
 */
#include "net/dispatcher.h"

namespace ks {

void CDispatcher::setHandler(uint8_t id, MessageHandler handler) {
    if (isKnownMessageId(id)) handlers_[id] = std::move(handler);
}

void CDispatcher::dispatch(std::span<const uint8_t> message) {
    if (message.empty()) return;
    uint8_t id = message[0];
    if (isKnownMessageId(id) && handlers_[id]) {
        ByteReader reader(message.data(), message.size());
        handlers_[id](reader);
    }
    lastId_ = id;
}

}  // namespace ks
