/*
 * Measures and draws an effect's picture. effectBounds takes the art's size (gump art for
 * lightning, static art otherwise), stands it on its point, grows it to the turned box for a
 * non-zero angle and adds the camera to get world pixels. drawEffect draws gumps and unturned art
 * straight at the bounds' corner. Turned art is sampled for every pixel of the box through the
 * shared fixed-point cosine and sine tables. Lightning is never turned.
 */
#include "render/effect_object.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/art.h"
#include "data/colour.h"
#include "data/gump.h"

namespace ks::render {

namespace {

Size pictureSize(const EffectPicture& p, const RenderData& data) {
    // Without a gump reader the size is empty, which effectBounds treats as having no art.
    if (p.lightning) return data.gumps ? data.gumps->gumpSize(p.graphic) : Size{};
    StaticArt art;
    if (!data.art || !data.art->staticArt(kStaticArtBase + p.graphic, art)) return {};
    return {art.width(), art.height()};
}

// The art's rectangle in screen pixels, unturned.
ClipRect artRect(const EffectPicture& p, Size s) {
    // The art is centred on the point and stands on it: 44 x 80 art at (100, 200) spans columns 78
    // to 122 and rows 120 to 200.
    int left = p.pointX - (s.width >> 1), top = p.pointY - s.height;
    return {left, top, left + s.width, top + s.height};
}

// The box holding the rectangle turned about its centre.
ClipRect turnedBox(const ClipRect& r, uint8_t angle) {
    const RotationTables& t = rotationTables();
    double c = t.ct[angle] / 65536.0, s = t.st[angle] / 65536.0;
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    double hw = (r.right - r.left) / 2.0, hh = (r.bottom - r.top) / 2.0;
    // Half-extents of the turned rectangle; at angle 64 (cosine 0, sine 1) a 40 x 20 rectangle
    // gets a box 20 wide and 40 high, plus the one-pixel margin added on the right and bottom.
    double ex = std::abs(hw * c) + std::abs(hh * s), ey = std::abs(hw * s) + std::abs(hh * c);
    return {int(std::floor(cx - ex)), int(std::floor(cy - ey)), int(std::ceil(cx + ex)) + 1,
            int(std::ceil(cy + ey)) + 1};
}

void drawTurned(const StaticArt& art, const ClipRect& box, const ClipRect& rect, uint8_t angle,
                const DrawContext& ctx) {
    const RotationTables& t = rotationTables();
    const int64_t ct = t.ct[angle], st = t.st[angle];
    const int w = art.width(), h = art.height(), hw = w / 2, hh = h / 2;
    ClipRect c = ctx.clip;
    // Only the part of the box inside the clip is visited.
    int x0 = std::max(box.left, c.left), x1 = std::min(box.right, c.right);
    int y0 = std::max(box.top, c.top), y1 = std::min(box.bottom, c.bottom);
    for (int sy = y0; sy < y1; ++sy) {
        Pixel* row = ctx.surface.row(sy);
        int64_t i = sy - rect.top;
        for (int sx = x0; sx < x1; ++sx) {
            int64_t j = sx - rect.left;
            // Each screen pixel's offset from the art's centre, with rows counted upward, is
            // turned by the angle and brought back from 16.16 fixed point; because every pixel of
            // the box is looked up, the turned picture has no gaps.
            int col = hw + int(((j - hw) * ct - (hh - i) * st) >> 16);
            int r = hh - int(((hh - i) * ct + (j - hw) * st) >> 16);
            if (col < 0 || col >= w || r < 0 || r >= h) continue;
            Pixel p = art.pixelAt(col, r);
            // Art pixel 0 is transparent.
            if (p == 0) continue;
            // Art pixels are converted with widen565 for a 5-6-5 screen.
            row[sx] = ctx.data->use565 ? widen565(p) : p;
        }
    }
}

}  // namespace

RotationTables::RotationTables() {
    constexpr double kPi = 3.14159265359;
    for (int a = 0; a < 256; ++a) {
        // a * pi / 128 makes 256 steps a full turn, so angle 64 is a quarter turn; values are
        // scaled by 65536 and truncated.
        ct[size_t(a)] = int32_t(65536.0 * std::cos(a * kPi / 128));
        st[size_t(a)] = int32_t(65536.0 * std::sin(a * kPi / 128));
    }
}

const RotationTables& rotationTables() {
    // Built once, on first use; C++ makes this initialisation safe when threads race to it.
    static const RotationTables tables;
    return tables;
}

WorldRect effectBounds(const EffectPicture& p, const RenderData& data, int cameraX, int cameraY) {
    Size s = pictureSize(p, data);
    if (s.width <= 0 || s.height <= 0) return {};
    ClipRect r = artRect(p, s);
    if (p.angle != 0 && !p.lightning) r = turnedBox(r, p.angle);
    return {r.left + cameraX, r.top + cameraY, r.right + cameraX, r.bottom + cameraY};
}

void drawEffect(const CEffectObject& effect, const WorldRect& bounds, const DrawContext& ctx) {
    const EffectPicture& p = effect.picture;
    const RenderData& data = *ctx.data;
    PixelWriter w{PixelOp::TransparentCopy, nullptr, data.use565};
    if (p.lightning) {
        GumpImage g;
        if (!data.gumps || !data.gumps->gump(p.graphic, g)) return;
        // The bounds' corner is brought into the context's pixels by subtracting its camera.
        drawGump(ctx.surface, w, g, ctx.clip, bounds.left - ctx.cameraX, bounds.top - ctx.cameraY);
        return;
    }
    StaticArt art;
    if (!data.art || !data.art->staticArt(kStaticArtBase + p.graphic, art) || art.empty()) return;
    // The picture's own rectangle in the context's pixels (the camera may
    // differ from the one the bounds were filed with only by the piece).
    int left = p.pointX - (art.width() >> 1), top = p.pointY - art.height();
    ClipRect rect{left, top, left + art.width(), top + art.height()};
    if (p.angle == 0) {
        drawRunsClipped(ctx.surface, w, art, ctx.clip, bounds.left - ctx.cameraX, bounds.top - ctx.cameraY);
        return;
    }
    int dx = bounds.left - ctx.cameraX, dy = bounds.top - ctx.cameraY;
    ClipRect box = turnedBox(rect, p.angle);
    // Move the art's rectangle with the box to where the bounds are drawn.
    int mx = dx - box.left, my = dy - box.top;
    ClipRect moved{rect.left + mx, rect.top + my, rect.right + mx, rect.bottom + my};
    ClipRect movedBox{dx, dy, dx + (box.right - box.left), dy + (box.bottom - box.top)};
    drawTurned(art, movedBox, moved, p.angle, ctx);
}

void drawArtCentred(uint16_t graphic, int cx, int cy, const DrawContext& ctx) {
    StaticArt art;
    const RenderData& data = *ctx.data;
    if (!data.art || !data.art->staticArt(kStaticArtBase + graphic, art) || art.empty()) return;
    PixelWriter w{PixelOp::TransparentCopy, nullptr, data.use565};
    // Centred on both axes by integer halves, not standing on the point as effects are.
    drawRunsClipped(ctx.surface, w, art, ctx.clip, cx - art.width() / 2, cy - art.height() / 2);
}

}  // namespace ks::render
