#pragma once
// A small TCP socket wrapper: non-blocking I/O that never raises SIGPIPE,
// connects and reads with a time limit, listening sockets for the local
// server, and a connected pair for tests.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace plat {

enum class IoStatus { Ok, WouldBlock, Closed, Error };

// Why a connection could not be made.
enum class ConnectFailure { None, NoSocket /* no socket could be created */, Refused /* or timed out */ };

struct IoResult {
    IoStatus status = IoStatus::Error;
    size_t bytes = 0;  // bytes moved when status is Ok
};

struct Readiness {
    bool failed = false;  // the poll itself failed
    bool readable = false;
    bool writable = false;
    bool error = false;  // an exceptional condition: an error, or urgent (out-of-band) data
};

// A socket to wait on: ready to read, an exceptional condition, and ready to
// write when `write` is set.
struct IoWait {
    int fd = -1;
    bool write = false;
};

// Waits at most timeoutMs until input can be read from inputFd or wakeFd, or
// the socket is ready (any may be absent: a descriptor below 0, no socket).
// A signal ends the wait early.
void waitForInputOrSocket(int inputFd, std::optional<IoWait> socket, uint32_t timeoutMs, int wakeFd = -1);

class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() { close(); }
    Socket(Socket&& other) noexcept : fd_(other.release()) {}
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int release();
    void close();

    bool setNonBlocking(bool on);
    bool setNoDelay(bool on);

    // One send or receive; never blocks a non-blocking socket and never raises SIGPIPE.
    // A receive of 0 bytes on a stream reports Closed.
    IoResult send(const void* data, size_t size);
    IoResult receive(void* data, size_t size);

    // Blocking-style helpers that give up after timeoutMs in total (they work on
    // blocking and non-blocking sockets alike).
    bool sendAll(const void* data, size_t size, uint32_t timeoutMs);
    bool receiveExact(void* data, size_t size, uint32_t timeoutMs);

    // Readiness with the given wait (0 = just look).
    Readiness poll(bool wantWrite, uint32_t timeoutMs = 0) const;

    // The local port of a bound socket (0 when unknown).
    uint16_t localPort() const;

    // A TCP connection to ip:port (host order) with Nagle off, or an invalid
    // socket when it cannot be made within timeoutMs (failure, when given, says
    // why). The socket is non-blocking.
    static Socket connectTcp(uint32_t ip, uint16_t port, uint32_t timeoutMs, ConnectFailure* failure = nullptr);

    // A non-blocking listening socket on ip:port (port 0 picks a free one).
    static Socket listenTcp(uint32_t ip, uint16_t port, int backlog = 16);
    // The next waiting connection (non-blocking, Nagle off), or an invalid socket.
    Socket accept();

    // Two connected stream sockets (non-blocking), for tests.
    static bool makePair(Socket& a, Socket& b);

private:
    int fd_ = -1;
};

constexpr uint32_t kLoopbackAddress = 0x7F000001u;  // 127.0.0.1

// The first IPv4 address of the local host name, host order; 0 when none.
uint32_t localIPv4Address();

}  // namespace plat
