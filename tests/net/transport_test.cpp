/*
 * Tests CConnection framing and scrambling. Each test attaches a connection to one end of a socket
 * pair, lets a Peer read the seed and scramble from it, and registers a recording handler for
 * every message id. It then sends bytes from the peer and polls. feed() bypasses the socket and
 * pushes already unscrambled bytes through receivePlain. The cases cover seeding, split and
 * unhandled messages, holding with 0x33 and its size limits, send overflow, malformed framing,
 * closes, urgent data, connect diagnostics, handler read bounds, and a handler that closes the
 * socket.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "net/builders.h"
#include "net/connection.h"
#include "net/message_ids.h"
#include "peer.h"

namespace ks {
namespace {

using test::concat;
using test::makeMessage;
using test::Peer;

constexpr uint32_t kLocal = 0x0A000207;  // 10.0.2.7

// id is the first byte; size and bytes cover the whole message, header included.
struct Received {
    uint8_t id;
    size_t size;
    std::vector<uint8_t> bytes;
};

// A connection on one end of a socket pair, a scrambling peer on the other, and
// a dispatcher that records every message in every slot.
class TransportTest : public ::testing::Test {
protected:
    // Can be called again within one test: it resets info.seed and replaces conn and peer. A
    // direct connection sends no seed, so readSeed is skipped.
    void start(bool direct = false, uint32_t seed = 0) {
        info.seed = seed;
        conn = std::make_unique<CConnection>(info, dispatcher, direct);
        conn->setErrorHandler([this] { ++errors; });
        // Ids 0 to kLastMessageId all get the recorder; tests then clear or override single ids.
        for (int id = 0; id <= kLastMessageId; ++id)
            dispatcher.setHandler(uint8_t(id), [this](ByteReader& r) {
                // r.data()[0] is the id, so the reader spans the whole message and not only its
                // body.
                received.push_back({r.data()[0], r.size(), std::vector<uint8_t>(r.data(), r.data() + r.size())});
            });
        plat::Socket a, b;
        ASSERT_TRUE(plat::Socket::makePair(a, b));
        ASSERT_TRUE(conn->attach(std::move(a)));
        peer = std::make_unique<Peer>(std::move(b));
        if (!direct) sentSeed = peer->readSeed();
    }

    std::vector<uint8_t> ids() const {
        std::vector<uint8_t> out;
        for (const auto& r : received) out.push_back(r.id);
        return out;
    }

    // Feeds bytes straight into the receive buffer (already unscrambled).
    void feed(const std::vector<uint8_t>& bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            size_t n = conn->receivePlain({bytes.data() + at, bytes.size() - at});
            // receivePlain returns how many bytes it took; a return of 0 would make this loop spin
            // for ever.
            ASSERT_GT(n, 0u) << "receive buffer stuck at " << at;
            at += n;
        }
    }

    CNetInfo info{kLocal};
    CDispatcher dispatcher;
    std::unique_ptr<CConnection> conn;
    std::unique_ptr<Peer> peer;
    std::vector<Received> received;
    uint32_t sentSeed = 0;
    int errors = 0;
};

TEST_F(TransportTest, ZeroSeedSendsLocalAddressAndKeepsIt) {
    start(false, 0);
    // With seed 0 the connection sends kLocal as the seed and stores it in info.
    EXPECT_EQ(sentSeed, kLocal);
    EXPECT_EQ(info.seed, kLocal);
    EXPECT_TRUE(conn->scrambling());
}

TEST_F(TransportTest, RelayKeySeedsBothDirections) {
    const uint32_t key = 0xCAFEF00D;
    start(false, key);
    EXPECT_EQ(sentSeed, key);
    // Client to server.
    ASSERT_TRUE(conn->sendMessage(buildAccountLogin("anna", "secret", 7)));
    conn->poll();
    std::vector<uint8_t> got = peer->receiveAll();
    CMessage expect = buildAccountLogin("anna", "secret", 7);
    // The peer's unscrambled bytes must equal the builder's plain bytes, so both ends derived
    // matching registers from the key.
    EXPECT_EQ(got, std::vector<uint8_t>(expect.bytes().begin(), expect.bytes().end()));
    // Server to client.
    std::vector<uint8_t> relay = makeMessage(msg::RelayToGameServer, 11);
    peer->send(relay);
    conn->poll();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bytes, relay);
}

TEST_F(TransportTest, DirectServerStreamIsPlainWithoutSeed) {
    start(true);
    EXPECT_FALSE(conn->scrambling());
    ASSERT_TRUE(conn->sendMessage(buildKeepAlive()));
    conn->poll();
    EXPECT_EQ(peer->receiveAll(), (std::vector<uint8_t>{0x73, 0x00}));  // no seed before it
    peer->send(std::vector<uint8_t>{0x29});
    conn->poll();
    EXPECT_EQ(ids(), std::vector<uint8_t>{0x29});
}

TEST_F(TransportTest, MessageWaitsForItsLastByteWhereverItIsSplit) {
    start();
    std::vector<uint8_t> var = makeMessage(0x0C, 10);  // variable length, not handled by the client
    // Every split point from 1 to 9 bytes: nothing is dispatched until the last byte arrives, and
    // the buffer is empty afterwards.
    for (size_t split = 1; split < var.size(); ++split) {
        received.clear();
        peer->send(std::vector<uint8_t>(var.begin(), var.begin() + split));
        conn->poll();
        EXPECT_TRUE(received.empty()) << "split at " << split;
        peer->send(std::vector<uint8_t>(var.begin() + split, var.end()));
        conn->poll();
        ASSERT_EQ(received.size(), 1u) << "split at " << split;
        EXPECT_EQ(received[0].bytes, var);
        EXPECT_EQ(conn->receivedCount(), 0u);
    }
}

TEST_F(TransportTest, OneByteMessageIsDispatchedAtOnceAndUnhandledOnesAreSkippedWhole) {
    start();
    // Without handlers, 0x0B and 0x0C are skipped using their lengths, and the messages after them
    // still arrive in order.
    dispatcher.clearHandler(0x0B);
    dispatcher.clearHandler(0x0C);
    peer->send(concat({makeMessage(0x0B, 266), makeMessage(0x0C, 40), makeMessage(0x2F, 10),
                       makeMessage(0x44, 713), {0x29}}));
    conn->poll();
    EXPECT_EQ(ids(), (std::vector<uint8_t>{0x2F, 0x44, 0x29}));
    EXPECT_EQ(dispatcher.lastId(), 0x29);
    EXPECT_EQ(conn->receivedCount(), 0u);
}

TEST_F(TransportTest, HoldDefersMessagesUntilReleased) {
    start();
    peer->send(concat({{0x33, 1}, makeMessage(0x1D, 5), makeMessage(0x0C, 9), {0x29}}));
    conn->poll();
    EXPECT_EQ(ids(), std::vector<uint8_t>{0x33});
    EXPECT_TRUE(conn->holding());
    EXPECT_EQ(conn->heldMessageCount(), 3u);
    // The release itself is not passed to the handler; only the held messages follow it, in order.
    peer->send(std::vector<uint8_t>{0x33, 0});
    conn->poll();
    EXPECT_EQ(ids(), (std::vector<uint8_t>{0x33, 0x1D, 0x0C, 0x29}));
    EXPECT_FALSE(conn->holding());
    EXPECT_EQ(conn->receivedCount(), 0u);
    EXPECT_EQ(conn->heldLength(), 0u);
}

TEST_F(TransportTest, HoldRules) {
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        std::vector<uint8_t> expectIds;
        bool holdingAfter;
    };
    // A nonzero byte starts a hold (2 in the last case). A release with nothing held is dispatched
    // like any other message, and a hold request while holding is neither dispatched nor held.
    const std::vector<Case> cases = {
        {"release while not holding has no effect", concat({{0x33, 0}, {0x29}}), {0x33, 0x29}, false},
        {"a second hold request is dropped", concat({{0x33, 1}, {0x29}, {0x33, 1}, {0x31}, {0x33, 0}}),
         {0x33, 0x29, 0x31}, false},
        {"still holding without release", concat({{0x33, 2}, {0x29}, {0x31}}), {0x33}, true},
    };
    for (const Case& c : cases) {
        received.clear();
        start();
        feed(c.stream);
        EXPECT_EQ(ids(), c.expectIds) << c.name;
        EXPECT_EQ(conn->holding(), c.holdingAfter) << c.name;
    }
}

TEST_F(TransportTest, HeldMessagesThatWouldOverflowAreReleased) {
    start();
    std::vector<uint8_t> stream = {0x33, 1};
    for (int i = 0; i < 246; ++i) stream = concat({stream, makeMessage(0x0B, 266)});  // 65,436 bytes held
    // One more 266-byte message would take the held length from 65,436 to 65,702, past 65,535. The
    // hold therefore ends and all 247 messages are dispatched.
    stream = concat({stream, makeMessage(0x0B, 266), {0x29}});
    feed(stream);
    ASSERT_EQ(received.size(), 1u + 247u + 1u);
    EXPECT_FALSE(conn->holding());
    EXPECT_EQ(received.back().id, 0x29);
    EXPECT_EQ(conn->receivedCount(), 0u);
}

TEST_F(TransportTest, HoldThatLeavesNoRoomForTheNextHeaderIsReleased) {
    start();
    std::vector<uint8_t> stream = {0x33, 1};
    for (int i = 0; i < 246; ++i) stream = concat({stream, makeMessage(0x0B, 266)});
    for (int i = 0; i < 99; ++i) stream.push_back(0x29);  // held length now 65,535
    std::vector<uint8_t> var = makeMessage(0x0C, 20);
    stream = concat({stream, var});
    feed(stream);  // without the release the buffer would stay full for ever
    // 65,436 held bytes plus 99 one-byte messages make 65,535, so the variable message's header
    // cannot fit until the hold is released.
    ASSERT_EQ(received.size(), 1u + 246u + 99u + 1u);
    EXPECT_EQ(received.back().bytes, var);
}

TEST_F(TransportTest, OverflowingSendLosesOnlyThatMessage) {
    start();
    CMessage big = buildSpeak(0, 0, 3, std::string(60000, 'a'));
    CMessage tooBig = buildSpeak(0, 0, 3, std::string(6000, 'b'));
    CMessage small = buildKeepAlive();
    EXPECT_TRUE(conn->sendMessage(big));
    // With 60,000 characters still queued there is no room for 6,000 more, so sendMessage returns
    // false and discards only that message.
    EXPECT_FALSE(conn->sendMessage(tooBig));
    EXPECT_TRUE(conn->sendMessage(small));
    std::vector<uint8_t> got;
    // Up to 50 polls, because a large send may leave over several passes.
    for (int i = 0; i < 50 && got.size() < big.size() + small.size(); ++i) {
        conn->poll();
        auto part = peer->receiveAll(20);
        got.insert(got.end(), part.begin(), part.end());
    }
    std::vector<uint8_t> expect(big.bytes().begin(), big.bytes().end());
    expect.insert(expect.end(), small.bytes().begin(), small.bytes().end());
    EXPECT_EQ(got, expect);
}

TEST_F(TransportTest, MalformedFramingClosesTheConnection) {
    const std::vector<std::vector<uint8_t>> streams = {
        {0x9E, 0, 0, 0},           // id past the table
        {0xFF},                    // id past the table
        {0x0C, 0x00, 0x02, 0x00},  // variable length below its header
        {0x0C, 0x00, 0x00},
    };
    for (const auto& s : streams) {
        received.clear();
        start();
        peer->send(concat({{0x29}, s, {0x29}}));
        conn->poll();
        // The 0x29 before the bad frame is dispatched; the one after it is not.
        EXPECT_EQ(ids(), std::vector<uint8_t>{0x29});
        EXPECT_FALSE(conn->hasSocket());
    }
}

TEST_F(TransportTest, ServerCloseEndsTheConnectionAfterWhatArrived) {
    start();
    peer->send(concat({{0x29}, makeMessage(0x1D, 5)}));
    peer->socket().close();
    for (int i = 0; i < 3 && conn->hasSocket(); ++i) conn->poll();  // the close is seen on a later pass
    EXPECT_EQ(ids(), (std::vector<uint8_t>{0x29, 0x1D}));
    EXPECT_FALSE(conn->hasSocket());
    EXPECT_EQ(errors, 0);
    conn->poll();  // the next pass finds no socket and reports it
    EXPECT_EQ(errors, 1);
    // Once info.quiet is set, a poll without a socket no longer calls the error handler.
    info.quiet = true;
    conn->poll();
    EXPECT_EQ(errors, 1);
}

// Urgent data is the exceptional condition of a poll: the connection closes and reports it.
TEST_F(TransportTest, UrgentDataClosesAndReports) {
    plat::Socket listener = plat::Socket::listenTcp(plat::kLoopbackAddress, 0);
    ASSERT_TRUE(listener.valid());
    conn = std::make_unique<CConnection>(info, dispatcher, true);
    conn->setErrorHandler([this] { ++errors; });
    ASSERT_TRUE(conn->connect(plat::kLoopbackAddress, listener.localPort()));
    plat::Socket server;
    // Retries accept for up to 200 ms with 1 ms sleeps, because the connection may not be accepted
    // on the first try.
    for (int i = 0; i < 200 && !server.valid(); ++i) {
        server = listener.accept();
        if (!server.valid()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(server.valid());
    // MSG_OOB sends the byte as TCP urgent data.
    ASSERT_EQ(::send(server.fd(), "!", 1, MSG_OOB), 1);
    for (int i = 0; i < 200 && conn->hasSocket(); ++i) {
        conn->poll();
        if (conn->hasSocket()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(conn->hasSocket());
    EXPECT_EQ(errors, 1);
}

// A port on 127.0.0.1 where nothing listens.
uint16_t closedPort() {
    plat::Socket s = plat::Socket::listenTcp(plat::kLoopbackAddress, 0);
    return s.localPort();  // closed again when s goes
}

// Leaves the process no free descriptor while it lives.
class NoFreeDescriptors {
public:
    // Opening /dev/null yields the lowest free descriptor. Closing it and lowering the soft limit
    // to that number means every descriptor below the limit is in use. For example, if 0 to 5 are
    // open, open returns 6, and a limit of 6 makes any new descriptor fail.
    NoFreeDescriptors() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        rlimit lowered = saved_;
        lowered.rlim_cur = rlim_t(lowestFree);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    // Restores the saved limit so later tests can open descriptors again.
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

TEST_F(TransportTest, ConnectDiagnosticNamesTheStepThatFailed) {
    std::vector<std::string> debug;
    setNetDebugOutput([&](std::string_view t) { debug.emplace_back(t); });
    const struct {
        bool descriptorsLeft;
        const char* diagnostic;
    } cases[] = {{false, "socket creation failed"}, {true, "connect failed"}};
    for (const auto& c : cases) {
        debug.clear();
        // closedPort runs before NoFreeDescriptors because it needs a socket of its own.
        uint16_t port = closedPort();
        CConnection connection(info, dispatcher, false);
        bool connected;
        if (c.descriptorsLeft) {
            connected = connection.connect(plat::kLoopbackAddress, port);
        } else {
            NoFreeDescriptors none;
            connected = connection.connect(plat::kLoopbackAddress, port);
        }
        EXPECT_FALSE(connected);
        // Each failure logs exactly one line, naming the step that failed.
        EXPECT_EQ(debug, std::vector<std::string>{c.diagnostic});
    }
    setNetDebugOutput(nullptr);
}

TEST_F(TransportTest, HandlersReadOnlyWithinTheirMessage) {
    start();
    bool readOk = true;
    uint32_t value = 0;
    dispatcher.setHandler(0x0C, [&](ByteReader& r) {
        r.skip(3);
        // skip(3) passes the header, which leaves only 2 bytes for a 4-byte read, so the reader
        // fails and the read returns 0.
        value = r.u32be();  // the message has only 2 body bytes
        readOk = r.ok();
    });
    feed(concat({{0x0C, 0x00, 0x05, 0xAA, 0xBB}, {0x29}}));
    EXPECT_FALSE(readOk);
    EXPECT_EQ(value, 0u);
    // The override replaced the recorder for 0x0C, so only 0x29 is recorded.
    EXPECT_EQ(ids(), std::vector<uint8_t>{0x29});
}

TEST_F(TransportTest, HandlerClosingTheSocketStopsCutting) {
    start();
    dispatcher.setHandler(0x26, [&](ByteReader&) { conn->closeSocket(); });
    peer->send(concat({makeMessage(0x26, 5), {0x29}}));
    conn->poll();
    EXPECT_FALSE(conn->hasSocket());
    // The 0x26 handler replaced the recorder, and closing the socket stops the 0x29 after it from
    // being dispatched.
    EXPECT_TRUE(received.empty());
}

}  // namespace
}  // namespace ks
