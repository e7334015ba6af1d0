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
    double x = 0, y = 0;  // screen pixels
    double u = 0, v = 0, s = 0;
};

// How one stretched tile's texels reach the screen.
struct TexelSink {
    Texture texture;
    const uint16_t* grey = nullptr;  // set while the player is a ghost
    bool use565 = false;
};

inline Pixel darken(Pixel p, int s) {
    int keep = 32 - s;
    int r = ((p >> 10) & 31) * keep >> 5, g = ((p >> 5) & 31) * keep >> 5, b = (p & 31) * keep >> 5;
    return Pixel(r << 10 | g << 5 | b);
}

// One row of a triangle: texels from fixed-point (u, v) stepping by (du, dv),
// shaded by s stepping by ds. `Clamp` keeps coordinates inside the texture
// where rounding at an edge (or a sliver of a triangle) carries them over.
template <bool Clamp>
void spanRow(Pixel* dst, int count, const TexelSink& sink, int64_t u, int64_t v, int64_t s, int64_t du, int64_t dv,
             int64_t ds) {
    const int size = sink.texture.size;
    const int64_t maxFixed = int64_t(size - 1) << kFixedShift;
    const auto* texels = reinterpret_cast<const UnalignedPixel*>(sink.texture.texels);
    for (int i = 0; i < count; ++i) {
        int64_t uu = u, vv = v, ss = s;
        if constexpr (Clamp) {
            uu = std::clamp<int64_t>(uu, 0, maxFixed);
            vv = std::clamp<int64_t>(vv, 0, maxFixed);
            ss = std::clamp<int64_t>(ss, 0, kMaxShadeFixed);
        }
        Pixel p = texels[int(vv >> kFixedShift) * size + int(uu >> kFixedShift)];
        if (sink.grey) p = sink.grey[p & 0x7FFF];
        p = darken(p, int(ss >> kFixedShift));
        dst[i] = sink.use565 ? widen565(p) : p;
        u += du, v += dv, s += ds;
    }
}

// Fills the triangle a-b-c inside `clip` (already within the surface), one
// scan line at a time; the values are planes over the triangle, so each row
// starts from the plane and steps by the constant x gradients.
void fillTriangle(const Surface& surface, const ClipRect& clip, const TexelSink& sink, Vertex a, Vertex b,
                  Vertex c) {
    double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (det == 0) return;
    auto gradients = [&](double Vertex::*f, double& ddx, double& ddy) {
        double fb = b.*f - a.*f, fc = c.*f - a.*f;
        ddx = (fb * (c.y - a.y) - fc * (b.y - a.y)) / det;
        ddy = (fc * (b.x - a.x) - fb * (c.x - a.x)) / det;
    };
    double dudx, dudy, dvdx, dvdy, dsdx, dsdy;
    gradients(&Vertex::u, dudx, dudy);
    gradients(&Vertex::v, dvdx, dvdy);
    gradients(&Vertex::s, dsdx, dsdy);
    // Coordinates are whole pixels and heights bytes, so these stay far inside 64 bits.
    const int64_t du = std::llround(dudx * kFixedOne), dv = std::llround(dvdx * kFixedOne),
                  ds = std::llround(dsdx * kFixedOne);
    const int64_t maxFixed = int64_t(sink.texture.size - 1) << kFixedShift;

    // Sorted top to bottom; rows whose pixel centre lies in [top, bottom).
    if (b.y < a.y) std::swap(a, b);
    if (c.y < a.y) std::swap(a, c);
    if (c.y < b.y) std::swap(b, c);
    auto rowOf = [&](double vy) { return int(std::clamp<double>(std::ceil(vy - 0.5), clip.top, clip.bottom)); };
    auto columnOf = [&](double vx) { return int(std::clamp<double>(std::ceil(vx - 0.5), clip.left, clip.right)); };
    int rowFirst = rowOf(a.y), rowEnd = rowOf(c.y);
    double longSlope = (c.x - a.x) / (c.y - a.y);  // c.y > a.y: det is not 0
    double upperSlope = b.y > a.y ? (b.x - a.x) / (b.y - a.y) : 0;
    double lowerSlope = c.y > b.y ? (c.x - b.x) / (c.y - b.y) : 0;

    for (int y = rowFirst; y < rowEnd; ++y) {
        double yc = y + 0.5;
        double xLong = a.x + (yc - a.y) * longSlope;
        double xShort = yc < b.y ? a.x + (yc - a.y) * upperSlope : b.x + (yc - b.y) * lowerSlope;
        double left = std::min(xLong, xShort), right = std::max(xLong, xShort);
        int x0 = columnOf(left), x1 = columnOf(right);
        if (x0 >= x1) continue;
        double ox = x0 + 0.5 - a.x, oy = yc - a.y;
        int64_t u = std::llround((a.u + dudx * ox + dudy * oy) * kFixedOne);
        int64_t v = std::llround((a.v + dvdx * ox + dvdy * oy) * kFixedOne);
        int64_t s = std::llround((a.s + dsdx * ox + dsdy * oy) * kFixedOne);
        int n = x1 - x0;
        // The values are linear along the row: inside at both ends, inside throughout.
        auto within = [&](int64_t from, int64_t step, int64_t top) {
            int64_t to = from + step * (n - 1);
            return std::min(from, to) >= 0 && std::max(from, to) <= top;
        };
        Pixel* dst = surface.row(y) + x0;
        if (within(u, du, maxFixed) && within(v, dv, maxFixed) && within(s, ds, kMaxShadeFixed))
            spanRow<false>(dst, n, sink, u, v, s, du, dv, ds);
        else
            spanRow<true>(dst, n, sink, u, v, s, du, dv, ds);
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

    int x = signedCell(land.x), y = signedCell(land.y);
    double left = double(worldPixelX(x, y)) - 22 - ctx.cameraX;
    double base = double((x + y) * 22) - ctx.cameraY;
    const auto& c = land.corners;
    const int size = sink.texture.size;
    Vertex v[4];
    const double vx[4] = {left + 22, left + 46, left + 23, left};
    const double vy[4] = {base - 4 * c[0] - 1, base + 22 - 4 * c[1], base + 44 - 4 * c[2] + 1, base + 22 - 4 * c[3]};
    for (int k = 0; k < 4; ++k) {
        TexturePoint t = textureCorner(k, size);
        v[k] = Vertex{vx[k], vy[k], double(t.u), double(t.v), double(land.shade[size_t(k)])};
    }
    if (land.splitTopBottom) {
        if (drawsTriangle(ctx, land, 0, 1, 2)) fillTriangle(ctx.surface, clip, sink, v[0], v[1], v[2]);
        if (drawsTriangle(ctx, land, 2, 3, 0)) fillTriangle(ctx.surface, clip, sink, v[2], v[3], v[0]);
    } else {
        if (drawsTriangle(ctx, land, 0, 1, 3)) fillTriangle(ctx.surface, clip, sink, v[0], v[1], v[3]);
        if (drawsTriangle(ctx, land, 1, 2, 3)) fillTriangle(ctx.surface, clip, sink, v[1], v[2], v[3]);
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
