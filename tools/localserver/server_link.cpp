/*
 * Holds one client connection. readAvailable drains the nonblocking socket. Unless the link is
 * plain, it first collects a 4-byte big-endian seed that keys both scramblers, then descrambles
 * the rest into in_. nextMessage cuts whole messages from in_ using each id's fixed length or a
 * carried 2-byte length. send scrambles and queues outgoing bytes in out_ up to kMaxQueued, and
 * flush writes out_ as far as the socket accepts it.
 */
#include "server_link.h"

#include "net/message_table.h"

namespace ks::server {

ServerLink::ServerLink(plat::Socket socket, bool plain) : socket_(std::move(socket)), plain_(plain) {}

bool ServerLink::readAvailable() {
    uint8_t buf[8192];
    for (;;) {
        plat::IoResult r = socket_.receive(buf, sizeof buf);
        if (r.status == plat::IoStatus::WouldBlock) return true;
        if (r.status != plat::IoStatus::Ok) return false;
        size_t at = 0;
        // The seed may arrive split across reads, so seedBytes_ accumulates it. Once seed_ is set,
        // waitingForSeed turns false and the rest of this read is treated as data. For example,
        // bytes 00 00 01 02 give the seed 258.
        while (waitingForSeed() && at < r.bytes) {
            seedBytes_.push_back(buf[at++]);
            if (seedBytes_.size() == 4) {
                uint32_t s = uint32_t(seedBytes_[0]) << 24 | uint32_t(seedBytes_[1]) << 16 |
                             uint32_t(seedBytes_[2]) << 8 | seedBytes_[3];
                seed_ = s;
                fromClient_ = SendScrambler(s);
                toClient_ = ReceiveScrambler(s);
            }
        }
        if (at < r.bytes) {
            size_t n = r.bytes - at;
            if (!plain_) fromClient_.apply(buf + at, n);
            in_.insert(in_.end(), buf + at, buf + at + n);
        }
        // A read shorter than the buffer means the socket is drained for now; a full buffer may
        // mean more is waiting, so the loop reads again.
        if (r.bytes < sizeof buf) return true;
    }
}

bool ServerLink::nextMessage(std::vector<uint8_t>& out) {
    // inHead_ marks the first unconsumed byte; consumed bytes stay in in_ until the compaction
    // below.
    size_t available = in_.size() - inHead_;
    if (available == 0 || protocolError_) return false;
    const uint8_t* p = in_.data() + inHead_;
    uint8_t id = p[0];
    if (!isKnownMessageId(id)) {
        protocolError_ = true;
        return false;
    }
    size_t length = fixedLength(id);
    if (isVariableLength(id)) {
        if (available < kVariableHeaderSize) return false;
        // A variable-length message carries its total length, header included, big-endian in bytes
        // 1 and 2; for example, 01 10 gives 272. A length below the header size would cut nothing,
        // so it is a protocol error.
        length = size_t(p[1]) << 8 | p[2];
        if (length < kVariableHeaderSize) {
            protocolError_ = true;
            return false;
        }
    }
    // An incomplete message is left in place until more bytes arrive.
    if (available < length) return false;
    out.assign(p, p + length);
    inHead_ += length;
    // The buffer is reset when fully consumed; otherwise its front is erased only after more than
    // 65536 bytes are consumed, not after every message.
    if (inHead_ == in_.size()) {
        in_.clear();
        inHead_ = 0;
    } else if (inHead_ > 65536) {
        in_.erase(in_.begin(), in_.begin() + inHead_);
        inHead_ = 0;
    }
    return true;
}

void ServerLink::send(std::span<const uint8_t> bytes) {
    if (!open()) return;
    // Written as a subtraction so the sum cannot overflow; this check keeps out_.size() at or
    // below kMaxQueued, so the subtraction cannot wrap.
    if (bytes.size() > kMaxQueued - out_.size()) {
        out_.clear();
        close();
        return;
    }
    size_t at = out_.size();
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    // Only the newly appended bytes are scrambled; earlier queued bytes already were.
    if (!plain_) toClient_.apply(out_.data() + at, bytes.size());
}

bool ServerLink::flush() {
    while (!out_.empty()) {
        plat::IoResult r = socket_.send(out_.data(), out_.size());
        if (r.status == plat::IoStatus::WouldBlock) return true;
        if (r.status != plat::IoStatus::Ok) return false;
        // After a partial send, only the sent prefix is dropped and the rest is retried.
        out_.erase(out_.begin(), out_.begin() + r.bytes);
    }
    return true;
}

}  // namespace ks::server
