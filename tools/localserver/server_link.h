#pragma once
// The server's end of one client connection: the seed, the scrambler (the
// client's directions reversed), and cutting the client's stream into
// messages by the same length table the client uses.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/scrambler.h"
#include "platform/socket.h"

namespace ks::server {

class ServerLink {
public:
    // plain: the client is in direct-server mode (no seed, no scrambling).
    ServerLink(plat::Socket socket, bool plain);

    plat::Socket& socket() { return socket_; }
    bool open() const { return socket_.valid(); }
    void close() { socket_.close(); }

    // Reads what has arrived. False when the client closed or the read failed.
    bool readAvailable();
    // The seed, once its 4 bytes have arrived (always empty in plain mode).
    std::optional<uint32_t> seed() const { return seed_; }
    bool waitingForSeed() const { return !plain_ && !seed_; }

    // Cuts the next complete message. Returns false when none is complete;
    // sets protocolError() when the stream cannot be cut.
    bool nextMessage(std::vector<uint8_t>& out);
    bool protocolError() const { return protocolError_; }

    // At most this many bytes wait for a client to read them.
    static constexpr size_t kMaxQueued = 65536;

    // Queues bytes of complete messages (scrambled when the link scrambles).
    // A client that lets more than kMaxQueued bytes pile up has stopped
    // reading: the link closes.
    void send(std::span<const uint8_t> bytes);
    bool wantsWrite() const { return !out_.empty(); }
    // Sends what the socket takes. False on a send error.
    bool flush();

private:
    plat::Socket socket_;
    bool plain_;
    std::optional<uint32_t> seed_;
    std::vector<uint8_t> seedBytes_;
    SendScrambler fromClient_;
    ReceiveScrambler toClient_;
    std::vector<uint8_t> in_;
    size_t inHead_ = 0;
    std::vector<uint8_t> out_;
    bool protocolError_ = false;
};

}  // namespace ks::server
