// The version tree, the exchange with a server's tree, and the record
// messages with their refusals.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "data/version_exchange.h"
#include "data/version_records.h"
#include "platform/debug.h"

namespace ks {
namespace {

namespace L = version_leaf;

// firstChild(n) is 8n + 8, as the push cases use (47,582 gives 380,664), and parent inverts it:
// (299,592 − 8) / 8 = 37,448. Without an area there are 380,666 nodes. Each area block adds one
// map leaf and one statics leaf, so 144 blocks add 288, with all map leaves before the statics
// leaves.
TEST(VersionTree, ParentsAndTotals) {
    EXPECT_EQ(VersionTree::parent(8), 0u);
    EXPECT_EQ(VersionTree::parent(15), 0u);
    EXPECT_EQ(VersionTree::parent(299592), 37448u);
    VersionTree t;
    EXPECT_EQ(t.total(), 380666u);
    t.setAreaBlocks(144);
    EXPECT_EQ(t.total(), 380666u + 288u);
    EXPECT_EQ(t.mapLeaf(0), 380666u);
    EXPECT_EQ(t.staticsLeaf(0), 380666u + 144u);
}

// With every leaf zero, rebuild must leave every node below kFirstLeaf at zero too.
TEST(VersionTree, AllZeroLeavesGiveAllZeroInnerNodes) {
    VersionTree t;
    t.setAreaBlocks(10);
    t.rebuild();
    for (uint32_t n = 0; n < kFirstLeaf; ++n) ASSERT_EQ(t.value(n), 0) << n;
}

// Setting only child 0, 1 or 7 of node 37,448 to 1 gives the parent 1, 2 or 128. A child's weight
// doubles with each position toward the first, so the last child enters the fold first.
// Incremental setLeaf and putLeaf followed by rebuild must agree on both the parent and the root.
TEST(VersionTree, FoldTakesTheLastChildFirst) {
    struct Case {
        uint32_t child;
        int32_t parent;
    } cases[] = {{0, 1}, {1, 2}, {7, 128}};
    for (const Case& c : cases) {
        VersionTree t;
        uint32_t first = VersionTree::firstChild(37448);  // the first leaf's parent
        t.setLeaf(first + c.child, 1);
        EXPECT_EQ(t.value(37448), c.parent) << "child " << c.child;
        VersionTree r;
        r.putLeaf(first + c.child, 1);
        r.rebuild();
        EXPECT_EQ(r.value(37448), c.parent) << "rebuilt, child " << c.child;
        EXPECT_EQ(r.value(0), t.value(0));
    }
}

// Mixes leaves from several fixed sections with the area's last leaf, 380,666 + 287, and an
// extreme int32 value. Every inner node after incremental setLeaf is compared with a full rebuild.
// setLeaf refuses inner nodes and indexes at or past total().
TEST(VersionTree, SetLeafKeepsEveryAncestorAsRebuildWould) {
    VersionTree a, b;
    a.setAreaBlocks(144);
    b.setAreaBlocks(144);
    const std::pair<uint32_t, int32_t> leaves[] = {
        {L::kArt + 5, 7}, {L::kRegions + 3, -1}, {L::kMultis + 4095, 0x7FFFFFFF}, {380666 + 287, 42}};
    for (auto [leaf, v] : leaves) {
        EXPECT_TRUE(a.setLeaf(leaf, v));
        b.putLeaf(leaf, v);
    }
    b.rebuild();
    for (uint32_t n = 0; n < kFirstLeaf; ++n) ASSERT_EQ(a.value(n), b.value(n)) << n;
    EXPECT_NE(a.value(0), 0);
    EXPECT_FALSE(a.setLeaf(37448, 1));      // an inner node
    EXPECT_FALSE(a.setLeaf(a.total(), 1));  // past the tree
}

// Shrinking the area drops its leaves but keeps fixed-section leaves; growing it back brings the
// area leaves back as zero, not as their old values.
TEST(VersionTree, ResizingTheAreaKeepsTheFixedSections) {
    VersionTree t;
    t.setAreaBlocks(4);
    t.putLeaf(L::kSkills + 1, 9);
    t.putLeaf(t.mapLeaf(3), 5);
    t.setAreaBlocks(2);
    EXPECT_EQ(t.value(L::kSkills + 1), 9);
    t.setAreaBlocks(4);
    EXPECT_EQ(t.value(t.mapLeaf(3)), 0);
}

// push asks about a node only when it is an existing leaf or has one beneath it. Node 1's
// descendants at leaf depth start at 561,736, past the last leaf, so it is not pushed even though
// it is below total().
TEST(VersionTree, OnlyNodesOverExistingLeavesArePushed) {
    VersionExchange x;
    VersionTree& t = x.tree();  // no area: 380,666 nodes
    struct Case {
        uint32_t node;
        bool pushed;
    } cases[] = {
        {0, true},        {1, false},           // every fixed leaf lies under root 0
        {380665, true},   {380666, false},      // the last leaf; the total itself
        {47582, true},    {47583, false},       // first children 380,664 and 380,672
        {0xFFFFFFFF, false},
    };
    for (const Case& c : cases) EXPECT_EQ(x.push(c.node), c.pushed) << c.node;
    t.setAreaBlocks(8);  // total 380,682: node 47,583's first child is a leaf now
    EXPECT_TRUE(x.push(47583));
}

// Progress is 100 at kFirstLeaf and falls as the leaf nears the total. With 2 × 393,216 area
// leaves the total is 1,167,098: the last leaf gives 1 and the midway leaf gives 50. The final
// case puts both values at the top of the 32-bit range, where the 64-bit arithmetic named by the
// test matters.
TEST(VersionExchange, ProgressFollowsTheLeafIn64Bits) {
    uint32_t total = 380666 + 2 * 393216;
    EXPECT_EQ(VersionExchange::progressPercent(kFirstLeaf, total), 100);
    EXPECT_EQ(VersionExchange::progressPercent(total - 1, total), 1);
    EXPECT_EQ(VersionExchange::progressPercent(kFirstLeaf + (total - kFirstLeaf) / 2, total), 50);
    EXPECT_EQ(VersionExchange::progressPercent(0xFFFFFFFF, 0xFFFFFFFF), 0);
}

// A server answering the client's requests from its own tree, as the local
// server does: equal nodes are done, differing inner nodes get their
// children's hashes, differing leaves their record (here: the stamp).
struct Harness {
    // The tree the simulated server answers from; each test sets its leaves and rebuilds it before
    // running.
    VersionTree server;
    // A server contradicting itself about one node: having given it a hash
    // that differs, it calls it equal (0x45) or sends the client's own child
    // hashes for it (0x3E).
    enum class Lie { None, CallsEqual, EchoesChildren } lie = Lie::None;
    // The node the lie is told about; read only when lie is not None.
    uint32_t lieAbout = 0;
    // Requests the client sent, as (node, the client's hash for it), answered oldest first by run.
    std::vector<std::pair<uint32_t, int32_t>> requests;
    std::vector<int> progress;
    // How often the client's close hook fired; a finished exchange must fire it exactly once.
    int closed = 0;
    // The hooks are, in order, the request sink, the progress sink and the close notice. The
    // lambdas capture this, so a Harness must not be copied or moved once built.
    VersionExchange client{VersionExchangeHooks{
        [this](uint32_t node, int32_t hash) { requests.emplace_back(node, hash); },
        [this](int p) { progress.push_back(p); }, [this] { ++closed; }}};

    Harness(uint32_t areaBlocks = 0) {
        server.setAreaBlocks(areaBlocks);
        client.tree().setAreaBlocks(areaBlocks);
        // Direct mode is what lets the client send requests and accept answers at all; without it
        // the exchange stays inert.
        client.setDirect(true);
    }
    // Answers requests until none is outstanding; returns the answers given.
    size_t run(size_t limit = 10000) {
        size_t answered = 0;
        // limit bounds the loop, so a client that keeps asking cannot hang the test; the returned
        // count lets tests bound how many nodes were visited.
        while (!requests.empty() && answered < limit) {
            auto [node, hash] = requests.front();
            requests.erase(requests.begin());
            ++answered;
            if (lie != Lie::None && node == lieAbout) {
                // The lie is built from the client's own child values, so the client is shown no
                // difference it could follow.
                std::array<int32_t, 8> own{};
                for (uint32_t k = 0; k < 8; ++k) own[k] = client.tree().value(VersionTree::firstChild(node) + k);
                if (lie == Lie::CallsEqual)
                    client.done(node);
                else
                    client.childHashes(VersionTree::firstChild(node), own);
            } else if (server.value(node) == hash) {
                client.done(node);
            } else if (server.isLeaf(node)) {
                client.leafReplaced(node, server.value(node));
            } else {
                // A differing inner node is answered with the server's eight child hashes, keyed
                // by the index of its first child.
                std::array<int32_t, 8> h{};
                for (uint32_t k = 0; k < 8; ++k) h[k] = server.value(VersionTree::firstChild(node) + k);
                client.childHashes(VersionTree::firstChild(node), h);
            }
        }
        return answered;
    }
};

// One matching answer ends the exchange: the client closes once and reports no progress.
TEST(VersionExchange, EqualTreesEndAfterTheRoots) {
    Harness h(144);
    h.server.rebuild();
    h.client.rebuild();
    EXPECT_EQ(h.run(), 1u);  // only root 0 holds leaves
    EXPECT_FALSE(h.client.running());
    EXPECT_EQ(h.closed, 1);
    EXPECT_TRUE(h.progress.empty());
}

// Five leaves differ, in four fixed sections and the area. The walk descends only into children
// whose hashes differ, and progress is reported once for each replaced leaf.
TEST(VersionExchange, DifferingLeavesAreFetchedDepthFirstUntilTheTreesAgree) {
    Harness h(144);
    const std::pair<uint32_t, int32_t> changed[] = {
        {L::kArt + 100, 3}, {L::kTileData + 600, 2}, {L::kHues + 1, 8}, {L::kSkills + 49, 1}, {380666 + 200, 77}};
    for (auto [leaf, v] : changed) h.server.putLeaf(leaf, v);
    h.server.rebuild();
    h.client.rebuild();
    size_t answers = h.run();
    EXPECT_FALSE(h.client.running());
    EXPECT_EQ(h.closed, 1);
    EXPECT_EQ(h.client.tree().value(0), h.server.value(0));
    for (auto [leaf, v] : changed) EXPECT_EQ(h.client.tree().value(leaf), v) << leaf;
    // Each changed leaf was reached and shown in the progress window.
    EXPECT_EQ(h.progress.size(), std::size(changed));
    EXPECT_LT(answers, 120u);  // only differing subtrees were visited
}

// In direct mode, rebuilding is what sends the opening request, for root 0 with the client's hash.
TEST(VersionExchange, AnAnswerWithoutADifferingChildEndsThatNode) {
    Harness h;
    h.client.tree().putLeaf(L::kArt, 1);
    h.client.rebuild();
    ASSERT_EQ(h.requests.size(), 1u);
    EXPECT_EQ(h.requests[0].first, 0u);
    // The server claims root 0 differs but reports the client's own child hashes.
    std::array<int32_t, 8> same{};
    for (uint32_t k = 0; k < 8; ++k) same[k] = h.client.tree().value(8 + k);
    h.requests.clear();
    // 8 is root 0's first child. With all eight hashes matching the client's, no child can be
    // followed, so the exchange closes instead of stalling.
    h.client.childHashes(8, same);
    EXPECT_TRUE(h.requests.empty());
    EXPECT_FALSE(h.client.running());
    EXPECT_EQ(h.closed, 1);
}

// For each lie the client must stop on the path from the root to the lied-about node and close
// once. It must leave the leaf at 0 and log exactly one message containing "versioning ended".
TEST(VersionExchange, AServerContradictingItselfEndsTheExchange) {
    const uint32_t leaf = L::kArt + 100, parent = VersionTree::parent(leaf);
    struct Case {
        const char* what;
        Harness::Lie lie;
        uint32_t node;
    };
    const Case cases[] = {
        {"the differing leaf called equal", Harness::Lie::CallsEqual, leaf},
        {"its parent called equal", Harness::Lie::CallsEqual, parent},
        {"its grandparent called equal", Harness::Lie::CallsEqual, VersionTree::parent(parent)},
        {"its parent answered with the client's own children", Harness::Lie::EchoesChildren, parent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.server.putLeaf(leaf, 3);
        h.server.rebuild();
        h.lie = c.lie;
        h.lieAbout = c.node;
        // Captures debug output from here on, so texts() holds only what this case logged.
        plat::DebugCapture debug;
        h.client.rebuild();
        // Each node is asked about once: the walk down to the lie and no further.
        EXPECT_LE(h.run(), 8u);
        EXPECT_TRUE(h.requests.empty());
        EXPECT_FALSE(h.client.running());
        EXPECT_EQ(h.closed, 1);
        EXPECT_EQ(h.client.tree().value(leaf), 0);
        const std::vector<std::string> texts = debug.texts();
        EXPECT_EQ(texts.size(), 1u);
        EXPECT_NE(texts.empty() ? std::string::npos : texts[0].find("versioning ended"), std::string::npos);
    }
}

// Answers that match no open request are dropped without effect, leaving root 0 as the single
// pending node and the exchange running.
TEST(VersionExchange, StrayAnswersChangeNothing) {
    Harness h;
    h.client.tree().putLeaf(L::kArt, 1);
    h.client.rebuild();
    h.requests.clear();
    std::array<int32_t, 8> other{1, 2, 3, 4, 5, 6, 7, 8};
    h.client.childHashes(16, other);  // about node 1, never asked
    h.client.childHashes(12, other);  // not a first child
    h.client.done(5);                 // not pending
    EXPECT_TRUE(h.requests.empty());
    EXPECT_TRUE(h.client.running());
    EXPECT_EQ(h.client.pending().size(), 1u);
}

// With direct mode off, rebuild, startVersioning and leafReplaced neither send requests nor change
// leaves.
TEST(VersionExchange, OutsideDirectServerModeNothingIsAskedOrChanged) {
    Harness h;
    h.client.setDirect(false);
    h.client.tree().putLeaf(L::kArt, 1);
    h.client.rebuild();
    h.client.startVersioning();
    h.client.leafReplaced(L::kArt, 5);
    EXPECT_TRUE(h.requests.empty());
    EXPECT_FALSE(h.client.running());
    EXPECT_EQ(h.client.tree().value(L::kArt), 1);
}

// ---- record messages ----

struct Write {
    // One letter per writer method: m map, s statics, t tile, a art, d deleted art, n animation, h
    // hue, r region, u multi, k skill.
    char kind;
    uint32_t number;
    int32_t stamp;
    // The size the writer saw: records, bytes or entries, depending on the method; fixed at 196 or
    // 8 where the method takes an array.
    size_t bytes;
};

// Records each write and always reports success, so every refusal counted in these tests comes
// from the handlers' own checks.
class RecordingWriter : public VersionRecordWriter {
public:
    std::vector<Write> writes;
    // Copies of the last statics records and multi bytes, kept so field order and byte order can
    // be checked.
    std::vector<StaticRecord> lastStatics;
    std::vector<uint8_t> lastBytes;
    bool mapBlock(uint32_t b, int32_t s, const std::array<LandCell, 64>&) override { return add('m', b, s, 196); }
    bool staticsBlock(uint32_t b, int32_t s, std::span<const StaticRecord> r) override {
        lastStatics.assign(r.begin(), r.end());
        return add('s', b, s, r.size());
    }
    bool tileBlock(uint32_t b, int32_t s, std::span<const uint8_t> e) override { return add('t', b, s, e.size()); }
    bool art(uint32_t n, int32_t s, std::span<const uint8_t> d, bool remove) override {
        return add(remove ? 'd' : 'a', n, s, d.size());
    }
    bool animBlock(uint32_t b, int32_t s, std::span<const uint8_t, 8 * kAnimDataEntrySize> e) override {
        return add('n', b, s, e.size());
    }
    bool hueBlock(uint32_t b, int32_t s, const std::array<HueEntry, 8>&) override { return add('h', b, s, 8); }
    bool region(uint32_t slot, int32_t s, const RegionRecord& r) override {
        return add('r', slot, s, r.nameView().size());
    }
    bool multi(uint32_t n, int32_t s, std::span<const uint8_t> c) override {
        lastBytes.assign(c.begin(), c.end());
        return add('u', n, s, c.size());
    }
    bool skill(uint32_t n, int32_t s, std::span<const uint8_t> r) override { return add('k', n, s, r.size()); }

private:
    bool add(char k, uint32_t n, int32_t s, size_t b) {
        writes.push_back({k, n, s, b});
        return true;
    }
};

// A message: id, the length word for variable messages, then the body.
std::vector<uint8_t> message(uint8_t id, bool variable, const std::vector<uint8_t>& body) {
    ByteWriter w;
    w.u8(id);
    // The big-endian length counts the whole message: the id byte, these two bytes and the body,
    // so a 12-byte body gives 15.
    if (variable) w.u16be(uint16_t(body.size() + 3));
    w.bytes(body.data(), body.size());
    return w.take();
}

// Chains big-endian writes into one body, so a message reads left to right in the order of its
// fields.
struct Body {
    ByteWriter w;
    Body& u8(uint8_t v) { return w.u8(v), *this; }
    Body& u16(uint16_t v) { return w.u16be(v), *this; }
    Body& u32(uint32_t v) { return w.u32be(v), *this; }
    Body& zeros(size_t n) { return w.zeros(n), *this; }
    Body& text(const char* s, size_t width) { return w.fixedString(s, width), *this; }
    std::vector<uint8_t> take() { return w.take(); }
};

struct RecordCase {
    const char* name;
    std::vector<uint8_t> bytes;
    char kind;  // the write expected, 0 for a refusal
    // The number the writer should see: a world block number for map and statics blocks, otherwise
    // the record's own index.
    uint32_t number = 0;
    // The version-tree leaf whose value should become the stamp.
    uint32_t leaf = 0;
    int32_t stamp = 0;
};

std::vector<RecordCase> wellFormed() {
    std::vector<RecordCase> c;
    // The fixture's area starts at x block 1440 / 8 = 180 and y block 1560 / 8 = 195, and is 12
    // blocks across. Local block 13 is 1 × 12 + 1, so the world number is 181 × 512 + 196. The 192
    // zero bytes are 64 cells of 3 bytes.
    c.push_back({"map block", message(0x40, false, Body().u32(13).zeros(192).u32(70).take()), 'm',
                 (1440 / 8 + 1) * 512 + 1560 / 8 + 1, 380666 + 13, 70});
    // One 7-byte record: graphic, x, y, z, hue. Local block 2 is 2 / 12 = 0 across and 2 % 12 = 2
    // down, giving 180 × 512 + 197. Its leaf follows the 144 map leaves.
    c.push_back({"statics block", message(0x3F, true, Body().u32(2).u32(1).u32(71).u16(0x4001).u8(9).u8(3).u8(5).u16(7).take()),
                 's', 1440 / 8 * 512 + 1560 / 8 + 2, 380666 + 144 + 2, 71});
    c.push_back({"empty statics block", message(0x3F, true, Body().u32(0).u32(0).u32(72).take()), 's',
                 1440 / 8 * 512 + 1560 / 8, 380666 + 144, 72});
    // Tile blocks 0 to 511 carry 32 land entries of 26 bytes, and 512 to 1023 carry 32 static
    // entries of 37 bytes. Both kinds are stamped at L::kTileData plus the block.
    c.push_back({"land tile block", message(0x41, true, Body().u32(511).u32(73).zeros(32 * 26).take()), 't', 511,
                 L::kTileData + 511, 73});
    c.push_back({"static tile block", message(0x41, true, Body().u32(512).u32(74).zeros(32 * 37).take()), 't', 512,
                 L::kTileData + 512, 74});
    // The third word is the data length; 0xFFFFFFFF, read as −1, marks a deletion that carries no
    // data.
    c.push_back({"art", message(0x42, true, Body().u32(65535).u32(75).u32(3).zeros(3).take()), 'a', 65535,
                 L::kArt + 65535, 75});
    c.push_back({"art deleted", message(0x42, true, Body().u32(7).u32(76).u32(0xFFFFFFFF).take()), 'd', 7,
                 L::kArt + 7, 76});
    // 544 bytes fill the writer's fixed span of eight animation entries.
    c.push_back({"animation data", message(0x43, false, Body().u32(2047).u32(77).zeros(544).take()), 'n', 2047,
                 L::kAnimData + 2047, 77});
    // 704 bytes hold the eight hues of one block.
    c.push_back({"hue block", message(0x44, false, Body().u32(374).u32(78).zeros(704).take()), 'h', 374,
                 L::kHues + 374, 78});
    // A 40-byte name, the slot, 12 bytes, the stamp, then 49 more bytes; the writer is shown the
    // name's length.
    c.push_back({"region", message(0x57, false, Body().text("Town", 40).u32(8191).zeros(12).u32(79).zeros(40 + 9).take()),
                 'r', 8191, L::kRegions + 8191, 79});
    // Multi data is a run of 12-byte components; 24 bytes are two of them.
    c.push_back({"multi", message(0x92, true, Body().u32(4095).u32(80).zeros(24).take()), 'u', 4095,
                 L::kMultis + 4095, 80});
    // A one-byte skill index, the stamp, one byte, then a 7-byte name.
    c.push_back({"skill", message(0x94, true, Body().u8(49).u32(81).u8(1).text("Cooking", 7).take()), 'k', 49,
                 L::kSkills + 49, 81});
    return c;
}

std::vector<RecordCase> malformed() {
    std::vector<RecordCase> c;
    auto refused = [&](const char* name, std::vector<uint8_t> bytes) { c.push_back({name, std::move(bytes), 0}); };
    refused("map block outside the area", message(0x40, false, Body().u32(144).zeros(192).u32(1).take()));
    refused("map block cut short", message(0x40, false, Body().u32(1).zeros(100).take()));
    // The count must match the records exactly. These cases test 2 against one 7-byte record, 0
    // against one, and 2^31, whose product with the record size does not fit in 32 bits.
    refused("statics count above the records", message(0x3F, true, Body().u32(1).u32(2).u32(1).zeros(7).take()));
    refused("statics count below the records", message(0x3F, true, Body().u32(1).u32(0).u32(1).zeros(7).take()));
    refused("statics count wrapping", message(0x3F, true, Body().u32(1).u32(0x80000000).u32(1).zeros(7).take()));
    refused("statics block outside the area", message(0x3F, true, Body().u32(0xFFFFFFFF).u32(0).u32(1).take()));
    refused("tile block 1024", message(0x41, true, Body().u32(1024).u32(1).zeros(32 * 37).take()));
    // A block below 512 is a land block, so a body sized for 37-byte static entries is refused.
    refused("land tile block of static size", message(0x41, true, Body().u32(3).u32(1).zeros(32 * 37).take()));
    refused("static tile block short", message(0x41, true, Body().u32(600).u32(1).zeros(32 * 37 - 1).take()));
    refused("art 65536", message(0x42, true, Body().u32(65536).u32(1).u32(0).take()));
    // −1 is the only negative length accepted; 0xFFFFFFFE is −2.
    refused("art length below -1", message(0x42, true, Body().u32(1).u32(1).u32(0xFFFFFFFE).take()));
    refused("art length past the body", message(0x42, true, Body().u32(1).u32(1).u32(10).zeros(9).take()));
    refused("art header cut", message(0x42, true, Body().u32(1).u32(1).take()));
    refused("animation block 2048", message(0x43, false, Body().u32(2048).u32(1).zeros(544).take()));
    refused("hue block 375", message(0x44, false, Body().u32(375).u32(1).zeros(704).take()));
    refused("region slot 8192", message(0x57, false, Body().zeros(40).u32(8192).zeros(12 + 4 + 49).take()));
    refused("multi 4096", message(0x92, true, Body().u32(4096).u32(1).zeros(12).take()));
    // 13 bytes are not a whole number of 12-byte components.
    refused("multi part component", message(0x92, true, Body().u32(1).u32(1).zeros(13).take()));
    refused("skill 50", message(0x94, true, Body().u8(50).u32(1).u8(0).take()));
    // A u16 where the u32 stamp belongs leaves the body short.
    refused("skill cut", message(0x94, true, Body().u8(1).u16(1).take()));
    return c;
}

class VersionRecords : public ::testing::Test {
protected:
    VersionRecords() {
        exchange.setDirect(true);
        // Clamped at 1440, 1560 with a 96 by 96 size, the area is 12 × 12 = 144 blocks.
        handlers.areaGiven(VersioningArea::clamped(1440, 1560, 96, 96), nullptr);
        // Collects each handler by message id, so deliver can dispatch by the first byte.
        handlers.registerHandlers([this](uint8_t id, std::function<void(ByteReader&)> h) { table[id] = std::move(h); });
        requests.clear();  // the new area started an exchange
    }
    void deliver(const std::vector<uint8_t>& bytes) {
        ByteReader r(bytes);
        // The reader is handed the whole message, id included.
        ASSERT_TRUE(table.count(bytes[0])) << int(bytes[0]);
        table[bytes[0]](r);
    }

    std::vector<std::pair<uint32_t, int32_t>> requests;
    VersionExchange exchange{VersionExchangeHooks{
        [this](uint32_t n, int32_t h) { requests.emplace_back(n, h); }, nullptr, nullptr}};
    RecordingWriter writer;
    CVersionHandlers handlers{exchange, writer};
    std::map<uint8_t, std::function<void(ByteReader&)>> table;
};

// Each well-formed message reaches exactly one writer call with the expected kind, number and
// stamp, and the stamp lands on the record's leaf.
TEST_F(VersionRecords, EachRecordIsWrittenAndItsLeafTakesTheStamp) {
    EXPECT_EQ(exchange.tree().areaBlocks(), 144u);
    for (const RecordCase& c : wellFormed()) {
        SCOPED_TRACE(c.name);
        writer.writes.clear();
        deliver(c.bytes);
        ASSERT_EQ(writer.writes.size(), 1u);
        EXPECT_EQ(writer.writes[0].kind, c.kind);
        EXPECT_EQ(writer.writes[0].number, c.number);
        EXPECT_EQ(writer.writes[0].stamp, c.stamp);
        EXPECT_EQ(exchange.tree().value(c.leaf), c.stamp);
    }
    EXPECT_EQ(handlers.refused(), 0u);
}

// Statics fields arrive big-endian; 0xFB is the signed z −5. The multi component's big-endian
// words reach the writer as little-endian bytes, so 0x4567 becomes 67 45.
TEST_F(VersionRecords, RecordFieldsArriveInNetworkOrder) {
    deliver(message(0x3F, true, Body().u32(0).u32(1).u32(1).u16(0x4001).u8(9).u8(3).u8(0xFB).u16(0x0102).take()));
    ASSERT_EQ(writer.lastStatics.size(), 1u);
    const StaticRecord& s = writer.lastStatics[0];
    EXPECT_EQ(s.graphic, 1);  // above 0x3FFF
    EXPECT_EQ(s.x, 1);        // kept inside the block
    EXPECT_EQ(s.y, 3);
    EXPECT_EQ(s.z, -5);
    EXPECT_EQ(s.hue, 0x0102);
    deliver(message(0x92, true, Body().u32(3).u32(1).u16(0x4567).u16(0xFFFF).u16(2).u16(3).u32(1).take()));
    EXPECT_EQ(writer.lastBytes, (std::vector<uint8_t>{0x67, 0x45, 0xFF, 0xFF, 2, 0, 3, 0, 1, 0, 0, 0}));
}

// Rebuilding first gives a root to compare. Each refusal raises refused() by one, writes nothing
// and leaves the root unchanged.
TEST_F(VersionRecords, MalformedRecordsAreRefusedAndChangeNothing) {
    exchange.tree().rebuild();
    int32_t root = exchange.tree().value(0);
    size_t n = 0;
    for (const RecordCase& c : malformed()) {
        SCOPED_TRACE(c.name);
        deliver(c.bytes);
        EXPECT_TRUE(writer.writes.empty());
        EXPECT_EQ(handlers.refused(), ++n);
    }
    EXPECT_EQ(exchange.tree().value(0), root);
}

// Outside direct mode every message is consumed and dropped without being counted as refused; 0x5C
// and 0x45 send no requests either.
TEST_F(VersionRecords, OutsideDirectServerModeEveryMessageIsReadAndIgnored) {
    exchange.setDirect(false);
    for (const RecordCase& c : wellFormed()) deliver(c.bytes);
    deliver({0x5C, 0});
    deliver(message(0x45, false, Body().u32(0).take()));
    EXPECT_TRUE(writer.writes.empty());
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(handlers.refused(), 0u);
}

// 0x5C starts versioning with a request for root 0. 0x45 names a node as done, and done on root 0
// ends the exchange.
TEST_F(VersionRecords, StartAndDoneDriveTheRequests) {
    deliver({0x5C, 0});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first, 0u);
    deliver(message(0x45, false, Body().u32(0).take()));
    EXPECT_FALSE(exchange.running());
    deliver(message(0x45, false, Body().u32(0xFFFFFFFF).take()));  // outside the tree: nothing
    EXPECT_EQ(requests.size(), 1u);
}

}  // namespace
}  // namespace ks
