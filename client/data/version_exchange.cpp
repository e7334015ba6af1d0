#include "data/version_exchange.h"

namespace ks {

void VersionExchange::rebuild() {
    tree_.rebuild();
    startVersioning();
}

void VersionExchange::startVersioning() {
    if (!direct_) return;
    pending_.clear();
    for (uint32_t root = 0; root < kRootCount; ++root) push(root);
    if (!pending_.empty()) requestNext();
}

bool VersionExchange::push(uint32_t node) {
    if (!tree_.holdsLeaf(node)) return false;
    pending_.push(node);
    return true;
}

void VersionExchange::requestNext() {
    if (pending_.empty()) return;
    uint32_t node = pending_.top();
    pending_.lastRequested = node;
    if (hooks_.request) hooks_.request(node, tree_.value(node));
}

int VersionExchange::progressPercent(uint32_t leaf, uint32_t total) {
    if (leaf < kFirstLeaf || total <= kFirstLeaf) return 100;
    int64_t done = int64_t(leaf) - kFirstLeaf;
    int64_t span = int64_t(total) - kFirstLeaf;
    return int(100 - done * 100 / span);
}

void VersionExchange::done(uint32_t node) {
    if (!direct_) return;
    bool removed = pending_.remove(node);
    if (tree_.isLeaf(node) && hooks_.progress) hooks_.progress(progressPercent(node, tree_.total()));
    if (!removed) return;
    if (!pending_.empty()) {
        if (node == pending_.lastRequested) requestNext();
        return;
    }
    pending_.clear();
    if (hooks_.closeProgress) hooks_.closeProgress();
}

void VersionExchange::childHashes(uint32_t firstChild, const std::array<int32_t, 8>& hashes) {
    if (!direct_ || firstChild < 8 || firstChild % 8 != 0) return;
    uint32_t node = VersionTree::parent(firstChild);
    if (node != pending_.lastRequested || !pending_.contains(node)) return;
    bool pushed = false;
    for (uint32_t k = 0; k < 8; ++k) {
        uint32_t child = firstChild + k;
        if (tree_.value(child) != hashes[k] && push(child)) pushed = true;
    }
    if (pushed)
        requestNext();
    else
        done(node);  // nothing below differs: asking again would bring the same answer
}

void VersionExchange::leafReplaced(uint32_t leaf, int32_t stamp) {
    if (!direct_ || !tree_.setLeaf(leaf, stamp)) return;
    done(leaf);
}

}  // namespace ks
