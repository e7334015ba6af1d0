#pragma once
// The TCP connection to a login or game server: the connection seed, the
// scrambler in both directions, the 64 KB receive and send buffers, cutting
// the received stream into messages by the length table, and the server's
// hold mechanism (message 0x33).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "net/dispatcher.h"
#include "net/message_writer.h"
#include "net/scrambler.h"
#include "platform/socket.h"

namespace ks {

// Diagnostic texts ("connect failed", ...). Never passwords or message bytes.
void netDebug(std::string_view text);
void setNetDebugOutput(std::function<void(std::string_view)> sink);

// Process-wide network state: the local address, the connection seed, the
// quiet flag and the time limits of blocking steps.
class CNetInfo {
public:
    explicit CNetInfo(uint32_t localAddress);
    CNetInfo();  // reads the local address from the host name
    virtual ~CNetInfo() = default;

    uint32_t localAddress() const { return localAddress_; }

    uint32_t seed = 0;          // 0 until the first connect or a relay sets it
    bool quiet = false;         // suppresses connection error reports
    uint32_t connectTimeoutMs = 5000;
    uint32_t ioTimeoutMs = 5000;  // seed send, locator answer

private:
    uint32_t localAddress_;
};

// Owns the socket handle; deleting it closes the socket.
class CSocket {
public:
    virtual ~CSocket() = default;
    bool hasSocket() const { return socket_.valid(); }
    virtual void closeSocket() { socket_.close(); }

protected:
    plat::Socket socket_;
};

class CConnection : public CSocket {
public:
    static constexpr size_t kBufferSize = 65536;

    CConnection(CNetInfo& info, CDispatcher& dispatcher, bool directServer);
    ~CConnection() override;

    // Opens the connection (with the time limit of CNetInfo) and starts it.
    bool connect(uint32_t ip, uint16_t port);
    // Starts the connection on an already connected socket: resets the
    // buffers, and unless in direct-server mode sends the seed and derives the
    // scrambler registers from it. Used by connect and by tests.
    bool attach(plat::Socket socket);

    // Turns scrambling on with registers derived from the seed (attach does
    // this after sending the seed; tests and benchmarks call it directly).
    void startScrambling(uint32_t seed);

    // Once per main-loop pass: receive, send what is queued, dispatch every
    // complete message. Never blocks.
    void poll();

    // Queues a finished message (scrambled as it is queued). Returns false
    // when the message is malformed or does not fit in the send buffer.
    bool sendMessage(const CMessage& message);
    // Queues raw bytes of one or more complete messages.
    bool sendBytes(std::span<const uint8_t> bytes);

    void closeSocket() override;

    // What a poll is waiting for: bytes to read, an exceptional condition, and
    // room to write while messages are queued. None without a socket.
    std::optional<plat::IoWait> ioWait() const;

    // Called when a poll finds no socket (unless quiet), or on an exceptional
    // condition, a receive error or a send error.
    void setErrorHandler(std::function<void()> handler) { onError_ = std::move(handler); }

    uint32_t localAddress() const { return localAddress_; }
    bool scrambling() const { return scrambling_; }
    bool directServer() const { return directServer_; }
    bool holding() const { return holding_; }
    size_t heldLength() const { return held_; }
    size_t heldMessageCount() const { return heldMessages_.size(); }
    size_t receivedCount() const { return received_ - head_; }
    size_t sendCount() const { return sendCount_; }

    // Takes already unscrambled bytes into the receive buffer and cuts them,
    // as if they had just been received (used by tests, the fuzz target and
    // the benchmark). Returns the bytes taken.
    size_t receivePlain(std::span<const uint8_t> bytes);
    // Takes scrambled bytes as if just received (same use).
    size_t receiveScrambled(std::span<const uint8_t> bytes);

private:
    struct HeldMessage {
        uint32_t offset;  // from the front of the unconsumed bytes
        uint32_t length;
    };

    void reset();
    void reportError();
    void failProtocol();
    void readAvailable();
    void flushSend();
    void cutMessages();
    void dispatchOne(const uint8_t* message, size_t length);
    void releaseHold();
    void compact();

    CNetInfo& info_;
    CDispatcher& dispatcher_;
    bool directServer_;
    uint32_t localAddress_;

    std::unique_ptr<uint8_t[]> receive_;
    std::unique_ptr<uint8_t[]> send_;
    size_t head_ = 0;      // start of the unconsumed bytes in the receive buffer
    size_t received_ = 0;  // end of the received bytes
    size_t sendCount_ = 0;

    SendScrambler sendScrambler_;
    ReceiveScrambler receiveScrambler_;
    bool scrambling_ = false;

    bool holding_ = false;
    size_t held_ = 0;
    std::vector<HeldMessage> heldMessages_;

    bool inDispatch_ = false;
    bool stopCutting_ = false;
    std::function<void()> onError_;
};

}  // namespace ks
