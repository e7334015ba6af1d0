#pragma once
// The hash tree over every versioned record's stamp, and the list of nodes
// still to compare with the server's tree.
//
// Nodes 0 to 7 are the roots; the children of node p are 8p + 8 to 8p + 15.
// Nodes below kFirstLeaf are inner nodes, the rest are leaves in sections
// (art, tile data, animation data, hues, regions, skills, multis, then the
// map and statics blocks of the area the server serves). An inner node is
// the fold of its eight children, from the last to the first: h = rotl(h, 1)
// ^ child.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace ks {

namespace version_leaf {
constexpr uint32_t kArt = 299592;       // 65,536 art records
constexpr uint32_t kTileData = 365128;  // 1024 blocks: land 0..511, static 512..1023
constexpr uint32_t kAnimData = 366152;  // 2048 blocks
constexpr uint32_t kHues = 368200;      // 128 leaves; later hue blocks share the first region leaves
constexpr uint32_t kRegions = 368328;   // 8192 records
constexpr uint32_t kSkills = 376520;    // 50 records
constexpr uint32_t kMultis = 376570;    // 4096 records
constexpr uint32_t kArea = 380666;      // map blocks of the area, then its statics blocks
}  // namespace version_leaf

constexpr uint32_t kFirstLeaf = version_leaf::kArt;
constexpr uint32_t kFixedNodeCount = version_leaf::kArea;
constexpr uint32_t kRootCount = 8;

class VersionTree {
public:
    VersionTree() { setAreaBlocks(0); }

    static constexpr uint32_t parent(uint32_t node) { return (node >> 3) - 1; }
    static constexpr uint32_t firstChild(uint32_t node) { return 8 * node + 8; }
    // The hash of eight children (first to last).
    static int32_t fold(std::span<const int32_t, 8> children);

    // Resizes the area sections to `count` blocks each, keeping the fixed
    // sections; the new area leaves are 0.
    void setAreaBlocks(uint32_t count);
    uint32_t areaBlocks() const { return areaBlocks_; }
    uint32_t total() const { return uint32_t(nodes_.size()); }
    uint32_t mapLeaf(uint32_t areaBlock) const { return version_leaf::kArea + areaBlock; }
    uint32_t staticsLeaf(uint32_t areaBlock) const { return version_leaf::kArea + areaBlocks_ + areaBlock; }

    bool isLeaf(uint32_t node) const { return node >= kFirstLeaf && node < total(); }
    // Node value; 0 outside the tree.
    int32_t value(uint32_t node) const { return node < total() ? nodes_[node] : 0; }
    // Every node's value, by node number.
    std::span<const int32_t> nodes() const { return nodes_; }

    // Stores a leaf and recomputes its ancestors; false (nothing changed) for
    // anything that is not a leaf of the tree.
    bool setLeaf(uint32_t leaf, int32_t value);
    // Stores a leaf without touching its ancestors (filling before rebuild).
    void putLeaf(uint32_t leaf, int32_t value) {
        if (isLeaf(leaf)) nodes_[leaf] = value;
    }
    // Recomputes every inner node from the leaves.
    void rebuild();
    // Does the subtree under `node` hold a leaf of the tree? (Its first-child
    // descent reaches a leaf below the total.)
    bool holdsLeaf(uint32_t node) const;

private:
    int32_t foldChildren(uint32_t node) const;

    std::vector<int32_t> nodes_;
    uint32_t areaBlocks_ = 0;
};

// The nodes still to compare, used as a stack, and the node asked about last.
class PendingNodes {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFF;

    void clear();
    void push(uint32_t node);
    bool empty() const { return nodes_.empty(); }
    size_t size() const { return nodes_.size(); }
    uint32_t top() const { return nodes_.empty() ? kNone : nodes_.back(); }
    // Removes the node nearest the top; false when it is not pending.
    bool remove(uint32_t node);
    bool contains(uint32_t node) const;

    uint32_t lastRequested = kNone;

private:
    std::vector<uint32_t> nodes_;
};

}  // namespace ks
