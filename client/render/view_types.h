#pragma once
// What every drawing routine of the world view shares: world-pixel geometry,
// the readers drawing uses, how far each mobile is through its step, and the
// one pass of drawing into a dirty rectangle.

#include <cstdint>

#include "common/types.h"
#include "data/surface.h"

namespace ks {
class ArtReader;
class GumpReader;
class AnimReader;
class HueTable;
class GreyTable;
}  // namespace ks

namespace ks::world {
class CWorld;
class CMobile;
class TileInfoSource;
}  // namespace ks::world

namespace ks::render {

constexpr int kMapWidthForView = 6144;  // the projection's x offset (the map's width in cells)

// A rectangle in world pixels, right and bottom exclusive.
struct WorldRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool intersects(const WorldRect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const WorldRect&, const WorldRect&) = default;
};

// World pixel position of the top corner of cell (x, y) at height z.
constexpr int worldPixelX(int x, int y) { return (x - y + kMapWidthForView) * 22; }
constexpr int worldPixelY(int x, int y, int z) { return (x + y) * 22 - 4 * z; }

// Where a mobile is within its step, as walking keeps it.
struct MobilePose {
    // Pixel offsets inside the step as the anchor subtracts them: the mobile
    // is drawn at its cell minus these (the walker's screen offset negated).
    int offsetX = 0, offsetY = 0;
    int drawHeight = 0;            // the height it is drawn at
    int frameCounter = 0;          // advances while it walks or idles
    bool idle = true;              // standing still
    bool running = false;
    bool midStep = false;          // filed under the cell it steps toward
};

class PoseSource {
public:
    virtual ~PoseSource() = default;
    virtual MobilePose pose(const world::CMobile& mobile) const = 0;
};

// The readers and tables drawing reads. Every pointer is set before drawing.
struct RenderData {
    const ArtReader* art = nullptr;
    const GumpReader* gumps = nullptr;  // lightning effects; none draws none
    const AnimReader* anims = nullptr;
    const HueTable* hues = nullptr;
    const GreyTable* grey = nullptr;
    const world::TileInfoSource* tiles = nullptr;
    const world::CWorld* world = nullptr;
    const PoseSource* poses = nullptr;
    bool use565 = false;
};

// One drawing pass: the world into the clip rectangle of the screen. The
// world view hands out one unbroken piece of the ring buffer at a time, with
// the surface starting at the piece's first pixel and the camera moved to
// match, so drawing only ever addresses pixels inside the buffer.
struct DrawContext {
    Surface surface;             // the piece's pixels in plain row-major addressing
    ClipRect clip;               // the dirty rectangle, in surface pixels
    int cameraX = 0, cameraY = 0;  // world pixel shown at surface (0, 0)
    bool playerGhost = false;
    bool caveMode = false;
    int cutHeight = 127;
    const RenderData* data = nullptr;
};

}  // namespace ks::render
