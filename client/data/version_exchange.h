#pragma once
// The client's side of the data version exchange with a direct server: the
// tree of stamps, the nodes still to compare, one request outstanding at a
// time, and the progress shown while leaves are brought up to date.
//
// Each node is asked about at most once per exchange: a node whose differing
// children have all been finished is finished with them, not asked again. A
// server that calls a node equal after giving it a hash that differs from the
// client's contradicts itself; the exchange then ends with a debug line.
//
// Outside direct-server mode nothing is requested and every answer is
// ignored.

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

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
    // The server's word that the node is equal, or that its data has been
    // sent (0x45).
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
    // Takes a finished node off the pending list and asks about the next.
    void finish(uint32_t node);
    // True (after ending the exchange) when the server now calls `node`
    // equal although the hash it gave for it differs from the client's.
    bool contradicted(uint32_t node);
    void end();

    VersionExchangeHooks hooks_;
    VersionTree tree_;
    PendingNodes pending_;
    std::vector<bool> asked_;                       // nodes asked about in this exchange
    std::unordered_map<uint32_t, int32_t> claims_;  // the server's hashes of pushed children
    bool direct_ = false;
};

}  // namespace ks
