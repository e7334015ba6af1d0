#include "render/land_draw.h"

#include <algorithm>
#include <cmath>

#include "data/art.h"
#include "data/colour.h"
#include "render/grey_table.h"
#include "world/sources.h"

namespace ks::render {

namespace {

constexpr Graphic kNeverDrawnLand = 2;
constexpr int kFixedShift = 12;  // 20.12 fixed point
constexpr double kFixedOne = 1 << kFixedShift;
constexpr int64_t kMaxShadeFixed = int64_t(15) << kFixedShift;

// Stored cells across the main world's edge are kept as x - 5120 in 16 bits.
int signedCell(uint16_t v) { return int16_t(v); }

struct Vertex {
    int64_t x = 0, y = 0;  // screen pixels
    double u = 0, v = 0, s = 0;
};

// How one stretched tile's texels reach the screen.
struct TexelSink {
    Texture texture;
    const uint16_t* grey = nullptr;  // set while the player is a ghost
    bool use565 = false;
};

// Each channel c becomes c (32 - s) / 32. Red and blue are scaled in one
// multiply: their products (at most 31 x 32) never reach each other's bits.
inline Pixel darken(Pixel p, int s) {
    uint32_t keep = uint32_t(32 - s);
    uint32_t redBlue = ((p & 0x7C1Fu) * keep >> 5) & 0x7C1Fu, green = ((p & 0x03E0u) * keep >> 5) & 0x03E0u;
    return Pixel(redBlue | green);
}

// One row of a triangle: texels from fixed-point (u, v) stepping by (du, dv),
// shaded by s stepping by ds. `Clamp` keeps coordinates inside the texture
// where rounding at an edge (or a sliver of a triangle) carries them over.
template <bool Clamp, bool Grey, bool Wide>
void spanRow(Pixel* dst, int count, const TexelSink& sink, int64_t u, int64_t v, int64_t s, int64_t du, int64_t dv,
             int64_t ds) {
    const int size = sink.texture.size;
    const int64_t maxFixed = int64_t(size - 1) << kFixedShift;
    const UnalignedPixels texels(sink.texture.texels);
    for (int i = 0; i < count; ++i) {
        int64_t uu = u, vv = v, ss = s;
        if constexpr (Clamp) {
            uu = std::clamp<int64_t>(uu, 0, maxFixed);
            vv = std::clamp<int64_t>(vv, 0, maxFixed);
            ss = std::clamp<int64_t>(ss, 0, kMaxShadeFixed);
        }
        Pixel p = texels[int(vv >> kFixedShift) * size + int(uu >> kFixedShift)];
        if constexpr (Grey) p = sink.grey[p & 0x7FFF];
        p = darken(p, int(ss >> kFixedShift));
        dst[i] = Wide ? widen565(p) : p;
        u += du, v += dv, s += ds;
    }
}

template <bool Clamp>
void span(Pixel* dst, int count, const TexelSink& sink, int64_t u, int64_t v, int64_t s, int64_t du, int64_t dv,
          int64_t ds) {
    if (sink.grey)
        sink.use565 ? spanRow<Clamp, true, true>(dst, count, sink, u, v, s, du, dv, ds)
                    : spanRow<Clamp, true, false>(dst, count, sink, u, v, s, du, dv, ds);
    else
        sink.use565 ? spanRow<Clamp, false, true>(dst, count, sink, u, v, s, du, dv, ds)
                    : spanRow<Clamp, false, false>(dst, count, sink, u, v, s, du, dv, ds);
}

// A value over the triangle as the plane value(x, y) = base + dx x + dy y at
// pixel centres, in 20.12 fixed point.
struct Plane {
    int64_t base = 0, dx = 0, dy = 0;
    int64_t at(int64_t x, int64_t y) const { return base + dx * x + dy * y; }
};

// Edge x at the centre of row y, in 16.16 fixed point.
struct Edge {
    int64_t x0 = 0, y0 = 0, slope = 0;  // slope: x per row, 16.16
    Edge(const Vertex& from, const Vertex& to) : x0(from.x), y0(from.y) {
        if (to.y != from.y) slope = ((to.x - from.x) << 16) / (to.y - from.y);
    }
    int64_t at(int64_t y) const { return (x0 << 16) + (((2 * (y - y0) + 1) * slope) >> 1); }
};

// First pixel whose centre lies at or right of x (16.16): ceil(x - 1/2).
inline int64_t firstColumn(int64_t x) { return (x + 0x7FFF) >> 16; }

// Where a tile's own pixel (0, 0) lies on the surface. The tile's vertices
// are given relative to its own fixed place in the world, so its texels and
// shading come out the same whichever rectangle or camera draws it.
struct Origin {
    int64_t x = 0, y = 0;
};

// Fills the triangle a-b-c (tile pixels) inside `clip` (surface pixels,
// already within the surface), one scan line at a time: each row's span is
// cut to the clip before anything is drawn, and its values start from their
// planes and step by constant x gradients, so no pixel needs a division.
void fillTriangle(const Surface& surface, const ClipRect& clip, Origin o, const TexelSink& sink, Vertex a,
                  Vertex b, Vertex c) {
    // Sorted top to bottom; rows whose centre lies between the top and bottom vertex.
    if (b.y < a.y) std::swap(a, b);
    if (c.y < a.y) std::swap(a, c);
    if (c.y < b.y) std::swap(b, c);
    int64_t det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (det == 0) return;
    const Edge longEdge(a, c), upper(a, b), lower(b, c);
    // The clip in tile pixels.
    const int64_t clipLeft = clip.left - o.x, clipRight = clip.right - o.x;
    const int64_t clipTop = clip.top - o.y, clipBottom = clip.bottom - o.y;
    int64_t rowFirst = std::clamp<int64_t>(a.y, clipTop, clipBottom);
    int64_t rowEnd = std::clamp<int64_t>(c.y, clipTop, clipBottom);
    if (rowFirst >= rowEnd) return;

    auto plane = [&](double Vertex::*f) {
        double fb = b.*f - a.*f, fc = c.*f - a.*f;
        double dx = (fb * double(c.y - a.y) - fc * double(b.y - a.y)) / double(det);
        double dy = (fc * double(b.x - a.x) - fb * double(c.x - a.x)) / double(det);
        // Pixel (x, y) is sampled at its centre (x + 1/2, y + 1/2).
        double base = a.*f + dx * (0.5 - double(a.x)) + dy * (0.5 - double(a.y));
        return Plane{std::llround(base * kFixedOne), std::llround(dx * kFixedOne), std::llround(dy * kFixedOne)};
    };
    const Plane u = plane(&Vertex::u), v = plane(&Vertex::v), s = plane(&Vertex::s);
    const int64_t maxFixed = int64_t(sink.texture.size - 1) << kFixedShift;

    for (int64_t y = rowFirst; y < rowEnd; ++y) {
        int64_t xLong = longEdge.at(y), xShort = y < b.y ? upper.at(y) : lower.at(y);
        int64_t x0 = std::clamp<int64_t>(firstColumn(std::min(xLong, xShort)), clipLeft, clipRight);
        int64_t x1 = std::clamp<int64_t>(firstColumn(std::max(xLong, xShort)), clipLeft, clipRight);
        if (x0 >= x1) continue;
        int n = int(x1 - x0);
        int64_t uStart = u.at(x0, y), vStart = v.at(x0, y), sStart = s.at(x0, y);
        // The values are linear along the row: inside at both ends, inside throughout.
        auto within = [&](int64_t from, int64_t step, int64_t top) {
            int64_t to = from + step * (n - 1);
            return std::min(from, to) >= 0 && std::max(from, to) <= top;
        };
        Pixel* dst = surface.row(int(y + o.y)) + (x0 + o.x);
        if (within(uStart, u.dx, maxFixed) && within(vStart, v.dx, maxFixed) && within(sStart, s.dx, kMaxShadeFixed))
            span<false>(dst, n, sink, uStart, vStart, sStart, u.dx, v.dx, s.dx);
        else
            span<true>(dst, n, sink, uStart, vStart, sStart, u.dx, v.dx, s.dx);
    }
}

bool drawsTriangle(const DrawContext& ctx, const world::CLand& land, int i, int j, int k) {
    if (!ctx.caveMode) return true;
    int test = std::max({land.corners[size_t(i)], land.corners[size_t(j)], land.corners[size_t(k)]});
    return ctx.cutHeight >= test;
}

void drawStretched(const world::CLand& land, const DrawContext& ctx) {
    if (land.backFace) return;
    const RenderData& data = *ctx.data;
    uint16_t textureId = data.tiles->landTile(land.graphic).textureId;
    TexelSink sink;
    sink.texture = data.art->texture(textureId);
    if (!sink.texture.present()) return;
    sink.use565 = data.use565;
    if (ctx.playerGhost && data.grey) sink.grey = data.grey->data();
    ClipRect clip = ctx.surface.bounds(ctx.clip);
    if (clip.empty()) return;

    // The tile's origin: its left corner's column, its cell's row at height 0.
    int x = signedCell(land.x), y = signedCell(land.y);
    Origin o{int64_t(worldPixelX(x, y)) - 22 - ctx.cameraX, int64_t(x + y) * 22 - ctx.cameraY};
    const auto& c = land.corners;
    const int size = sink.texture.size;
    Vertex v[4];
    const int64_t vx[4] = {22, 46, 23, 0};
    const int64_t vy[4] = {-4 * c[0] - 1, 22 - 4 * c[1], 44 - 4 * c[2] + 1, 22 - 4 * c[3]};
    for (int k = 0; k < 4; ++k) {
        TexturePoint t = textureCorner(k, size);
        v[k] = Vertex{vx[k], vy[k], double(t.u), double(t.v), double(land.shade[size_t(k)])};
    }
    if (land.splitTopBottom) {
        if (drawsTriangle(ctx, land, 0, 1, 2)) fillTriangle(ctx.surface, clip, o, sink, v[0], v[1], v[2]);
        if (drawsTriangle(ctx, land, 2, 3, 0)) fillTriangle(ctx.surface, clip, o, sink, v[2], v[3], v[0]);
    } else {
        if (drawsTriangle(ctx, land, 0, 1, 3)) fillTriangle(ctx.surface, clip, o, sink, v[0], v[1], v[3]);
        if (drawsTriangle(ctx, land, 1, 2, 3)) fillTriangle(ctx.surface, clip, o, sink, v[1], v[2], v[3]);
    }
}

}  // namespace

WorldRect landBounds(const world::CLand& land) {
    int x = signedCell(land.x), y = signedCell(land.y);
    int sx = worldPixelX(x, y);
    if (!land.stretched) {
        int sy = worldPixelY(x, y, land.z);
        return {sx - 22, sy, sx + 22, sy + 44};
    }
    int base = (x + y) * 22;
    const auto& c = land.corners;
    int ys[4] = {base - 4 * c[0], base + 22 - 4 * c[1], base + 44 - 4 * c[2], base + 22 - 4 * c[3]};
    return {sx - 22, *std::min_element(ys, ys + 4), sx + 22, *std::max_element(ys, ys + 4)};
}

WorldRect landDrawnBounds(const world::CLand& land) {
    WorldRect b = landBounds(land);
    if (land.stretched) b.top -= 1, b.bottom += 1, b.right += 2;
    return b;
}

void drawLandObject(const world::CLand& land, const DrawContext& ctx) {
    if (land.graphic == kNeverDrawnLand) return;
    if (land.stretched) {
        drawStretched(land, ctx);
        return;
    }
    const RenderData& data = *ctx.data;
    PixelWriter writer{PixelOp::Copy, nullptr, data.use565};
    if (ctx.playerGhost && data.grey) {
        writer.op = PixelOp::Grey;
        writer.grey = data.grey->data();
    }
    WorldRect b = landBounds(land);
    data.art->drawLand(ctx.surface, land.graphic, b.left - ctx.cameraX, b.top - ctx.cameraY, ctx.clip, writer);
}

}  // namespace ks::render
