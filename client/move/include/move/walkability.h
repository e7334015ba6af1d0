#pragma once
// Walkability and heights: the surfaces of a map cell, the height of one step,
// the full step check with diagonal slides, and the land height interpolation
// used to draw mobiles on slopes.
//
// Land and statics come from the map; items, mobiles and the parts of built
// multis from the world store. Map statics that the store may also hold (they
// have no serial) are not counted twice: the map is the one source of them here.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "world/host.h"
#include "world/sources.h"
#include "world/world.h"

namespace ks::move {

using world::MapSource;
using world::TileInfoSource;

enum class WalkKind : uint8_t { Living = 0, Ghost = 1, Everything = 2 };

// The player walks as a ghost while its body is a ghost's.
inline WalkKind walkKindFor(const world::CMobile& m) { return m.isGhost() ? WalkKind::Ghost : WalkKind::Living; }

// Who takes a step: the walk kind, and the stepping mobile, which never stands
// in its own way.
struct Stepper {
    Stepper(WalkKind kind = WalkKind::Living, const world::CWorldObject* self = nullptr) : kind(kind), self(self) {}
    WalkKind kind;
    const world::CWorldObject* self;
};
inline Stepper stepperFor(const world::CMobile& m) { return Stepper(walkKindFor(m), &m); }

namespace SurfaceFlag {
inline constexpr uint16_t Blocks = 1;
inline constexpr uint16_t Stand = 2;  // can be stood on by its top
inline constexpr uint16_t Stair = 4;  // can be stepped onto when its bottom is reachable
}  // namespace SurfaceFlag

// Statics are the map's; multi parts are the built multis' scenery in the store.
enum class SurfaceOrigin : uint8_t { Land, Static, Item, Mobile, Ceiling };

struct WalkSurface {
    uint16_t flags = 0;
    int16_t bottom = 0, top = 0, height = 0;
    SurfaceOrigin origin = SurfaceOrigin::Ceiling;
    const world::CWorldObject* object = nullptr;  // what the store holds: items, mobiles, multi parts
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

// The surfaces of one cell as a step uses them: in the order they were
// collected (the limits of the cell stepped out of depend on it), and sorted
// by bottom, then height, with the ceiling last (for the cell stepped into).
struct CellSurfaces {
    LandShape land;
    std::span<const WalkSurface> collected;
    std::span<const WalkSurface> sorted;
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
    size_t collectSurfaces(int x, int y, const Stepper& who, SurfaceList& out) const;
    // The same, with the land shape it read.
    size_t collectSurfaces(int x, int y, const Stepper& who, SurfaceList& out, LandShape& land) const;
    // Sorts n collected surfaces into `out` for a step into their cell; returns n + 1.
    static size_t sortForStep(std::span<const WalkSurface> collected, SurfaceList& out);
    // The lowest point and the reach for a step out of (x, y) at height z toward d.
    void currentLimits(int x, int y, int z, int direction, const Stepper& who, int& floor, int& reach) const;
    static void currentLimits(const CellSurfaces& here, int z, int direction, int& floor, int& reach);
    // One step from (x, y) at height z into (nx, ny) moving toward d.
    bool stepHeight(int x, int y, int z, int nx, int ny, int direction, const Stepper& who, int& newZ) const;
    // The same step with the surfaces of both cells at hand.
    bool stepHeight(const CellSurfaces& here, const CellSurfaces& there, int nx, int ny, int z, int direction,
                    const Stepper& who, int& newZ) const;
    // The full rule for a step request from the predicted position. `facing`
    // is the direction of the newest queued request (or the player's facing);
    // `wrap` is true while the confirmed position lies in the main world.
    StepResult checkStep(int x, int y, int z, int direction, int facing, const Stepper& who, bool wrap) const;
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
    // Every placed item, mobile and multi part on the cell.
    template <class F>
    void forEachPlaced(int x, int y, F&& fn) const;

    const MapSource& map_;
    const TileInfoSource& tiles_;
    const world::CWorld& world_;
    world::WorldHost& host_;
    bool directionBoxShown_ = false;
    bool offsetBoxShown_ = false;
};

// The surfaces of every cell one path search touches, collected and sorted
// once: the search tests eight steps a node and meets most cells many times.
// The world must not change between begin() and the end of the search.
class CStepCache {
public:
    explicit CStepCache(const CWalkability& walk) : walk_(walk) {}
    // Forgets every cell. `wrap`: the cells are brought into the main world first.
    void begin(const Stepper& who, bool wrap);
    // CWalkability::stepHeight with the kept surfaces.
    bool stepHeight(int x, int y, int z, int nx, int ny, int direction, int& newZ);

private:
    // Cells this far around the start are found directly; others by hashing.
    static constexpr int kWindow = 128;

    struct Cell {
        int x = 0, y = 0;
        LandShape land;
        uint32_t first = 0;  // collected surfaces, then the sorted ones
        uint32_t count = 0;  // collected; the sorted ones are one more
    };
    struct WindowSlot {
        uint32_t stamp = 0;  // the search it was filled in
        uint32_t index = 0;
    };
    struct OutsideSlot {
        int x = 0, y = 0;
        uint32_t index = 0;  // cell index + 1; 0 when empty
    };
    uint32_t cellIndex(int x, int y);
    uint32_t addCell(int x, int y);
    OutsideSlot* findOutside(int x, int y);
    CellSurfaces view(uint32_t index) const;

    const CWalkability& walk_;
    Stepper who_;
    bool wrap_ = false;
    uint32_t lastHere_ = 0;
    std::vector<Cell> cells_;
    std::vector<WalkSurface> surfaces_;
    std::vector<WindowSlot> window_;
    uint32_t stamp_ = 0;
    int originX_ = 0, originY_ = 0;
    std::vector<OutsideSlot> outside_;
    size_t outsideCount_ = 0;
    SurfaceList scratch_, sorted_;
};

// The arithmetic of GetZVal without the boxes; `ok` is false when the
// direction is outside 0..7 or the offset outside 0..2 (the base is returned).
int getZValue(const int8_t corners[4], int which, int offset, int direction, bool* directionOk, bool* offsetOk);

// Wraps a main-world coordinate once into 0..5119 (x) or 0..4095 (y).
int wrapX(int x);
int wrapY(int y);

}  // namespace ks::move
