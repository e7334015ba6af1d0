// Any bytes as the server's messages of the data version exchange: the start,
// child hashes, "done" and the nine record messages must be refused or
// applied cleanly, and the tree must stay the fold of its leaves.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/version_records.h"

namespace {

class NoWriter : public ks::VersionRecordWriter {
public:
    bool mapBlock(uint32_t, int32_t, const std::array<ks::LandCell, 64>&) override { return true; }
    bool staticsBlock(uint32_t, int32_t, std::span<const ks::StaticRecord>) override { return true; }
    bool tileBlock(uint32_t, int32_t, std::span<const uint8_t>) override { return true; }
    bool art(uint32_t, int32_t, std::span<const uint8_t>, bool) override { return true; }
    bool animBlock(uint32_t, int32_t, std::span<const uint8_t, 8 * ks::kAnimDataEntrySize>) override { return true; }
    bool hueBlock(uint32_t, int32_t, const std::array<ks::HueEntry, 8>&) override { return true; }
    bool region(uint32_t, int32_t, const ks::RegionRecord&) override { return true; }
    bool multi(uint32_t, int32_t, std::span<const uint8_t>) override { return true; }
    bool skill(uint32_t, int32_t, std::span<const uint8_t>) override { return true; }
};

constexpr uint8_t kIds[] = {0x5C, 0x3E, 0x45, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x92, 0x94};
bool variable(uint8_t id) { return id == 0x3F || id == 0x41 || id == 0x42 || id == 0x92 || id == 0x94; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    static ks::VersionExchange exchange{ks::VersionExchangeHooks{[](uint32_t, int32_t) {}, [](int) {}, [] {}}};
    static NoWriter writer;
    static ks::CVersionHandlers handlers(exchange, writer);
    exchange.setDirect(true);
    handlers.areaGiven(ks::VersioningArea::clamped(1440, 1560, 96, 96), nullptr);
    using Handler = std::function<void(ks::ByteReader&)>;
    static Handler table[256];
    static bool registered = false;
    if (!registered) {
        handlers.registerHandlers([](uint8_t id, Handler h) { table[id] = std::move(h); });
        registered = true;
    }
    // Each chunk: a selector byte, a 16-bit length, then that many bytes of body.
    size_t at = 0;
    while (at + 3 <= size) {
        uint8_t id = kIds[data[at] % std::size(kIds)];
        size_t n = std::min<size_t>(size_t(data[at + 1]) << 8 | data[at + 2], size - at - 3);
        at += 3;
        std::vector<uint8_t> m{id};
        if (variable(id)) {
            m.push_back(uint8_t((n + 3) >> 8));
            m.push_back(uint8_t(n + 3));
        }
        m.insert(m.end(), data + at, data + at + n);
        at += n;
        ks::ByteReader r(m.data(), m.size());
        table[id](r);
    }
    // setLeaf kept every ancestor as a rebuild computes it.
    ks::VersionTree copy = exchange.tree();
    copy.rebuild();
    if (copy.value(0) != exchange.tree().value(0)) std::abort();
    return 0;
}
