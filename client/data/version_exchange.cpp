/*
 * Compares the client's stamp tree with the server's, one outstanding request at a time.
 * startVersioning seeds the roots, requestNext asks about a pending node, and childHashes pushes
 * the children whose hashes differ. done, leafReplaced and finish retire nodes until nothing is
 * pending. asked_ stops any node from being asked twice, and claims_ keeps the server's hashes so
 * that a later "equal" which disagrees with them ends the exchange.
 */
#include "data/version_exchange.h"

#include <string>

#include "platform/debug.h"

namespace ks {

void VersionExchange::rebuild() {
    tree_.rebuild();
    startVersioning();
}

void VersionExchange::startVersioning() {
    if (!direct_) return;
    pending_.clear();
    asked_.assign(tree_.total(), false);
    claims_.clear();
    // Roots whose subtree holds no leaf are not pushed. If no root is pushed, nothing is requested
    // and no hook runs.
    for (uint32_t root = 0; root < kRootCount; ++root) push(root);
    if (!pending_.empty()) requestNext();
}

bool VersionExchange::push(uint32_t node) {
    if (!tree_.holdsLeaf(node)) return false;
    pending_.push(node);
    return true;
}

void VersionExchange::requestNext() {
    // A node asked about before is back on top once its differing children
    // are finished: it is finished too, never asked again.
    while (!pending_.empty() && pending_.top() < asked_.size() && asked_[pending_.top()]) pending_.remove(pending_.top());
    if (pending_.empty()) {
        end();
        return;
    }
    uint32_t node = pending_.top();
    if (node < asked_.size()) asked_[node] = true;
    // lastRequested tells childHashes and finish which answer belongs to the outstanding request.
    pending_.lastRequested = node;
    if (hooks_.request) hooks_.request(node, tree_.value(node));
}

int VersionExchange::progressPercent(uint32_t leaf, uint32_t total) {
    // The result falls as the leaf index rises. With a span of 200 nodes past the first leaf and a
    // leaf 50 past it, the result is 100 − 5000/200 = 75. The 64-bit math keeps done*100 from
    // overflowing.
    if (leaf < kFirstLeaf || total <= kFirstLeaf) return 100;
    int64_t done = int64_t(leaf) - kFirstLeaf;
    int64_t span = int64_t(total) - kFirstLeaf;
    return int(100 - done * 100 / span);
}

void VersionExchange::end() {
    pending_.clear();
    if (hooks_.closeProgress) hooks_.closeProgress();
}

bool VersionExchange::contradicted(uint32_t node) {
    auto claim = claims_.find(node);
    if (claim == claims_.end() || claim->second == tree_.value(node)) return false;
    plat::debugOutput(("versioning ended: the server called node " + std::to_string(node) +
                       " equal after giving it another hash")
                          .c_str());
    end();
    return true;
}

void VersionExchange::done(uint32_t node) {
    if (!direct_) return;
    // Only a still-pending node can be contradicted. When it is, end has already cleared the
    // pending list.
    if (pending_.contains(node) && contradicted(node)) return;
    finish(node);
}

void VersionExchange::finish(uint32_t node) {
    bool removed = pending_.remove(node);
    // Progress is shown for any leaf, even one that was not pending.
    if (tree_.isLeaf(node) && hooks_.progress) hooks_.progress(progressPercent(node, tree_.total()));
    if (!removed) return;
    // Finishing a node other than the one asked about leaves the outstanding request in place,
    // keeping one request in flight.
    if (pending_.empty() || node == pending_.lastRequested) requestNext();
}

void VersionExchange::childHashes(uint32_t firstChild, const std::array<int32_t, 8>& hashes) {
    // A first child below 8, or one that is not a multiple of 8, names no valid group of eight.
    if (!direct_ || firstChild < 8 || firstChild % 8 != 0) return;
    uint32_t node = VersionTree::parent(firstChild);
    if (node != pending_.lastRequested || !pending_.contains(node)) return;
    bool pushed = false;
    for (uint32_t k = 0; k < 8; ++k) {
        uint32_t child = firstChild + k;
        // A child is followed only when its hash differs and its subtree holds a leaf. Its claim
        // lets done detect a later contradiction.
        if (tree_.value(child) != hashes[k] && push(child)) {
            claims_[child] = hashes[k];
            pushed = true;
        }
    }
    if (pushed)
        requestNext();
    else
        done(node);  // nothing below differs: the node is equal (or the server contradicts itself)
}

void VersionExchange::leafReplaced(uint32_t leaf, int32_t stamp) {
    // A leaf that setLeaf refuses leaves the exchange untouched.
    if (!direct_ || !tree_.setLeaf(leaf, stamp)) return;
    finish(leaf);
}

}  // namespace ks
