// Received bytes through unscramble + cut + dispatch of a mix of world
// messages, beside a memcpy of the same bytes; outgoing messages through the
// builders and the scrambler.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "net/builders.h"
#include "net/connection.h"
#include "net/message_ids.h"

namespace {

// The same seed starts the test stream's scrambler, the connection's unscrambling and the send
// scrambler. The connection can only decode the stream because both sides begin from the same
// seed.
constexpr uint32_t kSeed = 0x7F000101;

void putFixed(std::vector<uint8_t>& out, uint8_t id, std::mt19937& rng) {
    // fixedLength counts the id byte, so the loop adds n - 1 random bytes after it.
    size_t n = ks::fixedLength(id);
    out.push_back(id);
    for (size_t i = 1; i < n; ++i) out.push_back(uint8_t(rng()));
}

void putVariable(std::vector<uint8_t>& out, uint8_t id, size_t length, std::mt19937& rng) {
    out.push_back(id);
    // The big-endian 16-bit length covers the 3-byte header. For example, length 100 writes 0x00
    // 0x64 followed by 97 random bytes.
    out.push_back(uint8_t(length >> 8));
    out.push_back(uint8_t(length));
    for (size_t i = 3; i < length; ++i) out.push_back(uint8_t(rng()));
}

// About 1 MB of what a busy town sends: movement, updates, speech, equipment,
// container contents, sounds and walk acknowledgements.
std::vector<uint8_t> messageMix() {
    std::mt19937 rng(7);
    std::vector<uint8_t> out;
    // The loop ends after the first message that passes 1 MiB, so the stream can run slightly
    // longer than 1 << 20 bytes.
    while (out.size() < (1u << 20)) {
        // Out of ten draws, three give movement, two give object updates, and each other kind gets
        // one.
        switch (rng() % 10) {
        case 0: case 1: case 2: putFixed(out, ks::msg::MobileMoved, rng); break;
        case 3: case 4: putFixed(out, ks::msg::ObjectUpdate, rng); break;
        case 5: putVariable(out, ks::msg::SpeechMessage, 48 + rng() % 60, rng); break;
        case 6: putFixed(out, ks::msg::EquipItem, rng); break;
        // The length is 5 plus 19 for each of 1 to 12 entries, which gives 24 to 233 bytes.
        case 7: putVariable(out, ks::msg::ContainerContents, 5 + 19 * (1 + rng() % 12), rng); break;
        case 8: putFixed(out, ks::msg::PlaySound, rng); break;
        default: putFixed(out, ks::msg::WalkAcknowledged, rng); break;
        }
    }
    return out;
}

void BM_ReceiveMix(benchmark::State& state) {
    std::vector<uint8_t> stream = messageMix();
    ks::ReceiveScrambler scramble(kSeed);
    // The stream is scrambled once, outside the timed loop. startScrambling(kSeed) restarts the
    // connection's state on each iteration, so the same bytes decode again.
    scramble.apply(stream.data(), stream.size());  // as the server would send it

    ks::CNetInfo info(1);
    ks::CDispatcher dispatcher;
    uint64_t sum = 0, messages = 0;
    // Every id from 0 to kLastMessageId gets the same handler. It skips to the body offset for its
    // id and reads one big-endian u32.
    for (int id = 0; id <= ks::kLastMessageId; ++id)
        dispatcher.setHandler(uint8_t(id), [&](ks::ByteReader& r) {
            r.skip(ks::bodyOffset(r.data()[0]));
            sum += r.u32be();  // a handler reads at least its serial
            ++messages;
        });
    ks::CConnection conn(info, dispatcher, false);
    // Chunk boundaries fall inside messages, so those messages are split across receiveScrambled
    // calls. The last chunk is shorter than the others.
    const size_t chunk = 16 * 1024;  // about what one poll receives
    for (auto _ : state) {
        conn.startScrambling(kSeed);
        for (size_t at = 0; at < stream.size(); at += chunk)
            conn.receiveScrambled({stream.data() + at, std::min(chunk, stream.size() - at)});
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
    // messages accumulates over all iterations, and kIsRate divides it by the elapsed time.
    state.counters["messages/s"] =
        benchmark::Counter(double(messages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceiveMix);

void BM_MemcpyFloor(benchmark::State& state) {
    std::vector<uint8_t> stream = messageMix();
    // Each copy overwrites only the first 16 KB of this 64 KB buffer.
    std::vector<uint8_t> buffer(65536);
    const size_t chunk = 16 * 1024;
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size(); at += chunk) {
            std::memcpy(buffer.data(), stream.data() + at, std::min(chunk, stream.size() - at));
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}
BENCHMARK(BM_MemcpyFloor);

void BM_BuildAndScramble(benchmark::State& state) {
    ks::SendScrambler scramble(kSeed);
    std::vector<uint8_t> out(256);
    // seq is a uint8_t, so it wraps from 255 to 0.
    uint8_t seq = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        ks::CMessage walk = ks::buildWalkRequest(2, seq++);
        ks::CMessage use = ks::buildUseObject(0x40001234);
        ks::CMessage speak = ks::buildSpeak(0, 0x3B2, 3, "Hail and well met, traveller!");
        for (const ks::CMessage* m : {&walk, &use, &speak}) {
            // Each message is copied into out before scrambling, because apply works in place.
            // Every message must fit in out's 256 bytes.
            std::memcpy(out.data(), m->bytes().data(), m->size());
            scramble.apply(out.data(), m->size());
            bytes += m->size();
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 3);
    // bytes holds the total across all iterations, not a per-iteration count.
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_BuildAndScramble);

}  // namespace
