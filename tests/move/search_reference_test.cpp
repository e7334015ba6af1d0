// The path search and its kept surfaces must find exactly the paths of the
// plain search: a sorted list scanned node by node and a full step test per
// move, kept here as the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <unordered_map>

#include "walk_fixture.h"

namespace ks::move::test {
namespace {

// Best-first search over cells, with one node per (x, y, z) cell and an open list kept sorted by
// f. Every move costs one, and the straight-line distance to the goal is the estimate. Nodes are
// not freed during a search, and closed nodes stay in byCell_, so a cheaper route found later can
// still lower them.
class ReferenceSearch {
public:
    explicit ReferenceSearch(StepTest step) : step_(std::move(step)) {}

    // Clears everything left by the previous call, then repeatedly takes the head of the open
    // list. The start node counts as the first expansion, so with limit 100 the 101st node taken
    // ends the search before its goal test, even if it stands on the goal. On success, path holds
    // the cells from the start to the goal.
    bool search(int sx, int sy, int sz, int gx, int gy, int gz, int limit, int tolerance, std::vector<PathCell>& path) {
        nodes_.clear();
        byCell_.clear();
        open_ = nullptr;
        path.clear();
        gx_ = gx, gy_ = gy, gz_ = gz;
        insert(node(sx, sy, sz, nullptr, 0));
        int expanded = 0;
        while (open_) {
            Node* n = open_;
            open_ = n->next;
            n->open = false;
            if (++expanded > limit) return false;
            // Tolerance widens only x and y; z always passes within 8, so a goal at z 5 accepts a
            // node anywhere from z -3 to z 13.
            if (std::abs(n->x - gx) <= tolerance && std::abs(n->y - gy) <= tolerance && std::abs(n->z - gz) <= 8) {
                // Following parents yields the goal first; the reverse puts the start cell at
                // index 0.
                for (Node* p = n; p; p = p->parent) path.push_back({p->x, p->y, p->z});
                std::reverse(path.begin(), path.end());
                return true;
            }
            // All eight steps are tested before any is used, because a diagonal is allowed only
            // when both orthogonal steps beside it succeed. Each h[d] starts at the node's height
            // and receives the height the step lands on.
            bool ok[8];
            int h[8];
            for (int d = 0; d < 8; ++d) {
                h[d] = n->z;
                ok[d] = step_(n->x, n->y, n->z, n->x + kDirectionDx[d], n->y + kDirectionDy[d], d, h[d]);
            }
            // Odd directions are diagonals, and (d + 1) & 7 wraps so direction 7 checks 6 and 0.
            // Candidates are offered in direction order, and insert puts each new node ahead of
            // equal-f nodes, so among equal f the one offered last is taken first.
            for (int d = 0; d < 8; ++d)
                if (ok[d] && (!(d & 1) || (ok[d - 1] && ok[(d + 1) & 7])))
                    candidate(n, n->x + kDirectionDx[d], n->y + kDirectionDy[d], h[d]);
        }
        return false;
    }

private:
    // f = g + h. successors records up to eight nodes reached from this one and is used only to
    // pass a lowered g onward; next chains the open list.
    struct Node {
        float f = 0, h = 0, g = 0;
        int x = 0, y = 0, z = 0;
        Node* parent = nullptr;
        Node* successors[8] = {};
        Node* next = nullptr;
        bool open = false;
    };
    // x fills the upper 32 bits, y bits 16 to 31 and z bits 0 to 15, so cells with y and z in
    // 16-bit range never collide. A negative z such as -1 goes in as 0xFFFF.
    static uint64_t key(int x, int y, int z) {
        return (uint64_t(uint32_t(x)) << 32) ^ (uint64_t(uint16_t(y)) << 16) ^ uint64_t(uint16_t(int16_t(z)));
    }
    // Creates the node, owned by nodes_, and registers it for its cell. h is the 3D distance to
    // the goal: from (100, 100, 0) to (103, 104, 0) it is 5, so a start node there gets f = 5.
    Node* node(int x, int y, int z, Node* parent, float g) {
        auto n = std::make_unique<Node>();
        n->x = x, n->y = y, n->z = z, n->parent = parent, n->g = g;
        float dx = float(gx_ - x), dy = float(gy_ - y), dz = float(gz_ - z);
        n->h = std::sqrt(dx * dx + dy * dy + dz * dz);
        n->f = n->g + n->h;
        Node* p = n.get();
        nodes_.push_back(std::move(n));
        byCell_[key(x, y, z)] = p;
        return p;
    }
    // Walks past nodes with strictly smaller f, so a new node lands ahead of any node with equal f
    // and ties are taken newest first.
    void insert(Node* n) {
        n->open = true;
        Node** at = &open_;
        while (*at && (*at)->f < n->f) at = &(*at)->next;
        n->next = *at;
        *at = n;
    }
    // Puts to into the first empty successor slot unless it is already there. With all eight slots
    // taken, a new node is not recorded.
    static void link(Node* from, Node* to) {
        for (Node*& s : from->successors) {
            if (s == to) return;
            if (!s) return void(s = to);
        }
    }
    // A move costs one more than the whole part of from's g, diagonals included. A new cell
    // becomes an open child of from. A known cell is linked either way and is changed only when
    // the new g is lower.
    void candidate(Node* from, int x, int y, int z) {
        float g = std::floor(from->g) + 1;
        auto it = byCell_.find(key(x, y, z));
        if (it == byCell_.end()) {
            Node* n = node(x, y, z, from, g);
            insert(n);
            link(from, n);
            return;
        }
        Node* known = it->second;
        link(from, known);
        if (g >= known->g) return;
        known->parent = from, known->g = g, known->f = g + known->h;
        // Only a closed node passes its lower g on; an open one will expand later from its new g.
        if (known->open) return;
        // Depth-first through the recorded successors: each successor whose g exceeds its parent's
        // g plus one is reparented and pushed. Lowering a node from 5 to 3 moves a successor at 6
        // down to 4 but leaves one at 4 alone.
        std::vector<Node*> work{known};
        while (!work.empty()) {
            Node* m = work.back();
            work.pop_back();
            for (Node* s : m->successors) {
                if (!s || s->g <= m->g + 1) continue;
                s->g = m->g + 1, s->f = s->g + s->h, s->parent = m;
                work.push_back(s);
            }
        }
    }

    StepTest step_;
    // Owns every node of the current search; byCell_, the successor links and the open list only
    // borrow from it.
    std::vector<std::unique_ptr<Node>> nodes_;
    std::unordered_map<uint64_t, Node*> byCell_;
    // Head of the open list, lowest f first.
    Node* open_ = nullptr;
    int gx_ = 0, gy_ = 0, gz_ = 0;
};

// The walker fixture supplies the map, tiles, world and full step test, and clutter adds random
// obstacles around the player's cell.
class SearchReferenceTest : public ::testing::Test, public WalkerFixture {
protected:
    static constexpr uint16_t kTable = 0x100, kStep = 0x101, kFloor = 0x103, kStair = 0x104;

    // Walls, crates, tables, steps, stairs, raised floors, slopes, items and
    // townsfolk scattered over the cells around (100, 100).
    void clutter(uint32_t seed) {
        // Heights are table 4, step 2, floor 0 and stair 10. Land graphic 0x10 is the one used
        // below for raised land.
        tiles.set(kTable, world::TileFlag::Surface, 4);
        tiles.set(kStep, world::TileFlag::Surface, 2);
        tiles.set(kFloor, world::TileFlag::Surface, 0);
        tiles.set(kStair, world::TileFlag::Stair | world::TileFlag::Surface, 10);
        tiles.lands[0x10] = world::LandTileInfo{0, 1};
        // Seeded, so each seed rebuilds the same layout.
        std::mt19937 rng(seed);
        const uint16_t things[] = {kWall, kCrate, kTable, kStep, kFloor, kStair};
        Serial serial = 0x40000100, mobile = 0x100;
        for (int y = 80; y < 120; ++y)
            for (int x = 80; x < 120; ++x) {
                // The player stands on (100, 100), so its cell is left clear.
                if (x == 100 && y == 100) continue;
                // Out of 100, rolls 0 to 5 raise the land to 0..11 and rolls 6 to 21 add a static
                // at z 0, or at z 10 one time in three. Rolls 22 to 24 add an item, 25 and 26 add
                // a mobile of body 400, and every other cell stays empty.
                uint32_t r = rng() % 100;
                if (r < 6) map.setZ(x, y, int8_t(rng() % 12), 0x10);
                else if (r < 22) map.addStatic(x, y, things[rng() % 6], int8_t(rng() % 3 == 0 ? 10 : 0));
                else if (r < 25) w.updateObject(world::ObjectUpdate{serial++, things[rng() % 6], 0, 1, uint16_t(x),
                                                                    uint16_t(y), 0, 0, 0, 0});
                else if (r < 27) w.updateObject(world::ObjectUpdate{mobile++, 400, 0, 0, uint16_t(x), uint16_t(y),
                                                                    0, 0, 0, 0});
            }
    }
};

// For three layouts and three walker kinds, the kept answer must equal walk.stepHeight for every
// start height and direction over a 30 by 30 block: 28,800 checks per kind and seed.
TEST_F(SearchReferenceTest, KeptSurfacesAnswerEveryStepAsTheFullTest) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        // Only map land and statics are cleared here; world objects placed for earlier seeds are
        // not removed.
        map.land_.clear();
        map.statics_.clear();
        clutter(seed);
        for (WalkKind kind : {WalkKind::Living, WalkKind::Ghost, WalkKind::Everything}) {
            Stepper who(kind, &w.player());
            CStepCache cells(walk);
            cells.begin(who, true);
            // Cells near the first one asked for and cells far from it are kept apart.
            if (kind != WalkKind::Living) {
                int z;
                cells.stepHeight(3000, 3000, 0, 3001, 3000, 2, z);
            }
            for (int y = 85; y < 115; ++y)
                for (int x = 85; x < 115; ++x)
                    for (int z : {0, 2, 10, 20})
                        for (int d = 0; d < 8; ++d) {
                            int nx = x + kDirectionDx[d], ny = y + kDirectionDy[d];
                            // Equal starting values, so both must set their height to the same
                            // value for an allowed step to pass.
                            int full = -999, kept = -999;
                            bool a = walk.stepHeight(x, y, z, nx, ny, d, who, full);
                            bool b = cells.stepHeight(x, y, z, nx, ny, d, kept);
                            ASSERT_EQ(a, b) << seed << " " << x << "," << y << "," << z << " d" << d;
                            // Heights are compared only for allowed steps.
                            if (a) {
                                ASSERT_EQ(full, kept) << seed << " " << x << "," << y << "," << z << " d" << d;
                            }
                        }
        }
    }
}

// For four layouts, twelve random goals and three limit and tolerance pairs, the finder over kept
// surfaces must return the same success and the same cell list as ReferenceSearch over the full
// step test.
TEST_F(SearchReferenceTest, TheSearchFindsThePathsOfThePlainSearch) {
    int found = 0;
    for (uint32_t seed : {11u, 12u, 13u, 14u}) {
        map.land_.clear();
        map.statics_.clear();
        clutter(seed);
        Stepper who(WalkKind::Living, &w.player());
        StepTest full = [&](int x, int y, int z, int nx, int ny, int d, int& nz) {
            return walk.stepHeight(x, y, z, nx, ny, d, who, nz);
        };
        CStepCache cells(walk);
        CPathFinder finder([&](int x, int y, int z, int nx, int ny, int d, int& nz) {
            return cells.stepHeight(x, y, z, nx, ny, d, nz);
        });
        ReferenceSearch reference(full);
        std::mt19937 rng(seed);
        for (int i = 0; i < 12; ++i) {
            // Goals fall in 82 to 117 on both axes, at z 0, 5 or 10.
            int gx = 82 + int(rng() % 36), gy = 82 + int(rng() % 36), gz = int(rng() % 3) * 5;
            // Limit 100 lets the expansion limit end some searches, so failures are compared as
            // well as paths.
            for (auto [limit, tolerance] : {std::pair{500, 0}, {500, 1}, {100, 1}}) {
                std::vector<PathCell> expected, got;
                bool a = reference.search(100, 100, 0, gx, gy, gz, limit, tolerance, expected);
                // begin is called before every finder search, after the reference search for the
                // same goal has run.
                cells.begin(who, true);
                bool b = finder.search(100, 100, 0, gx, gy, gz, limit, tolerance, got);
                ASSERT_EQ(a, b) << seed << " to " << gx << "," << gy;
                ASSERT_EQ(expected.size(), got.size()) << seed << " to " << gx << "," << gy;
                for (size_t k = 0; k < got.size(); ++k) {
                    ASSERT_EQ(expected[k].x, got[k].x) << k;
                    ASSERT_EQ(expected[k].y, got[k].y) << k;
                    ASSERT_EQ(expected[k].z, got[k].z) << k;
                }
                found += a;
            }
        }
    }
    EXPECT_GT(found, 40);  // most goals are reachable: the paths compared are real ones
}

}  // namespace
}  // namespace ks::move::test
