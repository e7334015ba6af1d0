#include "data/version_tree.h"

#include <algorithm>
#include <bit>

namespace ks {

namespace {
constexpr size_t kPendingGrowth = 16;

int32_t foldStep(int32_t h, int32_t child) {
    return int32_t(std::rotl(uint32_t(h), 1) ^ uint32_t(child));
}
}  // namespace

int32_t VersionTree::fold(std::span<const int32_t, 8> children) {
    int32_t h = 0;
    for (size_t k = 8; k-- > 0;) h = foldStep(h, children[k]);
    return h;
}

void VersionTree::setAreaBlocks(uint32_t count) {
    // At most every block of the map: the leaves stay under the children of the last inner node.
    count = std::min<uint32_t>(count, 768u * 512u);
    nodes_.resize(kFixedNodeCount);
    nodes_.resize(size_t(kFixedNodeCount) + 2 * size_t(count), 0);
    areaBlocks_ = count;
}

int32_t VersionTree::foldChildren(uint32_t node) const {
    uint32_t first = firstChild(node);
    int32_t h = 0;
    for (uint32_t k = 8; k-- > 0;) h = foldStep(h, value(first + k));
    return h;
}

bool VersionTree::setLeaf(uint32_t leaf, int32_t v) {
    if (!isLeaf(leaf)) return false;
    nodes_[leaf] = v;
    uint32_t a = leaf;
    while (a >= kRootCount) {
        a = parent(a);
        nodes_[a] = foldChildren(a);
    }
    return true;
}

void VersionTree::rebuild() {
    std::fill(nodes_.begin(), nodes_.begin() + kFirstLeaf, 0);
    // Most inner nodes lie over no node of the tree (the leaves end long
    // before their children would start) and stay 0: fold only up to the
    // last leaf's parent, from the highest down, so that each node's
    // children are complete before it is folded.
    uint32_t end = std::min(kFirstLeaf, parent(total() - 1) + 1);
    for (uint32_t p = end; p-- > 0;) nodes_[p] = foldChildren(p);
}

bool VersionTree::holdsLeaf(uint32_t node) const {
    uint64_t a = node;
    while (a < kFirstLeaf) a = 8 * a + 8;
    return a < total();
}

void PendingNodes::clear() {
    nodes_.clear();
    lastRequested = kNone;
}

void PendingNodes::push(uint32_t node) {
    if (nodes_.size() == nodes_.capacity()) nodes_.reserve(nodes_.size() + kPendingGrowth);
    nodes_.push_back(node);
}

bool PendingNodes::remove(uint32_t node) {
    auto it = std::find(nodes_.rbegin(), nodes_.rend(), node);
    if (it == nodes_.rend()) return false;
    nodes_.erase(std::next(it).base());
    return true;
}

bool PendingNodes::contains(uint32_t node) const {
    return std::find(nodes_.begin(), nodes_.end(), node) != nodes_.end();
}

}  // namespace ks
