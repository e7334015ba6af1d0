/*
 * Places, draws and hit-tests items and statics by their static art at kStaticArtBase plus the
 * looked-up graphic. Bounds stand the art on the cell's bottom corner; art that cannot be read
 * falls back to land record 0 in a 44 x 44 box. Drawing chooses the pixel operation from the tile
 * flags and hue: a ghost player forces hue 946 and removes translucency, and a preview adds it
 * back. Stacked piles are drawn a second time 5 pixels right and down, and itemCovers tests both
 * copies with the same rules.
 */
#include "render/item_draw.h"

#include <array>

#include "data/art.h"
#include "data/colour.h"
#include "data/hues.h"
#include "data/tile_data.h"
#include "render/grey_table.h"

namespace ks::render {

namespace {

uint32_t artNumber(const world::CWorldObject& obj) { return kStaticArtBase + obj.lookupGraphic(); }

bool stacked(const world::CWorldObject& obj, const RenderData& data) {
    return obj.isItem() && obj.isStackedPile(*data.tiles);
}

// Land record 0 in place of missing art, through the grey table while the
// player is a ghost.
void drawMissingArt(const DrawContext& ctx, int x, int y) {
    const RenderData& data = *ctx.data;
    if (!ctx.playerGhost) {
        data.art->drawLand(ctx.surface, 0, x, y, ctx.clip);
        return;
    }
    DataRecord r = data.art->landArt(0);
    if (!r.present()) return;
    // The land tile is decoded into a square, but only each row's diamond span, from landRowStart
    // over landRowCount pixels, is written.
    std::array<Pixel, kLandArtSize * kLandArtSize> tile{};
    if (!decodeLand(r.bytes(), tile.data())) return;
    ClipRect c = ctx.surface.bounds(ctx.clip);
    for (int row = 0; row < kLandArtSize; ++row) {
        int sy = y + row;
        if (sy < c.top || sy >= c.bottom) continue;
        for (int col = landRowStart(row), end = col + landRowCount(row); col < end; ++col) {
            int sx = x + col;
            if (sx < c.left || sx >= c.right) continue;
            // The grey table works on the 5-5-5 colour and is widened afterwards for a 5-6-5
            // screen.
            Pixel p = (*data.grey)[tile[size_t(row * kLandArtSize + col)]];
            ctx.surface.row(sy)[sx] = data.use565 ? widen565(p) : p;
        }
    }
}

}  // namespace

WorldRect itemBounds(const world::CWorldObject& obj, const RenderData& data) {
    int sx = worldPixelX(obj.x, obj.y);
    StaticArt art;
    if (!data.art->staticArt(artNumber(obj), art)) {
        int top = worldPixelY(obj.x, obj.y, obj.z);
        return {sx, top, sx + kLandArtSize, top + kLandArtSize};
    }
    int extra = stacked(obj, data) ? 5 : 0;
    // For 20 x 30 art unstacked, with sx 100 and cell y 50, bottom is 93 and the rectangle is
    // 90–110 by 63–93; stacked, it becomes 88–113 by 58–93.
    int bottom = worldPixelY(obj.x, obj.y, obj.z) + 43;
    int width = art.width() + extra;
    int left = sx - width / 2;
    return {left, bottom - art.height() - extra, left + width, bottom};
}

PixelOp itemPixelOp(uint32_t tileFlags, bool hued) {
    bool t = tileFlags & TileFlag::Translucent, f = tileFlags & TileFlag::Faint, p = tileFlags & TileFlag::PartialHue;
    // With a hue, Faint matters only together with Translucent; without one, PartialHue is
    // ignored.
    if (hued) {
        if (!t && !p) return PixelOp::TransparentHue;  // hue alone or with Faint
        if (p && !t) return PixelOp::TransparentPartialHue;
        if (t && !f && !p) return PixelOp::TransparentHueBlend;
        if (t && p && !f) return PixelOp::TransparentPartialHueBlend;
        return PixelOp::TransparentCopy;  // Translucent + Faint with a hue
    }
    if (t && f) return PixelOp::TransparentFaintBlend;  // with or without PartialHue
    if (t) return PixelOp::TransparentBlend;           // with or without PartialHue
    return PixelOp::TransparentCopy;
}

bool itemNeverDrawn(const world::CWorldObject& obj, uint32_t tileFlags) {
    if (obj.isItem() && static_cast<const world::CItem&>(obj).hidden()) return true;
    if (obj.graphic == 1 || (obj.graphic >= 8600 && obj.graphic <= 8610)) return true;
    return obj.hue > kHighestDrawnHue || (tileFlags & TileFlag::NoDraw);
}

void drawItemObject(const world::CWorldObject& obj, const WorldRect& bounds, const DrawContext& ctx, bool preview) {
    const RenderData& data = *ctx.data;
    uint32_t flags = obj.tileFlags(*data.tiles);
    if (itemNeverDrawn(obj, flags)) return;
    Hue hue = obj.hue;
    if (ctx.playerGhost) {
        // Hue 946 with translucency removed gives TransparentHue or TransparentPartialHue, but a
        // ghost's preview part, made translucent below, gets the blend operation instead.
        hue = kGhostHue;
        flags &= ~(TileFlag::Translucent | TileFlag::Faint);
    }
    if (preview) flags |= TileFlag::Translucent;
    int x = bounds.left - ctx.cameraX, y = bounds.top - ctx.cameraY;
    StaticArt art;
    if (!data.art->staticArt(artNumber(obj), art)) {
        // Land record 0 is drawn at the bounds' corner, matching the 44 x 44 bounds given for
        // missing art.
        drawMissingArt(ctx, x, y);
        return;
    }
    PixelWriter w{itemPixelOp(flags, hue != 0), data.hues->itemShades(hue), data.use565};
    const ClipRect& r = ctx.clip;
    // When the whole bounds, stack offset included, lie inside the clip, the unclipped run drawer
    // is used for both copies.
    bool inside = x >= r.left && y >= r.top && x + (bounds.right - bounds.left) <= r.right &&
                  y + (bounds.bottom - bounds.top) <= r.bottom;
    auto draw = [&](int dx, int dy) {
        if (inside)
            drawRuns(ctx.surface, w, art, x + dx, y + dy);
        else
            drawRunsClipped(ctx.surface, w, art, r, x + dx, y + dy);
    };
    draw(0, 0);
    // The first copy fills the bounds' top-left and the second reaches the bottom-right, inside
    // the 5 extra pixels.
    if (stacked(obj, data)) draw(5, 5);
}

bool itemCovers(const world::CWorldObject& obj, const WorldRect& bounds, const RenderData& data, int wx, int wy) {
    if (!bounds.contains(wx, wy)) return false;
    StaticArt art;
    if (!data.art->staticArt(artNumber(obj), art)) return true;  // land record 0 fills its bounds
    int x = wx - bounds.left, y = wy - bounds.top;
    if (art.pixelAt(x, y) != 0) return true;
    // The second copy, drawn 5 pixels right and down, is tested by looking 5 pixels back into the
    // art.
    return stacked(obj, data) && art.pixelAt(x - 5, y - 5) != 0;
}

}  // namespace ks::render
