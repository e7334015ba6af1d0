#pragma once
// The server's end of a socket pair for transport tests: it scrambles what it
// sends and unscrambles what it receives with the registers derived from the
// seed, the way a server does.

#include <cstdint>
#include <vector>

#include "net/message_writer.h"
#include "net/scrambler.h"
#include "platform/socket.h"

namespace ks::test {

class Peer {
public:
    explicit Peer(plat::Socket s) : socket_(std::move(s)) {}

    // Reads the 4 seed bytes and starts scrambling from them.
    uint32_t readSeed() {
        uint8_t b[4] = {};
        socket_.receiveExact(b, 4, 2000);
        uint32_t seed = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        startScrambling(seed);
        return seed;
    }
    void startScrambling(uint32_t seed) {
        scrambled_ = true;
        out_ = ReceiveScrambler(seed);
        in_ = SendScrambler(seed);
    }

    void send(std::vector<uint8_t> bytes) {
        if (scrambled_) out_.apply(bytes.data(), bytes.size());
        socket_.sendAll(bytes.data(), bytes.size(), 2000);
    }
    void send(const CMessage& m) { send(std::vector<uint8_t>(m.bytes().begin(), m.bytes().end())); }

    // Everything that has arrived (waits briefly for the first bytes).
    std::vector<uint8_t> receiveAll(uint32_t waitMs = 200) {
        std::vector<uint8_t> out;
        socket_.poll(false, waitMs);
        uint8_t buf[4096];
        for (;;) {
            plat::IoResult r = socket_.receive(buf, sizeof buf);
            if (r.status != plat::IoStatus::Ok || r.bytes == 0) break;
            if (scrambled_) in_.apply(buf, r.bytes);
            out.insert(out.end(), buf, buf + r.bytes);
        }
        return out;
    }

    plat::Socket& socket() { return socket_; }

private:
    plat::Socket socket_;
    bool scrambled_ = false;
    ReceiveScrambler out_;
    SendScrambler in_;
};

// A message of the given id and total length, filled with a recognisable pattern.
inline std::vector<uint8_t> makeMessage(uint8_t id, size_t length) {
    std::vector<uint8_t> m(length, 0);
    m[0] = id;
    if (isVariableLength(id)) {
        m[1] = uint8_t(length >> 8);
        m[2] = uint8_t(length);
    }
    for (size_t i = bodyOffset(id); i < length; ++i) m[i] = uint8_t(i * 7 + id);
    return m;
}

inline std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace ks::test
