#pragma once
// The isometric picture of the cells around the player in the screen buffer:
// the cell window and its draw order, the hidden rules (cave, ceiling, roofs,
// foliage), the dirty rectangles redrawn each frame and the ring scrolling,
// picking what lies under a screen point, and the house-placement preview.

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "data/multi.h"
#include "render/cell_window.h"
#include "render/dirty_list.h"
#include "render/screen_buffer.h"
#include "render/view_types.h"
#include "world/world.h"

namespace ks::render {

class Lighting;

constexpr int kNoCeiling = 127;

// A house placement following the pointer: its parts relative to the cell
// under the pointer.
struct PreviewRequest {
    int pointerX = 0, pointerY = 0;  // screen pixels
    std::vector<PreviewComponent> parts;
};

class WorldView {
public:
    // data.world, data.tiles, data.art and data.poses must be set; world is
    // the same store, which the view asks to destroy scenery leaving the window.
    WorldView(ScreenBuffer& screen, const RenderData& data, world::CWorld& world);
    WorldView(const WorldView&) = delete;
    WorldView& operator=(const WorldView&) = delete;

    // --- draw order ---------------------------------------------------------
    // Files a placed object (bounds, key, cell) and marks its rectangle dirty;
    // an object already filed is taken out first. Objects outside the window
    // or not in the world are not filed.
    void placeInView(world::CWorldObject& obj);
    // Unlinks the object (and a mobile's bands), marking its rectangle dirty.
    void removeFromView(world::CWorldObject& obj);
    void redraw(world::CWorldObject& obj) { placeInView(obj); }
    bool filed(const world::CWorldObject& obj) const { return placements_.count(&obj) != 0; }
    // The object's drawn bounds in screen pixels as it was last filed; false
    // when it is not in the view.
    bool screenBounds(const world::CWorldObject& obj, ClipRect& out) const;
    // Files every placed mobile again whose bounds, cell, key or frame changed.
    void refreshMobiles();

    // --- window and camera ------------------------------------------------------
    // The window's corner follows the player: corner = player - 32. False
    // when it was already there.
    bool moveWindow(int playerX, int playerY);
    // The world pixel shown at screen (0, 0). A change scrolls the picture, a
    // jump of more than 639 across or 319 down redraws it all.
    void setCamera(int x, int y);
    // Told of every scroll a camera change makes, with the scroll's (dx, dy)
    // (the weather moves with the ground).
    std::function<void(int dx, int dy)> scrolled;
    int cameraX() const { return cameraX_; }
    int cameraY() const { return cameraY_; }
    const CellWindow& window() const { return window_; }

    // --- hiding -----------------------------------------------------------------
    bool isHidden(const world::CWorldObject& obj) const;
    void updateCeiling();
    void updateCaveMode();
    // The land around the player was (re)loaded: cave mode, then the ceiling.
    void landReloaded();
    bool caveMode() const { return cave_; }
    int cutHeight() const { return cutHeight_; }
    int ceiling() const { return ceiling_; }

    // --- dirty rectangles and frames ----------------------------------------------
    void markDirty(const ClipRect& screenRect);
    void markWorldDirty(const WorldRect& r);
    void redrawAll();
    // Moves the picture by (dx, dy) pixels by moving the ring's start.
    void scroll(int dx, int dy);
    // Draws every dirty rectangle; a preview's parts are shown for this frame.
    void renderFrame(const PreviewRequest* preview = nullptr);
    const std::vector<ClipRect>& dirty() const { return dirty_.rects(); }
    const std::vector<ClipRect>& previousDirty() const { return previous_; }
    bool fullyScheduled() const { return allScheduled_; }
    // Lighting darkens each rectangle once the world is drawn into it, and
    // hears of every mobile marked dirty (for the lights it wears).
    void setLighting(Lighting* lighting) { lighting_ = lighting; }
    // While frozen (the death fade owns the picture) markDirty and redrawAll do nothing.
    void setFrozen(bool frozen) { frozen_ = frozen; }
    bool frozen() const { return frozen_; }

    // --- picking ------------------------------------------------------------------
    // The frontmost object whose drawn pixels cover screen point (x, y).
    world::CWorldObject* objectAt(int x, int y, bool includeLand) const;
    // The cell of the land whose bounds hold the point and whose centre is
    // nearest; false (and -1, -1) when none.
    bool cellAt(int x, int y, int& cellX, int& cellY) const;

private:
    struct Placement {
        int cell = 0;  // window list index of the object's entry
        WorldRect bounds;  // as picking, texts and effects know them
        WorldRect drawn;   // every pixel drawing touches: what is marked and redrawn
        int key = 0;
        int frameCounter = 0;  // mobiles: the pose it was filed with
        uint8_t bandCount = 0;
        std::array<int16_t, kMaxBands> bandCells{};
        bool faintHidden = false;
    };

    EntryKind kindOf(const world::CWorldObject& obj) const;
    WorldRect boundsOf(const world::CWorldObject& obj, EntryKind kind) const;
    WorldRect drawnBoundsOf(const world::CWorldObject& obj, EntryKind kind, const WorldRect& bounds) const;
    // Files obj, without looking at its placed state (preview parts are not placed).
    void file(world::CWorldObject& obj, EntryKind kind);
    void unfile(world::CWorldObject& obj, bool markOld);
    void emptyCell(int index, std::vector<world::CWorldObject*>& destroyLater);
    void refileAll();
    void fileMissing();

    void drawRect(const ClipRect& r);
    void drawEntry(const ViewEntry& e, const DrawContext& ctx) const;

    bool hiddenIgnoringCeiling(const world::CWorldObject& obj) const;
    bool itemHidden(const world::CWorldObject& obj, bool withCeiling) const;
    bool mobileHidden(const world::CMobile& m) const;
    bool landHidden(const world::CLand& land) const;
    bool coveredAt(int x, int y, int z) const;
    int landHeightAt(int x, int y) const;
    int roofRegionMinimum(int x, int y, int h) const;
    void updateFoliage();

    ScreenBuffer& screen_;
    const RenderData& data_;
    world::CWorld& world_;
    CellWindow window_;
    std::unordered_map<const world::CWorldObject*, Placement> placements_;
    DirtyList dirty_;
    std::vector<ClipRect> previous_;
    bool allScheduled_ = true;
    bool windowPlaced_ = false;
    bool cameraKnown_ = false;
    int cameraX_ = 0, cameraY_ = 0;
    bool cave_ = false;
    int cutHeight_ = kNoCeiling;
    int ceiling_ = kNoCeiling;
    Lighting* lighting_ = nullptr;
    bool frozen_ = false;
    bool ghostDrawn_ = false;  // the player's ghost state the picture shows
};

}  // namespace ks::render
