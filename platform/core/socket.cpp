/*
 * Wraps a POSIX socket descriptor in a movable owner and gives it IPv4 TCP operations. send and
 * receive make one attempt each and report WouldBlock instead of waiting. sendAll and receiveExact
 * loop over them and sleep in poll through waitFor until the descriptor is ready or one deadline,
 * fixed at the start, passes. connectTcp, listenTcp, accept and makePair all return non-blocking,
 * close-on-exec descriptors, so every wait happens in poll. Addresses are passed and returned as
 * host-order 32-bit values.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Milliseconds left until the deadline, never negative.
int msLeft(SteadyClock::time_point deadline) {
    // poll takes whole milliseconds as an int. A deadline already passed gives 0, which makes poll
    // only check readiness.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Returns true when poll reports the wanted events, an error or a hangup, so the caller's next
// send or receive surfaces any failure. Returns false on timeout or on any poll failure other than
// EINTR. After EINTR the wait restarts with only the time left, so the total never passes the
// deadline.
bool waitFor(int fd, short events, SteadyClock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, msLeft(deadline));
        if (r > 0) return (p.revents & (events | POLLERR | POLLHUP)) != 0;
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

// Converts the host-order address and port into the network byte order that sockaddr_in expects.
sockaddr_in makeAddress(uint32_t ip, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return a;
}

}  // namespace

// Closes any descriptor already held before taking over the other's. release leaves the other
// socket holding -1, so it closes nothing later.
Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

// Gives up ownership without closing. The caller now owns the returned descriptor, which is -1 if
// none was held.
int Socket::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void Socket::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Reads the current status flags and changes only O_NONBLOCK, so every other flag is kept.
bool Socket::setNonBlocking(bool on) {
    if (fd_ < 0) return false;
    int flags = fcntl(fd_, F_GETFL, 0);
    if (flags < 0) return false;
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return fcntl(fd_, F_SETFL, flags) == 0;
}

bool Socket::setNoDelay(bool on) {
    int v = on ? 1 : 0;
    return fd_ >= 0 && setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &v, sizeof v) == 0;
}

// MSG_NOSIGNAL stops a write to a closed peer from raising SIGPIPE; that case comes back as Error
// instead. A short count is still Ok, and the caller must send the rest.
IoResult Socket::send(const void* data, size_t size) {
    if (fd_ < 0) return {IoStatus::Error, 0};
    for (;;) {
        ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (n >= 0) return {IoStatus::Ok, static_cast<size_t>(n)};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {IoStatus::WouldBlock, 0};
        return {IoStatus::Error, 0};
    }
}

IoResult Socket::receive(void* data, size_t size) {
    if (fd_ < 0) return {IoStatus::Error, 0};
    for (;;) {
        ssize_t n = ::recv(fd_, data, size, 0);
        if (n > 0) return {IoStatus::Ok, static_cast<size_t>(n)};
        // A zero-length read also returns 0, so with size 0 a result of 0 means nothing and counts
        // as Ok. Otherwise 0 means the peer has shut down its side.
        if (n == 0) return {size == 0 ? IoStatus::Ok : IoStatus::Closed, 0};
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {IoStatus::WouldBlock, 0};
        return {IoStatus::Error, 0};
    }
}

// The timeout covers the whole transfer, not each wait. For example, with 1000 ms and a slow peer,
// the call fails once a second has passed in total. Any status other than Ok or WouldBlock ends
// the call at once. On failure, some bytes may already have been sent.
bool Socket::sendAll(const void* data, size_t size, uint32_t timeoutMs) {
    auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        IoResult r = send(p, size);
        if (r.status == IoStatus::Ok) {
            p += r.bytes;
            size -= r.bytes;
        } else if (r.status != IoStatus::WouldBlock || !waitFor(fd_, POLLOUT, deadline)) {
            return false;
        }
    }
    return true;
}

// Uses the same loop as sendAll, but for reading. If the peer closes before size bytes arrive, the
// call fails and the buffer holds a partial read.
bool Socket::receiveExact(void* data, size_t size, uint32_t timeoutMs) {
    auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    uint8_t* p = static_cast<uint8_t*>(data);
    while (size > 0) {
        IoResult r = receive(p, size);
        if (r.status == IoStatus::Ok) {
            p += r.bytes;
            size -= r.bytes;
        } else if (r.status != IoStatus::WouldBlock || !waitFor(fd_, POLLIN, deadline)) {
            return false;
        }
    }
    return true;
}

// Makes one poll with no deadline tracking, so an EINTR restarts it with the full timeout. A
// hangup counts as readable, so the caller goes on to read the end of the stream. Urgent data
// (POLLPRI) is requested but reported as error.
Readiness Socket::poll(bool wantWrite, uint32_t timeoutMs) const {
    Readiness out;
    if (fd_ < 0) {
        out.failed = true;
        return out;
    }
    pollfd p{fd_, static_cast<short>(POLLIN | POLLPRI | (wantWrite ? POLLOUT : 0)), 0};
    int r;
    do {
        r = ::poll(&p, 1, static_cast<int>(timeoutMs));
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        out.failed = true;
        return out;
    }
    out.readable = (p.revents & (POLLIN | POLLHUP)) != 0;
    out.writable = (p.revents & POLLOUT) != 0;
    out.error = (p.revents & (POLLERR | POLLNVAL | POLLPRI)) != 0;
    return out;
}

// Blocks until keyboard input, the socket or the wake descriptor is ready, or until the timeout
// ends. Nothing is returned, so the caller must check each source afterwards.
void waitForInputOrSocket(int inputFd, std::optional<IoWait> socket, uint32_t timeoutMs, int wakeFd) {
    // poll() skips entries whose descriptor is negative.
    pollfd p[3] = {{inputFd, POLLIN, 0}, {-1, 0, 0}, {wakeFd, POLLIN, 0}};
    if (socket && socket->fd >= 0) p[1] = {socket->fd, short(POLLIN | POLLPRI | (socket->write ? POLLOUT : 0)), 0};
    // One wait: an interrupting signal returns to the caller, which looks at its input again.
    ::poll(p, 3, static_cast<int>(timeoutMs));
}

// Returns 0 when there is no descriptor, when getsockname fails, or when the socket is not IPv4.
uint16_t Socket::localPort() const {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (fd_ < 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return a.sin_family == AF_INET ? ntohs(a.sin_port) : 0;
}

// The connect starts non-blocking so that the timeout can be enforced. EINPROGRESS is the normal
// result, and the real outcome is read from SO_ERROR once the socket turns writable. Every failure
// after the socket exists, timeout included, is reported as Refused. The local s closes its
// descriptor when fail returns an empty Socket.
Socket Socket::connectTcp(uint32_t ip, uint16_t port, uint32_t timeoutMs, ConnectFailure* failure) {
    auto fail = [failure](ConnectFailure why) {
        if (failure) *failure = why;
        return Socket();
    };
    if (failure) *failure = ConnectFailure::None;
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.valid() || !s.setNonBlocking(true)) return fail(ConnectFailure::NoSocket);
    // Turns off Nagle's algorithm; a failure here is ignored.
    s.setNoDelay(true);
    sockaddr_in a = makeAddress(ip, port);
    if (::connect(s.fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
    if (errno != EINPROGRESS) return fail(ConnectFailure::Refused);
    auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    if (!waitFor(s.fd_, POLLOUT, deadline)) return fail(ConnectFailure::Refused);
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(s.fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return fail(ConnectFailure::Refused);
    return s;
}

Socket Socket::listenTcp(uint32_t ip, uint16_t port, int backlog) {
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.valid()) return Socket();
    int one = 1;
    // Lets the port be bound again while old connections linger; the result is not checked.
    setsockopt(s.fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = makeAddress(ip, port);
    if (::bind(s.fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return Socket();
    if (::listen(s.fd_, backlog) != 0) return Socket();
    // Making the listener non-blocking means accept returns at once when no connection is queued.
    if (!s.setNonBlocking(true)) return Socket();
    return s;
}

// Returns an invalid Socket when no connection is pending or on an error; only EINTR is retried.
Socket Socket::accept() {
    if (fd_ < 0) return Socket();
    int fd;
    do {
        fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    Socket s(fd);
    if (s.valid()) s.setNoDelay(true);
    return s;
}

// Creates a connected local pair. a and b are assigned only when socketpair succeeds, so on
// failure they keep what they held.
bool Socket::makePair(Socket& a, Socket& b) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) return false;
    a = Socket(fds[0]);
    b = Socket(fds[1]);
    return true;
}

// Resolves the machine's own host name and takes the first IPv4 result in host byte order. Returns
// 0 if either step fails. One byte of the buffer is kept back so the name stays terminated even
// when gethostname truncates it.
uint32_t localIPv4Address() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return 0;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0 || !list) return 0;
    uint32_t ip = 0;
    for (addrinfo* p = list; p; p = p->ai_next) {
        if (p->ai_family == AF_INET && p->ai_addr) {
            ip = ntohl(reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr.s_addr);
            break;
        }
    }
    freeaddrinfo(list);
    return ip;
}

}  // namespace plat
