// Any bytes as the server's messages of the data version exchange: the start,
// child hashes, "done" and the nine record messages must be refused or
// applied cleanly, and the tree must stay the fold of its leaves.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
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

// The check below is the target's own oracle: no coverage for the fuzzer to
// chase, and its reads stay inside one vector; instrumented, its scan of the
// whole tree would cost many times what the messages do.
#if defined(__clang__)
#define KS_ORACLE __attribute__((no_sanitize("coverage", "address", "undefined")))
#else
#define KS_ORACLE __attribute__((no_sanitize("address", "undefined")))
#endif

std::vector<uint32_t> setLeaves;

// Is node the fold of its children? (Raw reads: the attributes keep span's
// members from being inlined here.)
KS_ORACLE bool folded(const int32_t* nodes, size_t count, size_t node) {
    int32_t children[8] = {};
    size_t first = 8 * node + 8;
    for (size_t k = 0; k < 8; ++k) children[k] = first + k < count ? nodes[first + k] : 0;
    return ks::VersionTree::fold(std::span<const int32_t, 8>(children)) == nodes[node];
}

// The input began on a tree of zero leaves, where every inner node is 0 and
// the fold of its children; so a node can only be wrong if it or one of its
// children is not 0 now, and checking those checks the whole tree without
// copying and rebuilding it for every input. Collects the leaves not 0.
KS_ORACLE bool foldedAsRebuilt(const int32_t* nodes, size_t count, std::vector<uint32_t>& leaves) {
    leaves.clear();
    for (size_t n = 0; n < count; ++n) {
        if (nodes[n] == 0) continue;
        if (n < ks::kFirstLeaf && !folded(nodes, count, n)) return false;
        if (n >= ks::kRootCount && !folded(nodes, count, n / 8 - 1)) return false;
        if (n >= ks::kFirstLeaf) leaves.push_back(uint32_t(n));
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    static ks::VersionExchange exchange{ks::VersionExchangeHooks{[](uint32_t, int32_t) {}, [](int) {}, [] {}}};
    static NoWriter writer;
    static ks::CVersionHandlers handlers(exchange, writer);
    using Handler = std::function<void(ks::ByteReader&)>;
    static Handler table[256];
    static bool registered = false;
    if (!registered) {
        exchange.setDirect(true);
        handlers.areaGiven(ks::VersioningArea::clamped(1440, 1560, 96, 96), nullptr);
        handlers.registerHandlers([](uint8_t id, Handler h) { table[id] = std::move(h); });
        registered = true;
    }
    // Every input starts on the tree of zero leaves the area was given with,
    // comparing from the roots.
    exchange.startVersioning();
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
    // setLeaf kept every inner node as a rebuild computes it.
    ks::VersionTree& tree = exchange.tree();
    if (!foldedAsRebuilt(tree.nodes().data(), tree.nodes().size(), setLeaves)) std::abort();
    // Back to zero leaves: setLeaf brings their ancestors back to 0 as well.
    for (uint32_t leaf : setLeaves) tree.setLeaf(leaf, 0);
    return 0;
}
