#pragma once
// A best-first (A*) search over map cells with the single-step test as the
// move rule. Every step costs 1; the estimate is the straight-line distance
// to the goal. The node limit bounds the work of one search.

#include <cstdint>
#include <functional>
#include <memory>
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

    // Forgets every node of the last search (their memory is kept for the next).
    void release();
    int expanded() const { return expanded_; }

private:
    PathNode* newNode(int x, int y, int z, PathNode* parent, float g);
    PathNode* find(int x, int y, int z) const;
    void remember(PathNode* n);
    void file(PathNode* n);
    void insertOpen(PathNode* n);
    void reorderedInPlace(const PathNode* n);
    void addCandidate(PathNode* from, int x, int y, int z);
    void expand(PathNode* n);
    static void linkSuccessor(PathNode* from, PathNode* to);

    static constexpr size_t kBlockNodes = 256;

    StepTest step_;
    // Nodes live in blocks that are reused from search to search.
    std::vector<std::unique_ptr<PathNode[]>> blocks_;
    size_t used_ = 0;
    // Every node by its cell and height: open addressing, no node when empty.
    struct Filed {
        int x = 0, y = 0, z = 0;
        PathNode* node = nullptr;
    };
    std::vector<Filed> byCell_;
    // The open list from its tail to its head (the next node taken is the
    // last), with each node's f beside it so that an insertion scans floats.
    std::vector<PathNode*> open_;
    std::vector<float> openF_;
    std::vector<PathNode*> work_;
    int goalX_ = 0, goalY_ = 0, goalZ_ = 0;
    int expanded_ = 0;
};

}  // namespace ks::move
