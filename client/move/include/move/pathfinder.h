#pragma once
// A best-first (A*) search over map cells with the single-step test as the
// move rule. Every step costs 1; the estimate is the straight-line distance
// to the goal. The node limit bounds the work of one search.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ks::move {

struct PathCell {
    int x = 0, y = 0, z = 0;
};

struct PathNode {
    float f = 0, h = 0, g = 0;
    int x = 0, y = 0, z = 0;
    PathNode* parent = nullptr;
    PathNode* successors[8] = {};
    PathNode* next = nullptr;  // the open list, in f order
    bool open = false;
};

// One step from (x, y, z) into (nx, ny) toward `direction`: true with the new
// height when it can be taken.
using StepTest = std::function<bool(int x, int y, int z, int nx, int ny, int direction, int& newZ)>;

class CPathFinder {
public:
    explicit CPathFinder(StepTest step) : step_(std::move(step)) {}

    // Searches from the start toward the goal. A node is the goal when it lies
    // within `tolerance` cells on both axes and 8 units of height. Fails after
    // more than `nodeLimit` nodes were taken off the open list. On success the
    // path from the start cell to the goal node is returned (start first).
    bool search(int startX, int startY, int startZ, int goalX, int goalY, int goalZ, int nodeLimit, int tolerance,
                std::vector<PathCell>& path);

    // Frees every node of the last search.
    void release();
    int expanded() const { return expanded_; }

private:
    PathNode* newNode(int x, int y, int z, PathNode* parent, float g);
    void insertOpen(PathNode* n);
    void addCandidate(PathNode* from, int x, int y, int z);
    void expand(PathNode* n);
    static void linkSuccessor(PathNode* from, PathNode* to);

    StepTest step_;
    std::vector<std::unique_ptr<PathNode>> nodes_;
    std::unordered_map<uint64_t, PathNode*> byCell_;
    PathNode* openHead_ = nullptr;
    int goalX_ = 0, goalY_ = 0, goalZ_ = 0;
    int expanded_ = 0;
};

}  // namespace ks::move
