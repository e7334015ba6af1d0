#pragma once
// The client's side of the data version exchange with a direct server: the
// tree of stamps, the nodes still to compare, one request outstanding at a
// time, and the progress shown while leaves are brought up to date.
//
// Outside direct-server mode nothing is requested and every answer is
// ignored.

#include <array>
#include <cstdint>
#include <functional>

#include "data/version_tree.h"

namespace ks {

struct VersionExchangeHooks {
    // Sends "compare this node" (0x4B) with the client's hash.
    std::function<void(uint32_t node, int32_t hash)> request;
    // Shows the progress window at this percentage (opening it when needed).
    std::function<void(int percent)> progress;
    std::function<void()> closeProgress;
};

class VersionExchange {
public:
    explicit VersionExchange(VersionExchangeHooks hooks = {}) : hooks_(std::move(hooks)) {}

    void setDirect(bool direct) { direct_ = direct; }
    bool direct() const { return direct_; }

    VersionTree& tree() { return tree_; }
    const VersionTree& tree() const { return tree_; }
    const PendingNodes& pending() const { return pending_; }
    bool running() const { return !pending_.empty(); }

    // Recomputes the inner nodes, then starts comparing.
    void rebuild();
    // Direct-server mode only: compare from the roots again.
    void startVersioning();
    // Pushes a node whose subtree holds a leaf of the tree; false otherwise.
    bool push(uint32_t node);
    void requestNext();
    // The node is equal, or its data has been applied.
    void done(uint32_t node);

    // The server's hashes of the children firstChild..firstChild + 7 (0x3E).
    // Only an answer about the node asked last counts; when no child
    // differs, that node is finished.
    void childHashes(uint32_t firstChild, const std::array<int32_t, 8>& hashes);
    // A record was written: its leaf takes the stamp and is done.
    void leafReplaced(uint32_t leaf, int32_t stamp);

    // What the progress window shows when leaf `leaf` of a tree of `total`
    // nodes is finished.
    static int progressPercent(uint32_t leaf, uint32_t total);

private:
    VersionExchangeHooks hooks_;
    VersionTree tree_;
    PendingNodes pending_;
    bool direct_ = false;
};

}  // namespace ks
