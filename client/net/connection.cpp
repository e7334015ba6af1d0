/*
 * Carries one TCP connection's bytes between the socket and two fixed buffers of kBufferSize
 * bytes, scrambling outgoing bytes as they are queued and unscrambling incoming bytes as they
 * land. attach sends the seed and starts the scramblers while the socket still blocks, then
 * switches it to non-blocking for poll, which reads, flushes the send queue and cuts messages in
 * that order. The receive buffer holds unconsumed bytes between head_ and received_; compact
 * slides them to the front before new bytes are added. While a hold is open, complete messages are
 * recorded as offsets past head_ instead of dispatched, and are released together later.
 */
#include "net/connection.h"

#include "net/message_ids.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ks {

namespace {

// The sink is a function-local static, so it is built on first use, and the default, which writes
// to stderr, exists before any call to setNetDebugOutput.
std::function<void(std::string_view)>& debugSink() {
    static std::function<void(std::string_view)> sink = [](std::string_view text) {
        std::fprintf(stderr, "net: %.*s\n", static_cast<int>(text.size()), text.data());
    };
    return sink;
}

}  // namespace

void netDebug(std::string_view text) {
    // The check matters because calling an empty std::function throws bad_function_call; an empty
    // sink silences diagnostics.
    if (debugSink()) debugSink()(text);
}

// Replaces the process-wide sink for every connection; passing an empty function turns diagnostics
// off.
void setNetDebugOutput(std::function<void(std::string_view)> sink) { debugSink() = std::move(sink); }

CNetInfo::CNetInfo(uint32_t localAddress) : localAddress_(localAddress) {}
CNetInfo::CNetInfo() : localAddress_(plat::localIPv4Address()) {}

// Both buffers are allocated once here and never resized; the local address is taken from info
// only at construction.
CConnection::CConnection(CNetInfo& info, CDispatcher& dispatcher, bool directServer)
    : info_(info),
      dispatcher_(dispatcher),
      directServer_(directServer),
      localAddress_(info.localAddress()),
      receive_(new uint8_t[kBufferSize]),
      send_(new uint8_t[kBufferSize]) {}

CConnection::~CConnection() = default;

// Clears buffer positions, the send queue and all hold state, but leaves the socket and the
// scramblers as they are.
void CConnection::reset() {
    head_ = received_ = sendCount_ = 0;
    holding_ = false;
    held_ = 0;
    heldMessages_.clear();
    stopCutting_ = false;
}

// A handler that closes the socket sets stopCutting_ here, so cutMessages and releaseHold stop
// once it returns and no later message of this connection is dispatched.
void CConnection::closeSocket() {
    CSocket::closeSocket();
    if (inDispatch_) stopCutting_ = true;
}

// Write readiness is asked for only while bytes are queued, so an idle connection does not report
// writable on every pass.
std::optional<plat::IoWait> CConnection::ioWait() const {
    if (!socket_.valid()) return std::nullopt;
    return plat::IoWait{socket_.fd(), sendCount_ > 0};
}

// reset runs first, so even a failed connect leaves empty buffers and no hold; port 0 is rejected
// before any socket is made.
bool CConnection::connect(uint32_t ip, uint16_t port) {
    reset();
    closeSocket();
    if (port == 0) {
        netDebug("connect failed");
        return false;
    }
    plat::ConnectFailure failure = plat::ConnectFailure::None;
    plat::Socket s = plat::Socket::connectTcp(ip, port, info_.connectTimeoutMs, &failure);
    if (!s.valid()) {
        netDebug(failure == plat::ConnectFailure::NoSocket ? "socket creation failed" : "connect failed");
        return false;
    }
    return attach(std::move(s));
}

bool CConnection::attach(plat::Socket socket) {
    reset();
    socket_ = std::move(socket);
    if (!socket_.valid()) {
        netDebug("socket creation failed");
        return false;
    }
    socket_.setNoDelay(true);  // fails harmlessly on non-TCP sockets (tests)
    if (directServer_) {
        scrambling_ = false;
        socket_.setNonBlocking(true);
        return true;
    }
    // The first connect without a seed uses the local address and stores it in the shared
    // CNetInfo; onRelay overwrites it with the server's key before the next connect.
    if (info_.seed == 0) info_.seed = localAddress_;
    uint32_t seed = info_.seed;
    // The seed bytes go out through socket_.sendAll directly, not through sendBytes, so the seed
    // itself is never scrambled.
    startScrambling(seed);
    // Most significant byte first: seed 0x0A000001 is sent as 0A 00 00 01.
    uint8_t seedBytes[4] = {uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), uint8_t(seed)};
    if (!socket_.sendAll(seedBytes, sizeof seedBytes, info_.ioTimeoutMs)) {
        netDebug("connect failed");
        socket_.close();
        return false;
    }
    // Non-blocking mode is set only after the blocking seed send has finished.
    socket_.setNonBlocking(true);
    return true;
}

void CConnection::startScrambling(uint32_t seed) {
    scrambling_ = true;
    sendScrambler_ = SendScrambler(seed);
    receiveScrambler_ = ReceiveScrambler(seed);
}

void CConnection::reportError() {
    if (onError_) onError_();
}

// Unlike closeSocket, this also discards unconsumed received bytes and any hold, and sets
// stopCutting_ even outside a dispatch; the send queue is kept.
void CConnection::failProtocol() {
    netDebug("protocol error, closing the connection");
    closeSocket();
    stopCutting_ = true;
    head_ = received_ = 0;
    holding_ = false;
    held_ = 0;
    heldMessages_.clear();
}

// Without a socket every poll reports an error unless quiet is set, which is what lets login
// schedule a reconnect.
void CConnection::poll() {
    if (!socket_.valid()) {
        if (!info_.quiet) reportError();
        return;
    }
    // A zero timeout keeps poll from blocking the main loop.
    plat::Readiness ready = socket_.poll(sendCount_ > 0, 0);
    // A failed poll call leaves the connection open and unreported; the next pass tries again.
    if (ready.failed) return;
    if (ready.error) {
        closeSocket();
        reportError();
        return;
    }
    if (ready.readable) readAvailable();
    // readAvailable may have closed the socket when the server hung up, so validity is checked
    // again before sending.
    if (ready.writable && socket_.valid()) flushSend();
    // Cutting still runs after a close, so bytes that arrived before the server hung up are
    // dispatched.
    if (received_ > head_) cutMessages();
}

void CConnection::readAvailable() {
    // Compacting first gives the read the largest free tail: head_ 60000 and received_ 65000 move
    // 5000 bytes to the front and leave 60536 free.
    compact();
    for (;;) {
        size_t free = kBufferSize - received_;
        // A full buffer stops reading until cutting consumes bytes; the rest waits in the socket.
        if (free == 0) return;
        plat::IoResult r = socket_.receive(receive_.get() + received_, free);
        if (r.status == plat::IoStatus::WouldBlock) return;
        if (r.status == plat::IoStatus::Closed) {
            // The server closed the connection: stop here; what arrived is still cut.
            closeSocket();
            return;
        }
        if (r.status == plat::IoStatus::Error) {
            closeSocket();
            reportError();
            return;
        }
        // Only the newly arrived bytes are unscrambled, once each and in stream order, which keeps
        // the receive scrambler in step with the server.
        if (scrambling_) receiveScrambler_.apply(receive_.get() + received_, r.bytes);
        received_ += r.bytes;
        // A short read means the socket is drained for now; a read that filled all free space
        // loops because more may be waiting.
        if (r.bytes < free) return;
    }
}

void CConnection::flushSend() {
    plat::IoResult r = socket_.send(send_.get(), sendCount_);
    if (r.status == plat::IoStatus::Error) {
        closeSocket();
        reportError();
        return;
    }
    if (r.status == plat::IoStatus::Ok && r.bytes > 0) {
        // A partial send shifts the rest to the front: 10 bytes queued and 4 sent leave 6 at
        // offset 0 and sendCount_ 6; WouldBlock leaves the queue untouched.
        std::memmove(send_.get(), send_.get() + r.bytes, sendCount_ - r.bytes);
        sendCount_ -= r.bytes;
    }
}

bool CConnection::sendMessage(const CMessage& message) {
    if (!message.ok()) return false;
    return sendBytes(message.bytes());
}

bool CConnection::sendBytes(std::span<const uint8_t> bytes) {
    // A message is queued whole or not at all, so the stream never carries part of one.
    if (bytes.size() > kBufferSize - sendCount_) return false;  // dropped without notice
    if (bytes.empty()) return true;
    uint8_t* out = send_.get() + sendCount_;
    std::memcpy(out, bytes.data(), bytes.size());
    // Scrambling at queue time advances the send scrambler in exactly the order the bytes leave.
    if (scrambling_) sendScrambler_.apply(out, bytes.size());
    sendCount_ += bytes.size();
    return true;
}

// Bytes past the free space are not taken; the return value tells how many were.
size_t CConnection::receivePlain(std::span<const uint8_t> bytes) {
    compact();
    size_t n = std::min(bytes.size(), kBufferSize - received_);
    if (n) std::memcpy(receive_.get() + received_, bytes.data(), n);
    received_ += n;
    stopCutting_ = false;
    if (received_ > head_) cutMessages();
    return n;
}

size_t CConnection::receiveScrambled(std::span<const uint8_t> bytes) {
    compact();
    size_t n = std::min(bytes.size(), kBufferSize - received_);
    if (n) {
        std::memcpy(receive_.get() + received_, bytes.data(), n);
        // Only the n bytes actually taken are unscrambled, so the scrambler stays in step with the
        // buffer.
        if (scrambling_) receiveScrambler_.apply(receive_.get() + received_, n);
    }
    received_ += n;
    stopCutting_ = false;
    if (received_ > head_) cutMessages();
    return n;
}

// Held messages are stored relative to head_, so moving the unconsumed bytes to offset 0 keeps
// their offsets valid.
void CConnection::compact() {
    if (head_ == 0) return;
    std::memmove(receive_.get(), receive_.get() + head_, received_ - head_);
    received_ -= head_;
    head_ = 0;
}

// inDispatch_ lets closeSocket tell that a handler is running.
void CConnection::dispatchOne(const uint8_t* message, size_t length) {
    inDispatch_ = true;
    dispatcher_.dispatch({message, length});
    inDispatch_ = false;
}

// Dispatches the held messages in arrival order, then consumes everything counted in held_.
void CConnection::releaseHold() {
    holding_ = false;
    // Handlers may send, or close the socket; held positions stay valid
    // because nothing moves the buffer while they run.
    for (size_t i = 0; i < heldMessages_.size() && !stopCutting_; ++i) {
        const HeldMessage& m = heldMessages_[i];
        dispatchOne(receive_.get() + head_ + m.offset, m.length);
    }
    heldMessages_.clear();
    // head_ moves past all held bytes even when a handler stopped the loop early, so undispatched
    // held messages are discarded.
    head_ += held_;
    held_ = 0;
}

void CConnection::cutMessages() {
    stopCutting_ = false;
    while (!stopCutting_) {
        // Held messages sit between head_ and head_ + held_, so the next uncut message starts
        // after them.
        size_t start = head_ + held_;
        size_t available = received_ - start;
        if (available == 0) break;
        const uint8_t* p = receive_.get() + start;
        uint8_t id = p[0];
        // Lengths depend on the id, so after an unknown id the stream cannot be followed and the
        // connection is ended.
        if (!isKnownMessageId(id)) {
            failProtocol();
            return;
        }
        size_t length;
        if (isVariableLength(id)) {
            if (available < kVariableHeaderSize) {
                // A hold that leaves no room for the rest of this header would
                // wait for ever: release it.
                if (held_ > 0 && kBufferSize - held_ < kVariableHeaderSize) {
                    releaseHold();
                    continue;
                }
                break;
            }
            // The big-endian length covers the whole message, header included: bytes 01 04 give
            // 260.
            length = (size_t(p[1]) << 8) | p[2];
            // A length shorter than the header could never move past the message; a length of 0
            // would loop for ever.
            if (length < kVariableHeaderSize) {
                failProtocol();
                return;
            }
        } else {
            length = kMessageLengths[id];
        }
        // A message that cannot fit behind the held bytes would never complete: held_ 60000 plus
        // length 8000 exceeds 65536, so the hold is released first.
        if (held_ + length > kBufferSize) {
            releaseHold();
            continue;
        }
        // An incomplete message waits for more bytes.
        if (available < length) break;

        if (holding_) {
            if (id == msg::Hold) {
                if (p[1] != 0) {
                    // A further hold request is dropped from the buffer.
                    std::memmove(receive_.get() + start, receive_.get() + start + 2, received_ - start - 2);
                    received_ -= 2;
                } else {
                    // The two-byte message that ends the hold is counted in held_ so releaseHold
                    // consumes it, but it has no entry and is never dispatched.
                    held_ += 2;
                    releaseHold();
                }
                continue;
            }
            // Inside a hold, messages are only recorded; the handlers run when the hold ends.
            heldMessages_.push_back({static_cast<uint32_t>(held_), static_cast<uint32_t>(length)});
            held_ += length;
            continue;
        }

        // 0x33 with a non-zero flag starts holding; it is still dispatched so
        // the last id is recorded and a handler may watch it.
        if (id == msg::Hold && p[1] != 0) holding_ = true;
        dispatchOne(p, length);
        head_ += length;
    }
    // Once everything is consumed, both positions return to 0 so the next read starts at the front
    // without a memmove.
    if (head_ == received_ && held_ == 0) head_ = received_ = 0;
}

}  // namespace ks
