#include "move/pathfinder.h"

#include <algorithm>
#include <cmath>

#include "common/types.h"

namespace ks::move {

namespace {
// Neighbouring cells must not fall on neighbouring slots: every bit is mixed.
uint32_t cellHash(int x, int y, int z) {
    uint64_t k = (uint64_t(uint32_t(x)) << 32) ^ (uint64_t(uint16_t(y)) << 16) ^ uint64_t(uint16_t(int16_t(z)));
    k = (k ^ (k >> 30)) * 0xBF58476D1CE4E5B9ull;
    k = (k ^ (k >> 27)) * 0x94D049BB133111EBull;
    return uint32_t(k ^ (k >> 31));
}
}  // namespace

void CPathFinder::release() {
    used_ = 0;
    std::fill(byCell_.begin(), byCell_.end(), Filed{});
    open_.clear();
    openF_.clear();
}

PathNode* CPathFinder::find(int x, int y, int z) const {
    if (byCell_.empty()) return nullptr;
    size_t mask = byCell_.size() - 1;
    for (size_t at = cellHash(x, y, z) & mask; byCell_[at].node; at = (at + 1) & mask) {
        const Filed& f = byCell_[at];
        if (f.x == x && f.y == y && f.z == z) return f.node;
    }
    return nullptr;
}

void CPathFinder::file(PathNode* n) {
    size_t mask = byCell_.size() - 1;
    size_t at = cellHash(n->x, n->y, n->z) & mask;
    while (byCell_[at].node) at = (at + 1) & mask;
    byCell_[at] = Filed{n->x, n->y, n->z, n};
}

void CPathFinder::remember(PathNode* n) {
    // The table is kept at most half full; growing files this search's nodes again.
    if (2 * used_ > byCell_.size()) {
        byCell_.assign(std::max<size_t>(1024, byCell_.size() * 2), Filed{});
        for (size_t i = 0; i + 1 < used_; ++i) file(&blocks_[i / kBlockNodes][i % kBlockNodes]);
    }
    file(n);
}

PathNode* CPathFinder::newNode(int x, int y, int z, PathNode* parent, float g) {
    if (used_ == blocks_.size() * kBlockNodes) blocks_.push_back(std::make_unique<PathNode[]>(kBlockNodes));
    PathNode* n = &blocks_[used_ / kBlockNodes][used_ % kBlockNodes];
    ++used_;
    *n = PathNode{};
    n->x = x;
    n->y = y;
    n->z = z;
    n->parent = parent;
    n->g = g;
    float dx = float(goalX_ - x), dy = float(goalY_ - y), dz = float(goalZ_ - z);
    n->h = std::sqrt(dx * dx + dy * dy + dz * dz);
    n->f = n->g + n->h;
    remember(n);
    return n;
}

// Before the first node whose f is not smaller: among equals the newest leads.
void CPathFinder::insertOpen(PathNode* n) {
    n->open = true;
    size_t at = openF_.size();
    while (at > 0 && openF_[at - 1] < n->f) --at;
    open_.insert(open_.begin() + long(at), n);
    openF_.insert(openF_.begin() + long(at), n->f);
}

// An open node got cheaper: its f changes, its place in the list does not.
void CPathFinder::reorderedInPlace(const PathNode* n) {
    for (size_t i = 0; i < open_.size(); ++i)
        if (open_[i] == n) openF_[i] = n->f;
}

void CPathFinder::linkSuccessor(PathNode* from, PathNode* to) {
    for (PathNode*& s : from->successors) {
        if (s == to) return;
        if (!s) {
            s = to;
            return;
        }
    }
}

void CPathFinder::addCandidate(PathNode* from, int x, int y, int z) {
    float g = std::floor(from->g) + 1;
    PathNode* known = find(x, y, z);
    if (!known) {
        PathNode* n = newNode(x, y, z, from, g);
        insertOpen(n);
        linkSuccessor(from, n);
        return;
    }
    linkSuccessor(from, known);
    if (g >= known->g) return;
    known->parent = from;
    known->g = g;
    known->f = g + known->h;
    if (known->open) {
        reorderedInPlace(known);
        return;
    }
    // A closed node got cheaper: pass the improvement on to what it leads to.
    work_.assign(1, known);
    while (!work_.empty()) {
        PathNode* m = work_.back();
        work_.pop_back();
        for (PathNode* s : m->successors) {
            if (!s || s->g <= m->g + 1) continue;
            s->g = m->g + 1;
            s->f = s->g + s->h;
            s->parent = m;
            if (s->open) reorderedInPlace(s);
            work_.push_back(s);
        }
    }
}

void CPathFinder::expand(PathNode* n) {
    // The step tests are pure, so each is run at most once: the orthogonal
    // ones first, and a diagonal only when both its orthogonal neighbours are
    // open, as it needs them.
    bool ok[8];
    int heights[8];
    auto test = [&](int d) {
        heights[d] = n->z;
        ok[d] = step_(n->x, n->y, n->z, n->x + kDirectionDx[d], n->y + kDirectionDy[d], d, heights[d]);
    };
    for (int d = 0; d < 8; d += 2) test(d);
    for (int d = 1; d < 8; d += 2) {
        if (ok[d - 1] && ok[(d + 1) & 7])
            test(d);
        else
            ok[d] = false;
    }
    for (int d = 0; d < 8; ++d)
        if (ok[d]) addCandidate(n, n->x + kDirectionDx[d], n->y + kDirectionDy[d], heights[d]);
}

bool CPathFinder::search(int sx, int sy, int sz, int gx, int gy, int gz, int nodeLimit, int tolerance,
                         std::vector<PathCell>& path) {
    release();
    path.clear();
    goalX_ = gx;
    goalY_ = gy;
    goalZ_ = gz;
    expanded_ = 0;
    insertOpen(newNode(sx, sy, sz, nullptr, 0));
    while (!open_.empty()) {
        PathNode* n = open_.back();
        open_.pop_back();
        openF_.pop_back();
        n->open = false;
        if (++expanded_ > nodeLimit) break;
        if (std::abs(n->x - gx) <= tolerance && std::abs(n->y - gy) <= tolerance && std::abs(n->z - gz) <= 8) {
            // A parent chain never loops: a parent is always cheaper than its child.
            for (PathNode* p = n; p && path.size() <= used_; p = p->parent) path.push_back({p->x, p->y, p->z});
            std::reverse(path.begin(), path.end());
            release();
            return true;
        }
        expand(n);
    }
    release();
    return false;
}

}  // namespace ks::move
