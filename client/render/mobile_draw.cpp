#include "render/mobile_draw.h"

#include <algorithm>
#include <array>

#include "data/hues.h"
#include "render/effect_object.h"
#include "data/tile_data.h"
#include "world/world.h"

namespace ks::render {

namespace {

using world::CItem;
using world::CMobile;

// Layers 0 to 25 can be drawn; what lies beyond is never worn visibly.
constexpr int kDrawnLayers = world::kMountLayer + 1;
using WornLayers = std::array<const CItem*, kDrawnLayers>;

constexpr uint8_t kLayerOrder[] = {5, 4, 3, 24, 13, 17, 8, 9, 14, 15, 19, 7, 23, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 20, 25};
// Facing 3 (south-east, straight down) shows the back: the cloak goes first.
constexpr uint8_t kLayerOrderFacing3[] = {20, 5, 4, 3, 24, 13, 17, 8, 9, 14, 15, 19, 7, 23, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 25};

constexpr uint16_t kTwoHanded[] = {0x263, 0x264, 0x265, 0x266, 0x267, 0x268, 0x269, 0x26D, 0x270, 0x272,
                                   0x274, 0x27A, 0x27C, 0x27F, 0x281, 0x286, 0x288, 0x289, 0x28B};

bool twoHanded(uint32_t anim) {
    if (anim < 0x263 || anim > 0x28B) return false;
    return std::find(std::begin(kTwoHanded), std::end(kTwoHanded), anim) != std::end(kTwoHanded);
}

bool lightWeight(uint32_t anim) { return (anim >= 0x240 && anim <= 0x246) || anim == 0x3E0 || anim == 0x3E1; }

bool noShadow(uint32_t body) { return body == 221 || body == 151 || body == 150 || body == 52 || body == 21; }

world::StaticTileInfo tileOf(const world::TileInfoSource& tiles, const CItem& item) {
    return world::staticTileOf(tiles, item.lookupGraphic());
}

// Bodies 0 to 149 that run with their own running action.
bool runsWithOwnAction(uint32_t body) {
    return (body >= 4 && body <= 6) || body == 9 || body == 10 || body == 12 || body == 30 || body == 39 ||
           (body >= 59 && body <= 61);
}

// The record of (body, action, facing), action 0 when the body has fewer actions.
std::optional<AnimRecordRef> actionRecord(uint32_t body, uint32_t& action, uint8_t facing) {
    if (action >= actionsForBody(body)) action = 0;
    return recordFor(body, action, facing);
}

// Action and number of frames used for a mobile without a requested animation.
struct Situation {
    uint32_t action;
    int frames;
};

Situation situationOf(const CMobile& m, uint32_t body, const MobilePose& pose, const world::TileInfoSource& tiles) {
    bool idle = pose.idle, running = pose.running;
    if (body < 150) {
        if (idle) return (body == 13 || body == 15 || body == 16) ? Situation{8, 6} : Situation{1, 1};
        return (running && runsWithOwnAction(body)) ? Situation{19, 10} : Situation{0, 10};
    }
    if (body < 200) return idle ? Situation{2, 1} : running ? Situation{1, 10} : Situation{0, 10};
    if (body < 400) return idle ? Situation{2, 1} : running ? Situation{1, 5} : Situation{0, 5};

    bool mounted = m.layers[world::kMountLayer] != nullptr;
    const CItem* hand1 = m.layers[1];
    const CItem* hand2 = m.layers[2];
    uint32_t hand2Anim = hand2 ? tileOf(tiles, *hand2).animation : 0;
    bool light = hand2 && (tileOf(tiles, *hand2).flags & TileFlag::LightSource) && hand2Anim == body;
    if (idle) {
        if (mounted) return light ? Situation{28, 7} : Situation{25, 1};
        if (m.warMode) {
            if (light) return {2, 10};
            bool both = (hand1 && twoHanded(tileOf(tiles, *hand1).animation)) || (hand2 && twoHanded(hand2Anim));
            return {both ? 8u : 7u, 1};
        }
        return light ? Situation{0, 10} : Situation{4, 1};
    }
    if (mounted) return {running ? 24u : 23u, 5};
    bool heavyInHand = hand2 && !lightWeight(hand2Anim);
    if (running) return {heavyInHand ? 3u : 2u, 10};
    if (m.warMode) return {15, 10};
    return {heavyInHand ? 1u : 0u, 10};
}

// One figure to draw: a mobile or a corpse, with what it wears.
struct Figure {
    const CMobile* mobile = nullptr;  // null for a corpse
    MobilePose pose;
    uint32_t body = 0;  // animation body
    uint32_t corpseBody = 0;
    uint8_t facing = 0;
    Hue hue = 0;
    WorldPoint anchor;
    WornLayers worn{};
    bool drawn = false;  // false: nothing at all is drawn
};

Figure mobileFigure(const CMobile& m, const RenderData& data) {
    Figure f;
    f.mobile = &m;
    f.pose = data.poses ? data.poses->pose(m) : MobilePose{};
    f.body = animationBody(m.graphic);
    f.facing = m.direction();
    f.hue = m.hue;
    f.anchor = mobileAnchor(m, f.pose);
    for (int l = 0; l < kDrawnLayers; ++l) f.worn[size_t(l)] = m.layers[size_t(l)];
    f.drawn = f.body < kFirstUndrawnBody && (!m.hidden() || m.isPlayer());
    return f;
}

Figure corpseFigure(const world::CCorpse& c, const RenderData& data) {
    Figure f;
    f.body = f.corpseBody = c.amount;
    f.facing = c.facing & 7;
    f.hue = c.hue;
    f.anchor = corpseAnchor(c);
    // The corpse keeps what it wears by serial; only items still known are drawn.
    if (data.world)
        for (int l = 0; l < kDrawnLayers && l < world::kCorpseLayers; ++l) {
            const CItem* item = c.layers[size_t(l)] ? data.world->find(c.layers[size_t(l)]) : nullptr;
            if (item && !item->isMobile()) f.worn[size_t(l)] = item;
        }
    f.drawn = f.body < kFirstUndrawnBody;
    return f;
}

ActionChoice choiceFor(const Figure& f, uint32_t animBody, const RenderData& data) {
    if (f.mobile) return chooseAction(*f.mobile, animBody, f.pose, *data.tiles);
    return corpseAction(f.corpseBody, animBody, f.facing);
}

// One drawn piece of a figure: its body or a worn item, with the frame it shows.
struct Part {
    const AnimRecord& record;
    const AnimFrame& frame;
    bool mirrored;
    const CItem* item;  // null for the body
};

// Calls fn(const Part&) for the body, then (bodies of 400 and up) for each
// worn layer in drawing order. Each record is used before the next is fetched,
// as fetched records last only until the next fetch. A body that shows
// nothing ends the walk: nothing of the figure is drawn. Returns the frame
// count of the body's record (0 when absent).
template <class F>
int forEachPart(const Figure& fig, const RenderData& data, F&& fn) {
    if (!fig.drawn || !data.anims || !data.tiles) return 0;
    AnimRecord record;
    ActionChoice body = choiceFor(fig, fig.body, data);
    if (!body.record || !data.anims->record(body.record->record, record)) return 0;
    int bodyFrames = record.frameCount();
    std::optional<AnimFrame> frame = record.frame(body.frame);
    if (!frame) return bodyFrames;
    fn(Part{record, *frame, body.record->mirrored, nullptr});
    if (fig.body < 400) return bodyFrames;

    for (uint8_t layer : layerOrder(fig.facing)) {
        const CItem* item = fig.worn[layer];
        if (!item || !layerDrawn(layer, fig.worn)) continue;
        uint32_t anim = tileOf(*data.tiles, *item).animation;
        ActionChoice worn = choiceFor(fig, anim, data);
        if (!worn.record || !data.anims->record(worn.record->record, record)) continue;
        std::optional<AnimFrame> wornFrame = record.frame(worn.frame);
        if (wornFrame) fn(Part{record, *wornFrame, worn.record->mirrored, item});
    }
    return bodyFrames;
}

// The rectangle a frame covers around the anchor; below the anchor only when
// the frame reaches there.
WorldRect frameRect(const AnimFrame& f, bool mirrored, WorldPoint a) {
    int width = std::max(0, f.width), height = std::max(0, f.height);
    int cx = mirrored ? width - f.centreX : f.centreX;
    int bottom = a.y - f.centreY;
    if (f.centreY >= 0) bottom = a.y, height += f.centreY;
    int left = a.x - cx;
    return {left, bottom - height, left + width, bottom};
}

WorldRect unite(const WorldRect& a, const WorldRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

WorldRect figureBounds(const Figure& fig, const RenderData& data) {
    WorldRect bounds{fig.anchor.x, fig.anchor.y, fig.anchor.x, fig.anchor.y};
    forEachPart(fig, data, [&](const Part& p) {
        WorldRect r = frameRect(p.frame, p.mirrored, fig.anchor);
        if (p.item) {
            bounds = unite(bounds, r);
            return;
        }
        r.right += (r.bottom - r.top) / 2;  // room for the shadow's lean
        bounds = r;
    });
    return bounds;
}

bool figureCovers(const Figure& fig, const RenderData& data, int wx, int wy) {
    bool hit = false;
    forEachPart(fig, data, [&](const Part& p) {
        if (!hit) hit = p.frame.coversPoint(fig.anchor.x, fig.anchor.y, p.mirrored, wx, wy);
    });
    return hit;
}

// How a figure's pixels are written for a hue (0: as drawn).
PixelWriter writerFor(Hue hue, const RenderData& data) {
    PixelWriter w;
    w.use565 = data.use565;
    // Entries beyond the table give no shades: the figure is drawn unhued.
    w.hue = data.hues ? data.hues->bodyShades(hue & ~kPartialHueBit) : nullptr;
    w.op = (hue & kPartialHueBit) ? PixelOp::TransparentPartialHue : PixelOp::TransparentHue;
    return w;
}

// Draws a figure; `grey` draws every piece in the grey hue, `shadow` the
// body's shadow first. Returns the body record's frame count.
int drawFigure(const Figure& fig, const DrawContext& ctx, ClipRect clip, bool grey, bool shadow) {
    const RenderData& data = *ctx.data;
    int sx = fig.anchor.x - ctx.cameraX, sy = fig.anchor.y - ctx.cameraY;
    return forEachPart(fig, data, [&](const Part& p) {
        Hue hue;
        if (grey) {
            hue = kGreyHue;
        } else if (p.item) {
            bool partial = tileOf(*data.tiles, *p.item).flags & TileFlag::PartialHue;
            hue = partial ? Hue(p.item->hue | kPartialHueBit) : p.item->hue;
        } else {
            hue = fig.hue;
        }
        if (!p.item && shadow) drawAnimShadow(ctx.surface, p.frame, clip, sx, sy, p.mirrored, data.use565);
        drawAnimFrame(ctx.surface, writerFor(hue, data), p.record, p.frame, clip, sx, sy, p.mirrored);
    });
}

}  // namespace

WorldPoint mobileAnchor(const CMobile& m, const MobilePose& pose) {
    return {worldPixelX(m.x, m.y) + 1 - pose.offsetX, (m.x + m.y) * 22 - 4 * pose.drawHeight + 20 - pose.offsetY};
}

WorldPoint corpseAnchor(const world::CCorpse& c) {
    return {worldPixelX(c.x, c.y) + 1, worldPixelY(c.x, c.y, c.z) + 20};
}

uint32_t animationBody(uint32_t body) { return body == 402 || body == 403 ? body - 2 : body; }

ActionChoice chooseAction(const CMobile& m, uint32_t animBody, const MobilePose& pose,
                          const world::TileInfoSource& tiles) {
    ActionChoice c;
    if (m.animation.active) {
        // A requested animation shows its own frame; actions beyond any body's are not shown.
        uint32_t a = m.animation.action;
        c.action = a < 35 ? a : 0;
        c.frame = a < 35 ? m.animation.frame : 0;
    } else {
        Situation s = situationOf(m, animBody, pose, tiles);
        c.action = s.action;
        c.frame = s.frames == 1 ? 0 : static_cast<int>(static_cast<unsigned>(pose.frameCounter) % unsigned(s.frames - 1));
    }
    c.record = actionRecord(animBody, c.action, m.direction());
    return c;
}

ActionChoice corpseAction(uint32_t corpseBody, uint32_t animBody, uint8_t facing) {
    ActionChoice c;
    c.action = corpseBody < 150 ? 2 : corpseBody < 400 ? 8 : 21;
    c.frame = corpseBody < 400 ? 3 : 5;
    c.record = actionRecord(animBody, c.action, facing);
    return c;
}

std::span<const uint8_t> layerOrder(uint8_t facing) {
    if ((facing & 7) == 3) return kLayerOrderFacing3;
    return kLayerOrder;
}

bool layerDrawn(int layer, std::span<const CItem* const> worn) {
    auto wears = [&](int l) { return size_t(l) < worn.size() && worn[size_t(l)] != nullptr; };
    switch (layer) {
    case 21: return false;  // the backpack is never shown
    case 3:
    case 4: return !wears(24);
    case 13:
    case 19: return !wears(22);
    default: return true;
    }
}

WorldRect mobileBounds(const CMobile& m, const RenderData& data) { return figureBounds(mobileFigure(m, data), data); }

WorldRect shadowedBounds(const WorldRect& bounds, int anchorY) {
    WorldRect r = bounds;
    // A run y rows below the anchor casts its shadow y / 2 columns to the left.
    if (r.bottom > anchorY) r.left -= (r.bottom - anchorY) / 2;
    return r;
}

WorldRect corpseBounds(const world::CCorpse& c, const RenderData& data) {
    return figureBounds(corpseFigure(c, data), data);
}

int diagonalShift(const WorldRect& bounds, WorldPoint anchor) {
    int reach = bounds.right - anchor.x;
    return reach > 44 ? (reach + 22) / 44 : 0;
}

void drawMobile(const CMobile& m, const DrawContext& ctx, bool band) {
    const RenderData& data = *ctx.data;
    Figure fig = mobileFigure(m, data);
    ClipRect clip = ctx.clip;
    // A tall creature's lower part is drawn by its bands, in front of the
    // scenery of the cells below it.
    if (fig.body < 400 && !band) clip.bottom = std::min(clip.bottom, fig.anchor.y - ctx.cameraY);
    bool hiddenPlayer = m.isPlayer() && m.hidden();
    // Ghosts and the living see each other in grey.
    bool grey = hiddenPlayer || (!m.isPlayer() && ctx.playerGhost != m.isGhost());
    bool shadow = !noShadow(fig.body) && !(m.isPlayer() && (m.hidden() || m.isGhost()));
    m.drawnFrameCount = drawFigure(fig, ctx, clip, grey, shadow);
    if (m.attachedEffects.empty() || band) return;
    WorldRect b = mobileBounds(m, data);
    int cx = (b.left + b.right) / 2 - ctx.cameraX, cy = (b.top + b.bottom) / 2 - ctx.cameraY;
    for (const world::AttachedEffect* e : m.attachedEffects) drawArtCentred(e->graphic, cx, cy, ctx);
}

void drawCorpse(const world::CCorpse& c, const DrawContext& ctx) {
    Figure fig = corpseFigure(c, *ctx.data);
    drawFigure(fig, ctx, ctx.clip, false, !noShadow(fig.body));
}

bool mobileCovers(const CMobile& m, const RenderData& data, int wx, int wy) {
    return figureCovers(mobileFigure(m, data), data, wx, wy);
}

bool corpseCovers(const world::CCorpse& c, const RenderData& data, int wx, int wy) {
    return figureCovers(corpseFigure(c, data), data, wx, wy);
}

}  // namespace ks::render
