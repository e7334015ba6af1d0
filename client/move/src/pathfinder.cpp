#include "move/pathfinder.h"

#include <algorithm>
#include <cmath>

#include "common/types.h"

namespace ks::move {

namespace {
uint64_t cellKey(int x, int y, int z) {
    return (uint64_t(uint32_t(x)) << 32) ^ (uint64_t(uint16_t(y)) << 16) ^ uint64_t(uint16_t(int16_t(z)));
}
}  // namespace

void CPathFinder::release() {
    nodes_.clear();
    byCell_.clear();
    openHead_ = nullptr;
}

PathNode* CPathFinder::newNode(int x, int y, int z, PathNode* parent, float g) {
    auto n = std::make_unique<PathNode>();
    n->x = x;
    n->y = y;
    n->z = z;
    n->parent = parent;
    n->g = g;
    float dx = float(goalX_ - x), dy = float(goalY_ - y), dz = float(goalZ_ - z);
    n->h = std::sqrt(dx * dx + dy * dy + dz * dz);
    n->f = n->g + n->h;
    PathNode* p = n.get();
    nodes_.push_back(std::move(n));
    byCell_[cellKey(x, y, z)] = p;
    return p;
}

// Before the first node whose f is not smaller: among equals the newest leads.
void CPathFinder::insertOpen(PathNode* n) {
    n->open = true;
    PathNode** at = &openHead_;
    while (*at && (*at)->f < n->f) at = &(*at)->next;
    n->next = *at;
    *at = n;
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
    auto it = byCell_.find(cellKey(x, y, z));
    if (it == byCell_.end()) {
        PathNode* n = newNode(x, y, z, from, g);
        insertOpen(n);
        linkSuccessor(from, n);
        return;
    }
    PathNode* known = it->second;
    linkSuccessor(from, known);
    if (g >= known->g) return;
    known->parent = from;
    known->g = g;
    known->f = g + known->h;
    if (known->open) return;  // its place in the open list stays
    // A closed node got cheaper: pass the improvement on to what it leads to.
    std::vector<PathNode*> work{known};
    while (!work.empty()) {
        PathNode* m = work.back();
        work.pop_back();
        for (PathNode* s : m->successors) {
            if (!s || s->g <= m->g + 1) continue;
            s->g = m->g + 1;
            s->f = s->g + s->h;
            s->parent = m;
            work.push_back(s);
        }
    }
}

void CPathFinder::expand(PathNode* n) {
    // The step tests are pure, so each of the eight is run once and the
    // diagonals reuse the orthogonal results.
    bool ok[8];
    int heights[8];
    for (int d = 0; d < 8; ++d) {
        heights[d] = n->z;
        ok[d] = step_(n->x, n->y, n->z, n->x + kDirectionDx[d], n->y + kDirectionDy[d], d, heights[d]);
    }
    for (int d = 0; d < 8; ++d) {
        if (!ok[d]) continue;
        // A diagonal needs both orthogonal neighbours open.
        if ((d & 1) && !(ok[d - 1] && ok[(d + 1) & 7])) continue;
        addCandidate(n, n->x + kDirectionDx[d], n->y + kDirectionDy[d], heights[d]);
    }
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
    while (openHead_) {
        PathNode* n = openHead_;
        openHead_ = n->next;
        n->next = nullptr;
        n->open = false;
        if (++expanded_ > nodeLimit) break;
        if (std::abs(n->x - gx) <= tolerance && std::abs(n->y - gy) <= tolerance && std::abs(n->z - gz) <= 8) {
            // A parent chain never loops: a parent is always cheaper than its child.
            for (PathNode* p = n; p && path.size() <= nodes_.size(); p = p->parent) path.push_back({p->x, p->y, p->z});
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
