/*
 * Keeps the world's objects filed in a 64 x 64 cell window and redraws the screen only where
 * something changed. Filing works out an object's bounds, cell and key, records them in
 * placements_ and adds a ViewEntry to the cell's list, so unfiling can remove exactly those
 * entries; filing and unfiling both mark the drawn area dirty. Dirty rectangles are kept in screen
 * pixels against the ring start, which camera scrolls move. renderFrame draws each dirty rectangle
 * by walking visibleCells back to front, then clears the list.
 */
#include "render/world_view.h"

#include <algorithm>
#include <cstdlib>

#include "render/effect_object.h"
#include "render/item_draw.h"
#include "render/land_draw.h"
#include "render/lighting.h"
#include "render/mobile_draw.h"

namespace ks::render {

namespace {

constexpr int kScreenW = DirtyList::kWidth;
constexpr int kScreenH = DirtyList::kHeight;

// A step under way files the mobile under the cell it leaves, so that it is
// drawn after what stands there.
void midStepCell(int facing, int& x, int& y) {
    // Facings 2 to 4 keep the cell; 7 moves both coordinates, so a mobile at (10, 10) facing 7 is
    // filed under (11, 11).
    switch (facing & 7) {
    case 0:
    case 1: y += 1; break;
    case 5:
    case 6: x += 1; break;
    case 7: x += 1, y += 1; break;
    default: break;
    }
}

// How many cells to the right a mobile's picture reaches past its anchor.
int diagonalShift(const WorldRect& bounds, int anchorX) {
    int reach = bounds.right - anchorX;
    // The result is reach / 44 rounded to the nearest cell: reach 45 gives 67 / 44 = 1 and reach
    // 100 gives 122 / 44 = 2, while reach 44 or less gives 0.
    return reach > 44 ? (reach + 22) / 44 : 0;
}

}  // namespace

WorldView::WorldView(ScreenBuffer& screen, const RenderData& data, world::CWorld& world)
    : screen_(screen), data_(data), world_(world) {}

// ---------------------------------------------------------------------------
// Draw order

EntryKind WorldView::kindOf(const world::CWorldObject& obj) const {
    // The first matching test wins, and anything else counts as an item; Band and Preview are
    // never returned, so those kinds only come from callers that pass them in.
    if (obj.isLand()) return EntryKind::Land;
    if (obj.isEffect()) return EntryKind::Effect;
    if (obj.isMobile()) return EntryKind::Mobile;
    if (obj.isCorpse()) return EntryKind::Corpse;
    return EntryKind::Item;
}

// Only effect bounds depend on the current camera; every other kind is measured in world pixels
// from the object alone.
WorldRect WorldView::boundsOf(const world::CWorldObject& obj, EntryKind kind) const {
    switch (kind) {
    case EntryKind::Land: return landBounds(static_cast<const world::CLand&>(obj));
    case EntryKind::Mobile: return mobileBounds(static_cast<const world::CMobile&>(obj), data_);
    case EntryKind::Corpse: return corpseBounds(static_cast<const world::CCorpse&>(obj), data_);
    case EntryKind::Effect:
        return effectBounds(static_cast<const CEffectObject&>(obj).picture, data_, cameraX_, cameraY_);
    default: return itemBounds(obj, data_);
    }
}

// Unfiling first means a repeated call leaves no second entry, and an object that has left the
// world ends up removed, with its old area marked dirty.
void WorldView::placeInView(world::CWorldObject& obj) {
    unfile(obj, true);
    if (obj.location != world::Location::World) return;
    file(obj, kindOf(obj));
}

void WorldView::removeFromView(world::CWorldObject& obj) { unfile(obj, true); }

bool WorldView::screenBounds(const world::CWorldObject& obj, ClipRect& out) const {
    auto it = placements_.find(&obj);
    if (it == placements_.end()) return false;
    const WorldRect& b = it->second.bounds;
    out = ClipRect{b.left - cameraX_, b.top - cameraY_, b.right - cameraX_, b.bottom - cameraY_};
    return true;
}

// Mobiles and corpses grow by their shadow and land has its own drawn area; other kinds draw
// exactly their bounds. Without a pose source a mobile uses the default pose.
WorldRect WorldView::drawnBoundsOf(const world::CWorldObject& obj, EntryKind kind, const WorldRect& bounds) const {
    switch (kind) {
    case EntryKind::Land: return landDrawnBounds(static_cast<const world::CLand&>(obj));
    case EntryKind::Mobile: {
        const auto& m = static_cast<const world::CMobile&>(obj);
        return shadowedBounds(bounds, mobileAnchor(m, data_.poses ? data_.poses->pose(m) : MobilePose{}).y);
    }
    case EntryKind::Corpse: return shadowedBounds(bounds, corpseAnchor(static_cast<const world::CCorpse&>(obj)).y);
    default: return bounds;
    }
}

// For a mobile the shift files it under (x + s, y - s), which keeps x + y, the depth row, and
// moves worldPixelX 44 pixels per step. The mid-step move applies only to x and y; shiftedX and
// shiftedY keep the cell without it for the bands.
void WorldView::file(world::CWorldObject& obj, EntryKind kind) {
    WorldRect bounds = boundsOf(obj, kind);
    int key = drawKey(obj, *data_.tiles);
    int x = obj.x, y = obj.y;
    Placement p;
    int shiftedX = x, shiftedY = y;  // with the diagonal shift only
    if (kind == EntryKind::Mobile) {
        const auto& m = static_cast<const world::CMobile&>(obj);
        MobilePose pose = data_.poses ? data_.poses->pose(m) : MobilePose{};
        p.frameCounter = pose.frameCounter;
        int s = diagonalShift(bounds, mobileAnchor(m, pose).x);
        shiftedX += s, shiftedY -= s;
        x = shiftedX, y = shiftedY;
        if (pose.midStep) midStepCell(m.direction(), x, y);
    }
    // An object outside the window gets no placement, so fileMissing picks it up once the window
    // covers its cell.
    if (!window_.contains(x, y)) return;
    // Drawing and dirty marks go by every pixel the object draws.
    WorldRect drawn = drawnBoundsOf(obj, kind, bounds);
    p.cell = CellWindow::index(x, y);
    p.bounds = bounds;
    p.drawn = drawn;
    p.key = key;
    window_.insert(p.cell, ViewEntry{&obj, drawn, key, kind, 0});

    // Only bodies below 400 are cut into bands. Band k is tagged k + 1 and its cell kept in
    // bandCells, so each band can later be removed by cell and tag.
    if (kind == EntryKind::Mobile && obj.graphic < 400) {
        // The part below the anchor line, in 44-pixel bands filed in front.
        const auto& m = static_cast<const world::CMobile&>(obj);
        MobilePose pose = data_.poses ? data_.poses->pose(m) : MobilePose{};
        std::array<Band, kMaxBands> bands;
        int count = cutIntoBands(drawn, mobileAnchor(m, pose).y, shiftedX, shiftedY, window_, bands);
        for (int k = 0; k < count; ++k) {
            int cell = CellWindow::index(bands[size_t(k)].x, bands[size_t(k)].y);
            window_.insert(cell, ViewEntry{&obj, bands[size_t(k)].rows, key, EntryKind::Band, uint8_t(k + 1)});
            p.bandCells[size_t(p.bandCount++)] = int16_t(cell);
        }
    }
    placements_[&obj] = p;
    markWorldDirty(drawn);
    if (kind == EntryKind::Mobile && lighting_) lighting_->wornLightsMoved(static_cast<const world::CMobile&>(obj));
}

void WorldView::unfile(world::CWorldObject& obj, bool markOld) {
    auto it = placements_.find(&obj);
    if (it == placements_.end()) return;
    const Placement& p = it->second;
    EntryKind kind = kindOf(obj);
    // Preview parts are filed as Preview although kindOf calls them items, so a failed removal
    // under the computed kind is retried as Preview.
    if (!window_.remove(p.cell, &obj, kind)) window_.remove(p.cell, &obj, EntryKind::Preview);
    for (int k = 0; k < p.bandCount; ++k) window_.remove(p.bandCells[size_t(k)], &obj, EntryKind::Band, uint8_t(k + 1));
    if (markOld) markWorldDirty(p.drawn);
    placements_.erase(it);
    if (markOld && kind == EntryKind::Mobile && lighting_)
        lighting_->wornLightsMoved(static_cast<const world::CMobile&>(obj));
}

// A mobile is re-placed when it has no placement, or its bounds, frame counter, draw key or target
// cell changed, or the target cell left the window; the target cell repeats the shift and mid-step
// move of file.
void WorldView::refreshMobiles() {
    std::vector<world::CWorldObject*> changed;
    world_.mobileList().forEach([&](world::CWorldObject* o) {
        if (o->location != world::Location::World) return;
        auto it = placements_.find(o);
        if (it == placements_.end()) {
            changed.push_back(o);
            return;
        }
        const auto& m = static_cast<const world::CMobile&>(*o);
        const Placement& p = it->second;
        MobilePose pose = data_.poses ? data_.poses->pose(m) : MobilePose{};
        WorldRect b = mobileBounds(m, data_);
        int s = diagonalShift(b, mobileAnchor(m, pose).x);
        int x = o->x + s, y = o->y - s;
        if (pose.midStep) midStepCell(m.direction(), x, y);
        // A new frame counter alone forces re-placing, whose dirty marks let the next frame show
        // the new animation frame.
        if (!(b == p.bounds) || p.frameCounter != pose.frameCounter || p.key != drawKey(*o, *data_.tiles) ||
            CellWindow::index(x, y) != p.cell || !window_.contains(x, y))
            changed.push_back(o);
    });
    for (world::CWorldObject* o : changed) placeInView(*o);
}

// ---------------------------------------------------------------------------
// Window and camera

void WorldView::emptyCell(int index, std::vector<world::CWorldObject*>& destroyLater) {
    // Swapping the list out empties the cell at once; entries are then worked through from the
    // local copy while their bands are removed from other cells.
    std::vector<ViewEntry> entries;
    entries.swap(window_.list(index));
    for (const ViewEntry& e : entries) {
        if (e.kind == EntryKind::Band) continue;  // a band goes with its cell; its mobile may stay
        auto it = placements_.find(e.obj);
        if (it == placements_.end()) continue;
        const Placement& p = it->second;
        for (int k = 0; k < p.bandCount; ++k)
            window_.remove(p.bandCells[size_t(k)], e.obj, EntryKind::Band, uint8_t(k + 1));
        placements_.erase(it);
        // Scenery of the map is the window's own and goes with it; items,
        // mobiles, preview parts and the parts of built multis have owners.
        bool scenery = e.kind == EntryKind::Land || (e.kind == EntryKind::Item && !e.obj->isItem() && !e.obj->keep());
        // Scenery is only gathered here; the caller destroys it once every leaving cell is
        // emptied.
        if (scenery && e.obj->location == world::Location::World) destroyLater.push_back(e.obj);
    }
}

bool WorldView::moveWindow(int playerX, int playerY) {
    // A player at (1000, 2000) puts the corner at (968, 1968); an unchanged corner returns false
    // and schedules nothing.
    int cx = playerX - kWindowCells / 2, cy = playerY - kWindowCells / 2;
    if (windowPlaced_ && cx == window_.cornerX() && cy == window_.cornerY()) return false;
    std::vector<world::CWorldObject*> destroyLater;
    if (!windowPlaced_) {
        for (int i = 0; i < CellWindow::kCells; ++i) emptyCell(i, destroyLater);
    } else {
        // Across the main world's edge the move is the short way round.
        int dx = cx - window_.cornerX(), dy = cy - window_.cornerY();
        // C++ % keeps the sign of d, so both corrections are needed: with size S, d = S - 3
        // becomes -3 and d = 2 - S becomes 2.
        auto shortest = [](int d, int size) {
            d %= size;
            if (d > size / 2) d -= size;
            if (d < -size / 2) d += size;
            return d;
        };
        bool wrapped = false;
        if (std::abs(dx) >= kMainWorldWidth / 2) dx = shortest(dx, kMainWorldWidth), wrapped = true;
        if (std::abs(dy) >= kMainWorldHeight / 2) dy = shortest(dy, kMainWorldHeight), wrapped = true;
        if (std::abs(dx) >= kWindowCells || std::abs(dy) >= kWindowCells) {
            for (int i = 0; i < CellWindow::kCells; ++i) emptyCell(i, destroyLater);
        } else {
            // Columns and rows that leave: those of the old window not in the new one.
            int oldX = window_.cornerX(), oldY = window_.cornerY();
            for (int i = 0; i < kWindowCells; ++i) {
                for (int j = 0; j < kWindowCells; ++j) {
                    int x = oldX + i, y = oldY + j;
                    // A cell stays when its offset from the new corner, (i - dx, j - dy), still
                    // lies within the window; with dx = 1 only the old column i = 0 leaves.
                    bool stays = i - dx >= 0 && i - dx < kWindowCells && j - dy >= 0 && j - dy < kWindowCells;
                    if (!stays) emptyCell(CellWindow::index(x, y), destroyLater);
                }
            }
        }
        if (wrapped) {
            // The corner is set before refiling because file checks window_.contains against the
            // corner in force.
            window_.setCorner(cx, cy);
            refileAll();  // every position moved by a map's width or height
        }
    }
    window_.setCorner(cx, cy);
    windowPlaced_ = true;
    // After the scenery is destroyed, fileMissing files what now lies inside the window, the
    // player is re-placed and the whole screen is redrawn.
    for (world::CWorldObject* o : destroyLater) world_.destroy(o);
    fileMissing();
    world::CPlayer& player = world_.player();
    if (player.location == world::Location::World) placeInView(player);
    redrawAll();
    return true;
}

void WorldView::fileMissing() {
    // What was placed while its cell lay outside the window.
    std::vector<world::CWorldObject*> missing;
    world_.worldList().forEach([&](world::CWorldObject* o) {
        // The test uses the object's own cell, not the shifted cell a mobile would be filed under.
        if (!placements_.count(o) && window_.contains(o->x, o->y)) missing.push_back(o);
    });
    for (world::CWorldObject* o : missing) placeInView(*o);
}

void WorldView::refileAll() {
    std::vector<world::CWorldObject*> objects;
    // Keys are copied first because placeInView erases and re-inserts placements, which would
    // break a walk over the map itself.
    for (const auto& [obj, p] : placements_) objects.push_back(const_cast<world::CWorldObject*>(obj));
    for (world::CWorldObject* o : objects) placeInView(*o);
}

void WorldView::setCamera(int x, int y) {
    if (cameraKnown_ && x == cameraX_ && y == cameraY_) return;
    int dx = x - cameraX_, dy = y - cameraY_;
    // Beyond 639 pixels across or 319 down everything is redrawn; a smaller move scrolls the
    // picture the opposite way, so a camera moving 10 pixels right shifts it 10 pixels left.
    bool jump = !cameraKnown_ || std::abs(dx) > 639 || std::abs(dy) > 319;
    cameraX_ = x, cameraY_ = y;
    cameraKnown_ = true;
    if (jump) {
        redrawAll();
    } else {
        scroll(-dx, -dy);
        if (scrolled) scrolled(-dx, -dy);
    }
}

// ---------------------------------------------------------------------------
// Dirty rectangles

void WorldView::markDirty(const ClipRect& r) {
    // While a full redraw is scheduled the rectangle is already covered, and while frozen nothing
    // is recorded; otherwise it is added with the current ring start.
    if (allScheduled_ || frozen_) return;
    dirty_.add(r, screen_.start());
}

void WorldView::markWorldDirty(const WorldRect& r) {
    if (allScheduled_ || r.empty()) return;
    // Far-off bounds are clamped first so the subtraction cannot overflow.
    auto clampX = [&](int v) { return int(std::clamp<int64_t>(int64_t(v) - cameraX_, -1, kScreenW + 1)); };
    auto clampY = [&](int v) { return int(std::clamp<int64_t>(int64_t(v) - cameraY_, -1, kScreenH + 1)); };
    markDirty({clampX(r.left), clampY(r.top), clampX(r.right), clampY(r.bottom)});
}

void WorldView::redrawAll() {
    if (frozen_) return;
    dirty_.clear();
    // With everything redrawn the ring can restart at zero; allScheduled_ then suppresses marks
    // and scrolls until renderFrame has drawn.
    screen_.setStart(0);
    dirty_.add({0, 0, kScreenW, kScreenH}, 0);
    allScheduled_ = true;
}

void WorldView::scroll(int dx, int dy) {
    if (allScheduled_) return;
    if (std::abs(dx) >= kScreenW || std::abs(dy) >= kScreenH) {
        redrawAll();
        return;
    }
    // The start drops by dy rows plus dx pixels, brought back into the ring since % keeps a
    // negative sign; with dx = -10 the start grows by 10, so screen x shows what was at x + 10.
    int64_t s = int64_t(screen_.start()) - (int64_t(dy) * kScreenW + dx);
    s %= int64_t(DirtyList::kPixels);
    if (s < 0) s += DirtyList::kPixels;
    screen_.setStart(uint32_t(s));
    // Pending rectangles move with the picture and only the uncovered strip is marked: dx = -10
    // marks the rightmost 10 columns.
    dirty_.move(dx, dy, screen_.start());
    if (dx > 0) markDirty({0, 0, dx, kScreenH});
    if (dx < 0) markDirty({kScreenW + dx, 0, kScreenW, kScreenH});
    if (dy > 0) markDirty({0, 0, kScreenW, dy});
    if (dy < 0) markDirty({0, kScreenH + dy, kScreenW, kScreenH});
}

// ---------------------------------------------------------------------------
// Frames

void WorldView::renderFrame(const PreviewRequest* preview) {
    // A ghost sees the whole world grey: dying or rising repaints all of it.
    bool ghost = world_.player().isGhost();
    if (ghost != ghostDrawn_ && !frozen_) {
        ghostDrawn_ = ghost;
        redrawAll();
    }
    std::vector<world::CMultiPart*> parts;
    // Preview parts are made at the pointer's cell and land height, filed as Preview for this
    // frame only, and unfiled after drawing so the next frame erases them unless they are made
    // again.
    if (preview && !preview->parts.empty()) {
        int cx = 0, cy = 0;
        if (cellAt(preview->pointerX, preview->pointerY, cx, cy)) {
            int z = landHeightAt(cx, cy);
            for (const PreviewComponent& c : preview->parts) {
                world::CMultiPart* part = world_.addPreviewPart(c.graphic, uint16_t(cx + c.dx), uint16_t(cy + c.dy),
                                                                int16_t(z + c.dz));
                if (!part) continue;
                parts.push_back(part);
                file(*part, EntryKind::Preview);
            }
        }
    }
    for (const ClipRect& r : dirty_.rects()) drawRect(r);
    previous_ = dirty_.rects();
    dirty_.clear();
    allScheduled_ = false;
    if (!parts.empty()) {
        for (world::CMultiPart* part : parts) unfile(*part, true);
        world_.clearPreview();
    }
}

void WorldView::drawRect(const ClipRect& r) {
    if (r.empty()) return;
    // The rectangle is one unbroken piece of the ring: drawing addresses it
    // from its own first pixel, with the camera moved to match, so no pointer
    // outside the buffer is ever formed.
    uint32_t start = screen_.start();
    // first is the ring index of the rectangle's top-left pixel; rows keep the full screen width
    // as their stride.
    uint32_t first = (uint32_t(r.top) * kScreenW + uint32_t(r.left) + start) % DirtyList::kPixels;
    DrawContext ctx;
    int w = r.right - r.left, h = r.bottom - r.top;
    ctx.surface = Surface::of(screen_.data() + first, w, h, kScreenW);
    ctx.clip = {0, 0, w, h};
    ctx.cameraX = cameraX_ + r.left;
    ctx.cameraY = cameraY_ + r.top;
    ctx.playerGhost = world_.player().isGhost();
    ctx.caveMode = cave_;
    ctx.cutHeight = cutHeight_;
    ctx.data = &data_;
    if (cave_)
        for (int y = 0; y < h; ++y) std::fill_n(ctx.surface.row(y), w, Pixel{0});
    WorldRect area{ctx.cameraX, ctx.cameraY, ctx.cameraX + w, ctx.cameraY + h};
    int cx = window_.cornerX(), cy = window_.cornerY();
    // Cells come back to front and entries in list order, so later ones paint over earlier ones;
    // only entries whose drawn bounds meet this rectangle's world area are drawn.
    for (const CellOffset& off : visibleCells()) {
        const auto& list = window_.at(cx + off.dx, cy + off.dy);
        for (const ViewEntry& e : list) {
            if (!e.bounds.intersects(area)) continue;
            // Preview parts are shown without being placed in the world.
            if (e.kind != EntryKind::Preview && isHidden(*e.obj)) continue;
            drawEntry(e, ctx);
        }
    }
    if (lighting_) lighting_->applyLighting(r, ctx.surface);
}

void WorldView::drawEntry(const ViewEntry& e, const DrawContext& ctx) const {
    switch (e.kind) {
    case EntryKind::Land: drawLandObject(static_cast<const world::CLand&>(*e.obj), ctx); break;
    case EntryKind::Mobile: drawMobile(static_cast<const world::CMobile&>(*e.obj), ctx, false); break;
    case EntryKind::Band: {
        // The band's rows are converted from world to surface pixels and narrow both the context
        // clip and the surface clip; an empty overlap draws nothing.
        DrawContext band = ctx;
        band.clip.top = std::max(ctx.clip.top, e.bounds.top - ctx.cameraY);
        band.clip.bottom = std::min(ctx.clip.bottom, e.bounds.bottom - ctx.cameraY);
        if (band.clip.empty()) return;
        band.surface.clip = band.clip;
        drawMobile(static_cast<const world::CMobile&>(*e.obj), band, true);
        break;
    }
    case EntryKind::Corpse: drawCorpse(static_cast<const world::CCorpse&>(*e.obj), ctx); break;
    case EntryKind::Item: drawItemObject(*e.obj, e.bounds, ctx, false); break;
    case EntryKind::Preview: drawItemObject(*e.obj, e.bounds, ctx, true); break;
    case EntryKind::Effect: drawEffect(static_cast<const CEffectObject&>(*e.obj), e.bounds, ctx); break;
    }
}

}  // namespace ks::render
