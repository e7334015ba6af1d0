#pragma once
// Walkability and heights: the surfaces of a map cell, the height of one step,
// the full step check with diagonal slides, and the land height interpolation
// used to draw mobiles on slopes.
//
// Land and statics come from the map; items and mobiles from the world store.
// Static objects that the store may also hold (they have no serial) are not
// counted twice: the map is the one source of scenery here.

#include <array>
#include <cstdint>

#include "world/host.h"
#include "world/sources.h"
#include "world/world.h"

namespace ks::move {

using world::MapSource;
using world::TileInfoSource;

enum class WalkKind : uint8_t { Living = 0, Ghost = 1, Everything = 2 };

// The player walks as a ghost while its body is a ghost's.
inline WalkKind walkKindFor(const world::CMobile& m) { return m.isGhost() ? WalkKind::Ghost : WalkKind::Living; }

namespace SurfaceFlag {
inline constexpr uint16_t Blocks = 1;
inline constexpr uint16_t Stand = 2;  // can be stood on by its top
inline constexpr uint16_t Stair = 4;  // can be stepped onto when its bottom is reachable
}  // namespace SurfaceFlag

enum class SurfaceOrigin : uint8_t { Land, Static, Item, Mobile, Ceiling };

struct WalkSurface {
    uint16_t flags = 0;
    int16_t bottom = 0, top = 0, height = 0;
    SurfaceOrigin origin = SurfaceOrigin::Ceiling;
    const world::CWorldObject* object = nullptr;  // items and mobiles
};

// At most this many things on one cell are considered, plus the ceiling.
constexpr size_t kMaxSurfaces = 256;
using SurfaceList = std::array<WalkSurface, kMaxSurfaces + 1>;

// The shape of the land of one cell: flat, or stretched over its four corners.
struct LandShape {
    bool present = false;  // false for the ignored land tiles
    bool stretched = false;
    uint16_t graphic = 0;
    uint32_t flags = 0;
    int8_t corners[4] = {};  // (x, y), (x+1, y), (x+1, y+1), (x, y+1)
    int bottom() const;
    int top() const;
    int edgeHeight(int direction) const;
};

// Where a mobile is within its current step, for drawing it at the right height.
struct MovingPose {
    int x = 0, y = 0, z = 0;              // the cell it is stepping into
    int prevX = 0, prevY = 0, prevZ = 0;  // the cell it came from
    uint8_t facing = 0;
    int movesPerTile = 4;  // frames a step takes
    int remaining = 0;     // frames of the step still to go
    bool falling = false;
};

struct StepResult {
    bool allowed = false;
    bool turnOnly = false;  // allowed as a turn to face the direction, not a move
    uint8_t direction = 0;  // may differ from the one asked for after a diagonal slide
    int z = 0;
};

class CWalkability {
public:
    CWalkability(const MapSource& map, const TileInfoSource& tiles, const world::CWorld& world,
                 world::WorldHost& host)
        : map_(map), tiles_(tiles), world_(world), host_(host) {}

    LandShape landShape(int x, int y) const;
    // The surfaces of cell (x, y), at most kMaxSurfaces; returns the count.
    size_t collectSurfaces(int x, int y, WalkKind kind, SurfaceList& out) const;
    // The lowest point and the reach for a step out of (x, y) at height z toward d.
    void currentLimits(int x, int y, int z, int direction, WalkKind kind, int& floor, int& reach) const;
    // One step from (x, y) at height z into (nx, ny) moving toward d.
    bool stepHeight(int x, int y, int z, int nx, int ny, int direction, WalkKind kind, int& newZ) const;
    // The full rule for a step request from the predicted position. `facing`
    // is the direction of the newest queued request (or the player's facing);
    // `wrap` is true while the confirmed position lies in the main world.
    StepResult checkStep(int x, int y, int z, int direction, int facing, WalkKind kind, bool wrap) const;
    // Height at which a new client-side object lands on the cell.
    int heightAt(int x, int y) const;
    // The highest top not above z that a ghost can float on; -128 when none.
    int ghostFloor(int x, int y, int z) const;
    // Land height interpolated inside a cell (see getZValue); reports a bad
    // direction or offset in a box once per run and answers the base height.
    int GetZVal(const int8_t corners[4], int which, int offset, int direction);
    // The height to draw a mobile at while it walks across slopes and stairs.
    int drawingHeight(const MovingPose& pose);

private:
    template <class F>
    void forEachItem(int x, int y, F&& fn) const;

    const MapSource& map_;
    const TileInfoSource& tiles_;
    const world::CWorld& world_;
    world::WorldHost& host_;
    bool directionBoxShown_ = false;
    bool offsetBoxShown_ = false;
};

// The arithmetic of GetZVal without the boxes; `ok` is false when the
// direction is outside 0..7 or the offset outside 0..2 (the base is returned).
int getZValue(const int8_t corners[4], int which, int offset, int direction, bool* directionOk, bool* offsetOk);

// Wraps a main-world coordinate once into 0..5119 (x) or 0..4095 (y).
int wrapX(int x);
int wrapY(int y);

}  // namespace ks::move
