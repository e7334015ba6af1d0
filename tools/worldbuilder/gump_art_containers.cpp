// Gump art of the container windows and the paperdoll: leather packs and
// satchels, a cloth bag, a wicker basket, wooden boxes, crates and chests with
// their lids open, a barrel, shelves, a cabinet, a drawer and an armoire, each
// seen so that its item area is the inside; the minimised backpack; the
// paperdoll's framed backgrounds, its nine buttons and the guide seal.
//
// Pictures are painted in floating point (wood grain, leather, metal) and
// stored as opaque 5-5-5 pixels; outside a shape stays transparent.

#include <algorithm>
#include <cmath>
#include <string>

#include "worldbuilder/gump_art.h"
#include "worldbuilder/paint.h"
#include "worldbuilder/util.h"

namespace ks::wb {

namespace {

using paint::Canvas;
using paint::Rgb;
using paint::rgb8;

struct Rect {
    int l, t, r, b;  // right and bottom exclusive
    Rect grown(int d) const { return {l - d, t - d, r + d, b + d}; }
    bool has(int x, int y) const { return x >= l && y >= t && x < r && y < b; }
};

Rgb shaded(Rgb c, float k) { return c * k; }

float vnoise(float x, float y, uint32_t seed) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float fx = x - float(xi), fy = y - float(yi);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto h = [&](int a, int b) { return float(hash3(seed, a, b) & 0xFFFF) / 65535.f; };
    float top = h(xi, yi) * (1 - fx) + h(xi + 1, yi) * fx;
    float bottom = h(xi, yi + 1) * (1 - fx) + h(xi + 1, yi + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

float fbm2(float x, float y, uint32_t seed) {
    float sum = 0, amp = 0.5f, total = 0;
    for (int o = 0; o < 4; ++o) {
        sum += vnoise(x, y, seed + uint32_t(o) * 977u) * amp;
        total += amp;
        x *= 2.03f, y *= 2.03f, amp *= 0.5f;
    }
    return sum / total;
}

// Distance inside a rounded rectangle (negative outside).
float insideRounded(float x, float y, const Rect& r, float radius) {
    float cx = std::clamp(x, float(r.l) + radius, float(r.r - 1) - radius);
    float cy = std::clamp(y, float(r.t) + radius, float(r.b - 1) - radius);
    float dx = x - cx, dy = y - cy;
    if (std::abs(dx) < 1e-3f && std::abs(dy) < 1e-3f)
        return std::min(std::min(x - float(r.l), float(r.r - 1) - x), std::min(y - float(r.t), float(r.b - 1) - y)) + 1;
    return radius - std::sqrt(dx * dx + dy * dy) + 1;
}

Image toImage(const Canvas& c) {
    Image img(c.w, c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float* p = &c.px[(size_t(y) * c.w + x) * 4];
            if (p[3] < 0.5f) continue;
            // A little ordered dither keeps soft gradients from banding in 5 bits.
            float d = (float((x & 1) * 2 + ((x ^ y) & 1)) - 1.5f) * 0.008f;
            auto v = [&](float f) { return int(std::clamp(f + d, 0.f, 1.f) * 255.f + 0.5f); };
            img.set(x, y, solidRgb(v(p[0]), v(p[1]), v(p[2])));
        }
    return img;
}

// ---- materials -----------------------------------------------------------------

struct WoodTone {
    Rgb dark, light;
};
const WoodTone kOak{rgb8(104, 66, 34), rgb8(178, 128, 76)};
const WoodTone kWalnut{rgb8(62, 38, 22), rgb8(128, 84, 50)};
const WoodTone kPine{rgb8(146, 100, 54), rgb8(218, 174, 112)};
const WoodTone kCedar{rgb8(104, 48, 30), rgb8(168, 92, 58)};

// Planks of `width` running along x (or along y), with wavy grain, a seam
// every so often, and a bevel at each plank's edges.
Rgb wood(const WoodTone& t, int x, int y, bool alongX, int width, uint32_t seed) {
    float along = float(alongX ? x : y), across = float(alongX ? y : x);
    int plank = int(std::floor(across / float(width)));
    float a = across - float(plank * width);
    float wave = 5.f * vnoise(along * 0.025f, float(plank) * 3.1f, seed);
    float grain = 0.5f + 0.5f * std::sin((a + wave) * 1.25f + 2.f * vnoise(along * 0.08f, a * 0.5f, seed + 7));
    float fine = vnoise(along * 0.6f, a * 2.f, seed + 11);
    float tone = 0.88f + 0.2f * float(hash3(seed, plank, 1) % 100) / 100.f;
    Rgb c = paint::mix(t.dark, t.light, std::clamp(0.25f + 0.45f * grain + 0.3f * fine, 0.f, 1.f)) * tone;
    // A knot now and then.
    int knotAt = int(hash3(seed, plank, 2) % 240);
    float kx = along - float(knotAt), ky = a - float(width) / 2;
    float knot = kx * kx / 9.f + ky * ky / 4.f;
    if (hash3(seed, plank, 3) % 3 == 0 && knot < 6) c = shaded(c, 0.55f + 0.07f * knot);
    // Seams where two planks meet end to end.
    int seamEvery = 110 + int(hash3(seed, plank, 4) % 60);
    int offset = int(hash3(seed, plank, 5) % 90);
    if ((int(along) + offset) % seamEvery == 0) c = shaded(c, 0.55f);
    if (a < 1) return shaded(c, 0.55f);
    if (a < 2) return shaded(c, 0.8f);
    if (a >= float(width) - 1) return shaded(c, 1.15f);
    return c;
}

Rgb leather(const Rgb& base, int x, int y, uint32_t seed) {
    float mottle = fbm2(float(x) * 0.07f, float(y) * 0.07f, seed);
    float pores = vnoise(float(x) * 0.9f, float(y) * 0.9f, seed + 3);
    float crease = std::abs(vnoise(float(x) * 0.03f, float(y) * 0.05f, seed + 5) - 0.5f);
    float k = 0.78f + 0.4f * mottle + 0.08f * pores - (crease < 0.01f ? 0.08f : 0.f);
    return base * k;
}

Rgb burlap(const Rgb& base, int x, int y, uint32_t seed) {
    bool warp = (x % 3) == 0, weft = (y % 3) == 0;
    float k = 0.92f + 0.22f * fbm2(float(x) * 0.05f, float(y) * 0.05f, seed);
    if (warp && weft) k *= 0.78f;
    else if (warp) k *= 0.9f + 0.1f * float((y / 3) & 1);
    else if (weft) k *= 0.9f + 0.1f * float((x / 3) & 1);
    k += 0.06f * vnoise(float(x) * 0.8f, float(y) * 0.8f, seed + 9);
    return base * k;
}

Rgb wicker(int x, int y, uint32_t seed) {
    // Strands alternate over and under in 8-pixel cells.
    int cx = x / 8, cy = y / 8;
    bool horizontal = ((cx + cy) & 1) == 0;
    float u = float(horizontal ? y % 8 : x % 8);
    float round = std::sin(u / 8.f * 3.14159f);
    Rgb base = paint::mix(rgb8(132, 94, 46), rgb8(214, 172, 104), 0.35f + 0.5f * round);
    return base * (0.9f + 0.2f * vnoise(float(x) * 0.3f, float(y) * 0.3f, seed));
}

Rgb metal(const Rgb& base, int x, int y, float light) {
    float brushed = 0.94f + 0.08f * float(hash3(91, y, x / 7) % 100) / 100.f;
    return base * (light * brushed);
}

const Rgb kIron = rgb8(96, 98, 104);
const Rgb kBrass = rgb8(196, 150, 62);

void rivet(Canvas& c, int x, int y, const Rgb& m) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int d = dx * dx + dy * dy;
            if (d > 5 || !(x + dx >= 0 && y + dy >= 0 && x + dx < c.w && y + dy < c.h)) continue;
            float k = d == 0 ? 1.6f : (dx + dy < 0 ? 1.3f : 0.6f);
            c.put(x + dx, y + dy, m * k);
        }
}

// A metal strip from (x, y) of w x h with a highlight on its upper or left edge and rivets.
void band(Canvas& c, int x, int y, int w, int h, const Rgb& m, bool rivets = true) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            if (xx < 0 || yy < 0 || xx >= c.w || yy >= c.h) continue;
            bool edgeLight = (w > h) ? yy == y : xx == x;
            bool edgeDark = (w > h) ? yy == y + h - 1 : xx == x + w - 1;
            c.put(xx, yy, metal(m, xx, yy, edgeLight ? 1.35f : edgeDark ? 0.55f : 1.f));
        }
    if (!rivets) return;
    if (w > h)
        for (int xx = x + 5; xx < x + w - 3; xx += 22) rivet(c, xx, y + h / 2, m);
    else
        for (int yy = y + 5; yy < y + h - 3; yy += 22) rivet(c, x + w / 2, yy, m);
}

// An L-shaped bracket on a corner of r (corner 0..3: top-left, top-right, bottom-left, bottom-right).
void bracket(Canvas& c, const Rect& r, int corner, const Rgb& m) {
    constexpr int kArm = 18, kThick = 6;
    bool right = corner & 1, bottom = corner & 2;
    int x0 = right ? r.r - kArm : r.l, y0 = bottom ? r.b - kThick : r.t;
    band(c, x0, y0, kArm, kThick, m, false);
    band(c, right ? r.r - kThick : r.l, bottom ? r.b - kArm : r.t, kThick, kArm, m, false);
    rivet(c, right ? r.r - 4 : r.l + 3, bottom ? r.b - 4 : r.t + 3, m);
}

// The floor of an inside: darker boards, shadowed under the far (top) and left walls.
void floorOf(Canvas& c, const Rect& in, const WoodTone& t, uint32_t seed, bool alongX = true) {
    for (int y = in.t; y < in.b; ++y)
        for (int x = in.l; x < in.r; ++x) {
            float fromTop = float(y - in.t), fromLeft = float(x - in.l);
            float shadow = 1.f - 0.5f * std::exp(-fromTop / 9.f) - 0.3f * std::exp(-fromLeft / 7.f);
            c.put(x, y, shaded(wood(t, x, y, alongX, 14, seed), 0.62f * std::max(shadow, 0.25f)));
        }
}

// Walls around `in` up to `out`, seen from above: their top faces in planks
// along each wall, a lighter outer rim and a dark inner lip.
void walls(Canvas& c, const Rect& out, const Rect& in, const WoodTone& t, uint32_t seed) {
    for (int y = out.t; y < out.b; ++y)
        for (int x = out.l; x < out.r; ++x) {
            if (in.has(x, y)) continue;
            int dl = x - out.l, dr = out.r - 1 - x, dt = y - out.t, db = out.b - 1 - y;
            bool sideWall = std::min(dl, dr) < std::min(dt, db);
            Rgb col = wood(t, x, y, !sideWall, 9, seed + (sideWall ? 17u : 0u));
            int edge = std::min(std::min(dl, dr), std::min(dt, db));
            float k = edge == 0 ? 0.45f : edge == 1 ? 1.2f : 1.f;
            int inner = std::max(std::max(in.l - x, x - (in.r - 1)), std::max(in.t - y, y - (in.b - 1)));
            if (inner == 1) k = 0.5f;
            c.put(x, y, shaded(col, k));
        }
}

// ---- containers ------------------------------------------------------------------

struct BoxStyle {
    WoodTone wood;
    Rgb fittings;
    int lid = 0;          // height of the open lid above the body (0: none)
    int wall = 10;        // thickness of the walls seen from above
    bool bands = false;   // metal bands across the body and lid
    bool brackets = true; // metal on the corners
    bool slats = false;   // a crate: gaps between the wall boards
    uint32_t seed = 1;
};

// A box, crate or chest seen from above with its lid (if any) standing open
// behind it; the inside is the item area grown by 5 pixels.
Image boxArt(int w, int h, const Rect& area, const BoxStyle& s) {
    Canvas c(w, h);
    Rect in = area.grown(5);
    in.l = std::max(in.l, s.wall), in.r = std::min(in.r, w - s.wall);
    in.b = std::min(in.b, h - s.wall);
    Rect out{in.l - s.wall, s.lid > 0 ? std::max(in.t - s.wall, s.lid - 8) : std::max(in.t - s.wall, 0), in.r + s.wall,
             std::min(in.b + s.wall + 4, h)};
    out.l = std::max(out.l, 0), out.r = std::min(out.r, w);
    in.t = std::max(in.t, out.t + 4);
    if (s.lid > 0) {
        // The lid's inside, leaning back: narrower at its far edge.
        for (int y = 0; y < out.t + 2; ++y) {
            float f = float(y) / float(std::max(out.t, 1));
            int inset = int((1 - f) * 10);
            for (int x = out.l + inset; x < out.r - inset; ++x) {
                int edge = std::min(std::min(x - (out.l + inset), out.r - inset - 1 - x), y);
                Rgb col = wood(s.wood, x, y, true, 12, s.seed + 40) * (0.8f + 0.25f * f);
                if (edge < 5) col = wood(s.wood, x, y, y > 4, 7, s.seed + 41) * (edge == 0 ? 0.45f : 1.05f);
                c.put(x, y, col);
            }
        }
        if (s.bands)
            for (float at : {0.22f, 0.78f}) {
                int x = out.l + int(at * float(out.r - out.l)) - 4;
                band(c, x, 0, 9, out.t + 2, s.fittings);
            }
    }
    walls(c, out, in, s.wood, s.seed);
    floorOf(c, in, s.wood, s.seed + 3);
    if (s.slats)
        for (int x = out.l; x < out.r; ++x)
            for (int y = out.t; y < out.b; ++y) {
                if (in.has(x, y)) continue;
                bool sideWall = std::min(x - out.l, out.r - 1 - x) < std::min(y - out.t, out.b - 1 - y);
                int along = sideWall ? y - out.t : x - out.l;
                if (along % 26 == 0) c.put(x, y, rgb8(30, 18, 10));
                if (along % 26 == 13 && (sideWall ? (x - out.l) % (out.r - out.l - s.wall) : (y - out.t) % (out.b - out.t - s.wall)) == s.wall / 2)
                    rivet(c, x, y, kIron);
            }
    if (s.bands)
        for (float at : {0.22f, 0.78f}) {
            int x = out.l + int(at * float(out.r - out.l)) - 4;
            band(c, x, out.t, 9, in.t - out.t, s.fittings);
            band(c, x, in.b, 9, out.b - in.b, s.fittings);
        }
    if (s.brackets)
        for (int corner = 0; corner < 4; ++corner) bracket(c, out, corner, s.fittings);
    if (s.lid > 0) {
        // The hasp on the front wall.
        int cx = (out.l + out.r) / 2;
        band(c, cx - 8, in.b + 1, 16, std::max(out.b - in.b - 2, 4), s.fittings, false);
        rivet(c, cx, in.b + (out.b - in.b) / 2, s.fittings * 0.7f);
    }
    return toImage(c);
}

// A soft pack seen from above: a leather (or cloth) body, its flap thrown
// back behind the opening, stitching, straps and a buckle.
struct PackStyle {
    Rgb material;
    bool cloth = false;
    int flap = 40;         // height of the flap behind the body
    Rect buckle{0, 0, 0, 0};  // where the front buckle goes (none when empty)
    uint32_t seed = 5;
};

Image packArt(int w, int h, const Rect& area, const PackStyle& s) {
    Canvas c(w, h);
    auto surface = [&](int x, int y, uint32_t seed) {
        return s.cloth ? burlap(s.material, x, y, seed) : leather(s.material, x, y, seed);
    };
    Rect body{4, std::max(s.flap - 10, 2), w - 4, h - 3};
    Rect in = area.grown(6);
    in.l = std::max(in.l, body.l + 8), in.r = std::min(in.r, body.r - 8);
    in.t = std::max(in.t, body.t + 8), in.b = std::min(in.b, body.b - 8);
    // The flap, behind.
    if (s.flap > 0) {
        Rect flap{body.l + 18, 1, body.r - 18, body.t + 16};
        for (int y = flap.t; y < flap.b; ++y)
            for (int x = flap.l; x < flap.r; ++x) {
                float d = insideRounded(float(x), float(y), flap, 14);
                if (d <= 0) continue;
                Rgb col = surface(x, y, s.seed + 20) * (d < 2 ? 0.55f : 1.08f);
                if (!s.cloth && std::abs(d - 5.f) < 0.5f && (x + y) % 5 < 3) col = rgb8(226, 200, 150);
                c.put(x, y, col);
            }
        // Two straps hanging from the flap's edge, with their buckles.
        for (int sx : {flap.l + (flap.r - flap.l) / 4, flap.r - (flap.r - flap.l) / 4}) {
            for (int y = flap.t + 2; y < body.t + 4; ++y)
                for (int x = sx - 5; x < sx + 5; ++x)
                    c.put(x, y, leather(rgb8(86, 50, 26), x, y, s.seed + 30) * (x == sx - 5 || x == sx + 4 ? 0.6f : 1.f));
            band(c, sx - 6, flap.t + 4, 12, 3, kBrass, false);
        }
    }
    // The body with its rim, stitching, and shading toward its sides.
    for (int y = body.t; y < body.b; ++y)
        for (int x = body.l; x < body.r; ++x) {
            float d = insideRounded(float(x), float(y), body, 22);
            if (d <= 0) continue;
            float round = std::min(1.f, d / 14.f);
            Rgb col = surface(x, y, s.seed) * (0.7f + 0.35f * round);
            if (d < 1.5f) col = col * 0.5f;
            if (std::abs(d - 5.f) < 0.5f && (x + y) % 6 < 3) col = s.cloth ? rgb8(90, 62, 34) : rgb8(226, 200, 150);
            c.put(x, y, col);
        }
    // The opening: a dark inside shadowed under its far rim.
    for (int y = in.t; y < in.b; ++y)
        for (int x = in.l; x < in.r; ++x) {
            float d = insideRounded(float(x), float(y), in, 12);
            if (d <= 0) continue;
            float fromTop = float(y - in.t);
            float k = 0.42f - 0.2f * std::exp(-fromTop / 10.f) + 0.06f * std::min(d / 10.f, 1.f);
            Rgb col = surface(x, y, s.seed + 50) * k;
            if (d < 2) col = surface(x, y, s.seed) * 1.15f;  // the rolled lip
            c.put(x, y, col);
        }
    if (s.buckle.r > s.buckle.l) {
        const Rect& b = s.buckle;
        for (int y = b.t; y < b.b; ++y)
            for (int x = b.l - 2; x < b.r + 2; ++x)
                c.put(x, y, leather(rgb8(86, 50, 26), x, y, s.seed + 31) * (x < b.l || x >= b.r ? 0.6f : 1.f));
        Rect ring{b.l, b.t + 3, b.r, b.t + 14};
        for (int y = ring.t; y < ring.b; ++y)
            for (int x = ring.l; x < ring.r; ++x) {
                float d = insideRounded(float(x), float(y), ring, 3);
                if (d > 0 && d < 3) c.put(x, y, kBrass * (d < 1.5f ? 0.7f : 1.25f));
            }
        band(c, (b.l + b.r) / 2 - 1, ring.t + 1, 2, ring.b - ring.t - 2, kBrass, false);
    }
    return toImage(c);
}

Image bagArt(int w, int h, const Rect& area) {
    PackStyle s;
    s.material = rgb8(186, 156, 104);
    s.cloth = true;
    s.flap = 0;
    s.seed = 9;
    Image img = packArt(w, h, area, s);
    // The drawstring around the opening: a twisted cord.
    Rect in = area.grown(6);
    for (int i = 0; i < 2 * (in.r - in.l + in.b - in.t); ++i) {
        int per = in.r - in.l, x, y;
        if (i < per) x = in.l + i, y = in.t - 3;
        else if (i < per + (in.b - in.t)) x = in.r + 2, y = in.t + (i - per);
        else if (i < 2 * per + (in.b - in.t)) x = in.r - (i - per - (in.b - in.t)), y = in.b + 2;
        else x = in.l - 3, y = in.b - (i - 2 * per - (in.b - in.t));
        bool twist = (i / 3) & 1;
        for (int d = -1; d <= 1; ++d) {
            bool horizontalRun = (i < per) || (i >= per + (in.b - in.t) && i < 2 * per + (in.b - in.t));
            img.set(horizontalRun ? x : x + d, horizontalRun ? y + d : y,
                    twist ^ (d < 0) ? solidRgb(236, 214, 160) : solidRgb(150, 116, 70));
        }
    }
    return img;
}

Image basketArt(int w, int h, const Rect& area) {
    Canvas c(w, h);
    Rect outer{6, 8, w - 6, h - 4};
    Rect in = area.grown(6);
    for (int y = outer.t; y < outer.b; ++y)
        for (int x = outer.l; x < outer.r; ++x) {
            float d = insideRounded(float(x), float(y), outer, 30);
            if (d <= 0) continue;
            Rgb col = wicker(x, y, 3);
            float di = insideRounded(float(x), float(y), in, 22);
            if (di > 0) col = col * (0.5f - 0.2f * std::exp(-float(y - in.t) / 10.f));
            else if (di > -6) {
                // The braided rim.
                float t = float((x + y) % 10) / 10.f;
                col = paint::mix(rgb8(150, 108, 54), rgb8(228, 188, 120), 0.5f + 0.5f * std::sin(t * 6.283f)) *
                      (di > -1.5f || di < -4.5f ? 0.7f : 1.f);
            }
            if (d < 1.5f) col = col * 0.55f;
            c.put(x, y, col);
        }
    // Two handles across the ends.
    for (int hx : {outer.l - 2, outer.r - 6})
        for (int y = h / 2 - 16; y < h / 2 + 16; ++y)
            for (int x = hx; x < hx + 8; ++x)
                if (x >= 0 && x < w) c.put(x, y, wicker(y, x, 7) * (x == hx || x == hx + 7 ? 0.6f : 1.05f));
    return toImage(c);
}

Image barrelArt(int w, int h, const Rect& area) {
    // Seen from above and a little in front: the open top (an ellipse over
    // the upper part of the item area) and the staves of the side below it,
    // so that the whole item area is drawn.
    Canvas c(w, h);
    float cx = float(w) / 2, cy = float(area.t + 23);
    float rx = float(w) / 2 - 2, ry = cy - 14;
    float irx = rx - 12, iry = ry - 10;
    for (int x = 2; x < w - 2; ++x) {
        float u = (float(x) - cx) / rx;
        if (std::abs(u) > 1) continue;
        float roundness = std::sqrt(1 - u * u);
        int bottom = h - 3 - int(8 * u * u);
        for (int y = int(cy); y <= bottom; ++y) {
            Rgb col = wood(kOak, x, y, false, 14, 23) * (0.45f + 0.7f * roundness);
            float hoopAt = float(bottom) - 12 - 6 * roundness;
            if (std::abs(float(y) - hoopAt) < 3 || y >= bottom - 1) col = metal(kIron, x, y, 0.6f + 0.6f * roundness);
            c.put(x, y, col);
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float ox = (float(x) - cx) / rx, oy = (float(y) - cy) / ry;
            float o = ox * ox + oy * oy;
            if (o > 1) continue;
            float ix = (float(x) - cx) / irx, iy = (float(y) - (cy + 4)) / iry;
            float i = ix * ix + iy * iy;
            float angle = std::atan2(float(y) - cy, float(x) - cx);
            Rgb col;
            if (o > 0.93f) col = metal(kIron, x, y, o > 0.985f ? 0.5f : o < 0.945f ? 1.3f : 1.f);  // the hoop
            else if (i > 1) {
                int stave = int(std::floor((angle + 3.14159f) / 6.28318f * 28));
                col = wood(kOak, int(angle * 60), int(o * 40), true, 9, 21 + uint32_t(stave)) * 1.05f;
                if (int(std::floor((angle + 3.14159f) / 6.28318f * 28 * 8)) % 8 == 0) col = col * 0.55f;
            } else {
                // The head boards below, in shadow under the far rim.
                float depth = 0.42f + 0.22f * iy;
                col = wood(kOak, x, y, true, 16, 29) * std::max(depth, 0.2f);
                if (i > 0.94f) col = col * 0.6f;
            }
            c.put(x, y, col);
        }
    return toImage(c);
}

// A piece of furniture seen from the front: a frame around a dark inside
// (the item area grown by 4) with shelves, doors or a crown as asked.
enum class Furniture { Bookshelf, Cabinet, Drawer, Armoire };

Image furnitureArt(int w, int h, const Rect& area, Furniture kind) {
    Canvas c(w, h);
    Rect in = area.grown(4);
    in.l = std::max(in.l, 6), in.t = std::max(in.t, 5), in.r = std::min(in.r, w - 6), in.b = std::min(in.b, h - 6);
    const WoodTone& t = kind == Furniture::Armoire ? kWalnut : kind == Furniture::Bookshelf ? kCedar : kOak;
    Rect frame{0, 0, w, h};
    if (kind == Furniture::Drawer) frame = {in.l - 8, 0, w, h};
    if (kind == Furniture::Cabinet) frame = {in.l - 8, 0, w, h};
    for (int y = frame.t; y < frame.b; ++y)
        for (int x = frame.l; x < frame.r; ++x) {
            int edge = std::min(std::min(x - frame.l, frame.r - 1 - x), std::min(y - frame.t, frame.b - 1 - y));
            Rgb col = wood(t, x, y, false, 11, 61) * (edge == 0 ? 0.45f : edge == 1 ? 1.2f : 1.f);
            c.put(x, y, col);
        }
    // The dark inside with a back of upright boards, shadowed under the top.
    for (int y = in.t; y < in.b; ++y)
        for (int x = in.l; x < in.r; ++x) {
            float fromTop = float(y - in.t), fromLeft = float(x - in.l);
            float k = 0.45f - 0.2f * std::exp(-fromTop / 8.f) - 0.1f * std::exp(-fromLeft / 6.f);
            c.put(x, y, wood(t, x, y, false, 16, 63) * std::max(k, 0.15f));
        }
    // Bevels around the opening.
    for (int x = in.l - 2; x < in.r + 2; ++x) {
        c.put(x, in.t - 1, wood(t, x, 0, true, 9, 64) * 0.5f);
        c.put(x, in.b, wood(t, x, 1, true, 9, 64) * 1.3f);
    }
    if (kind == Furniture::Bookshelf || kind == Furniture::Cabinet) {
        // A shelf board across the lower part of the inside (its front edge only).
        int y = in.t + (in.b - in.t) * 2 / 3;
        if (kind == Furniture::Bookshelf) y = in.b - 4;
        for (int yy = y; yy < y + 4; ++yy)
            for (int x = in.l; x < in.r; ++x) c.put(x, yy, wood(t, x, yy, true, 4, 65) * (yy == y ? 1.25f : 0.9f));
    }
    if (kind == Furniture::Cabinet) {
        // The door swung open to the left, seen edge-on in perspective, with its knob.
        for (int x = 0; x < frame.l; ++x) {
            float f = float(x) / float(std::max(frame.l, 1));
            int top = int(14 * (1 - f)) + 6, bottom = h - 1 - int(14 * (1 - f)) - 6;
            for (int y = top; y <= bottom; ++y) {
                int edge = std::min(std::min(y - top, bottom - y), std::min(x, frame.l - 1 - x));
                c.put(x, y, wood(t, y, x, true, 30, 66) * ((edge < 1 ? 0.45f : edge < 5 ? 1.1f : 0.9f) * (0.7f + 0.3f * f)));
            }
        }
        rivet(c, frame.l / 2, h / 2, kBrass);
        // A carved crown above the inside.
        for (int x = frame.l + 6; x < w - 6; x += 12)
            for (int dy = 0; dy < 6; ++dy) c.put(x, in.t - 16 + dy, wood(t, x, dy, true, 4, 67) * 0.55f);
    }
    if (kind == Furniture::Drawer) {
        // The drawer's front to the left, with a brass pull.
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < frame.l - 2; ++x) {
                int edge = std::min(std::min(x - 2, frame.l - 3 - x), std::min(y - 2, h - 3 - y));
                c.put(x, y, wood(t, x, y, true, 12, 68) * (edge < 1 ? 0.45f : edge < 4 ? 1.15f : 0.95f));
            }
        int px = (frame.l) / 2, py = h / 2;
        band(c, px - 10, py - 2, 20, 5, kBrass, false);
        rivet(c, px - 8, py, kBrass);
        rivet(c, px + 8, py, kBrass);
    }
    if (kind == Furniture::Armoire) {
        // Two closed doors above the open part, a rod across the inside.
        int split = w / 2;
        for (int y = 6; y < in.t - 8; ++y)
            for (int x = 6; x < w - 6; ++x) {
                if (std::abs(x - split) < 2) {
                    c.put(x, y, wood(t, x, y, false, 11, 69) * 0.45f);
                    continue;
                }
                int left = x < split ? 6 : split + 2, right = x < split ? split - 2 : w - 6;
                int edge = std::min(std::min(x - left, right - 1 - x), std::min(y - 6, in.t - 9 - y));
                if (edge == 8) c.put(x, y, wood(t, x, y, false, 11, 69) * 0.6f);
                if (edge == 9) c.put(x, y, wood(t, x, y, false, 11, 69) * 1.25f);
            }
        rivet(c, split - 6, (in.t - 2) / 2, kBrass);
        rivet(c, split + 6, (in.t - 2) / 2, kBrass);
        band(c, in.l, in.t + 8, in.r - in.l, 3, kBrass, false);
    }
    return toImage(c);
}

Image minimisedPack() {
    PackStyle s;
    s.material = rgb8(132, 84, 44);
    s.flap = 10;
    s.seed = 5;
    return packArt(48, 30, Rect{16, 12, 32, 22}, s);
}

// ---- paperdoll -----------------------------------------------------------------

const Rgb kParchment = rgb8(232, 214, 170);

Rgb parchment(int x, int y) {
    float n = fbm2(float(x) * 0.04f, float(y) * 0.04f, 77);
    float fibre = vnoise(float(x) * 0.5f, float(y) * 0.12f, 78);
    return kParchment * (0.9f + 0.14f * n + 0.04f * fibre);
}

// The paperdoll's background: a carved wooden frame round parchment, a
// recessed portrait panel for the figure and a plaque for the title.
Image paperdollArt(bool own) {
    constexpr int W = 262, H = 324;
    Canvas c(W, H);
    const Rect outer{0, 0, W, H};
    const Rect figure{6, 17, 180, 261};
    const Rect plaque{14, 262, 178, 316};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float d = insideRounded(float(x), float(y), outer, 8);
            if (d <= 0) continue;
            Rgb col;
            if (d < 8) {
                // The frame: a rounded moulding with grain along it.
                bool side = std::min(x, W - 1 - x) < std::min(y, H - 1 - y);
                float profile = std::sin(d / 8.f * 3.14159f);
                col = wood(kWalnut, x, y, !side, 40, 81) * (0.7f + 0.6f * profile);
                if (d < 1) col = col * 0.5f;
            } else if (d < 9.5f) {
                col = kBrass * 0.9f;  // a gilt line inside the frame
            } else {
                col = parchment(x, y) * (1.f - 0.25f * std::exp(-(d - 9.5f) / 6.f));
            }
            c.put(x, y, col);
        }
    // The portrait panel: sunk, a soft light behind the figure.
    for (int y = figure.t; y < figure.b; ++y)
        for (int x = figure.l; x < figure.r; ++x) {
            int edge = std::min(std::min(x - figure.l, figure.r - 1 - x), std::min(y - figure.t, figure.b - 1 - y));
            float dx = (float(x) - 93) / 90.f, dy = (float(y) - 120) / 150.f;
            float glow = std::clamp(1.f - (dx * dx + dy * dy), 0.f, 1.f);
            Rgb col = paint::mix(rgb8(120, 98, 70), rgb8(214, 196, 156), glow) *
                      (0.94f + 0.08f * fbm2(float(x) * 0.05f, float(y) * 0.05f, 83));
            if (edge == 0) col = (x == figure.l || y == figure.t) ? rgb8(70, 46, 24) : rgb8(246, 232, 196);
            else if (edge == 1) col = (x == figure.l + 1 || y == figure.t + 1) ? col * 0.7f : col * 1.1f;
            c.put(x, y, col);
        }
    // The floor the figure stands on: a faint ellipse.
    for (int y = 236; y < 252; ++y)
        for (int x = 40; x < 146; ++x) {
            float ex = (float(x) - 93) / 52.f, ey = (float(y) - 244) / 7.f;
            if (ex * ex + ey * ey <= 1) {
                float* p = c.at(x, y);
                c.put(x, y, Rgb{p[0], p[1], p[2]} * 0.8f);
            }
        }
    // The title plaque under the portrait.
    for (int y = plaque.t; y < plaque.b; ++y)
        for (int x = plaque.l; x < plaque.r; ++x) {
            float d = insideRounded(float(x), float(y), plaque, 5);
            if (d <= 0) continue;
            Rgb col = parchment(x, y) * 1.04f;
            if (d < 1.2f) col = rgb8(120, 88, 50);
            else if (d < 2.2f) col = col * 0.9f;
            c.put(x, y, col);
        }
    // The button column's recess.
    const Rect column{182, own ? 40 : 228, 258, 260};  // another's paperdoll has only the status button
    for (int y = column.t; y < column.b; ++y)
        for (int x = column.l; x < column.r; ++x) {
            float d = insideRounded(float(x), float(y), column, 4);
            if (d <= 0) continue;
            float* p = c.at(x, y);
            c.put(x, y, Rgb{p[0], p[1], p[2]} * (d < 1.5f ? 0.7f : 0.9f));
        }
    // Corner studs.
    for (int sx : {4, W - 5})
        for (int sy : {4, H - 5}) rivet(c, sx, sy, kBrass);
    return toImage(c);
}

// A paperdoll button: a small wooden plaque with an engraved label; state 0
// normal, 1 pressed, 2 hovered. War buttons are stained red.
class ButtonPainter {
public:
    bool open(std::string& error) { return label_.open("DejaVuSerif-Bold.ttf", 11, error); }
    Image button(const std::string& text, int state, bool war, int W = 70, int H = 22) {
        Canvas c(W, H);
        const Rect r{0, 0, W, H};
        Rgb face = war ? rgb8(150, 44, 32) : rgb8(160, 112, 62);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                float d = insideRounded(float(x), float(y), r, 4);
                if (d <= 0) continue;
                float light = state == 2 ? 1.18f : state == 1 ? 0.82f : 1.f;
                Rgb col = paint::mix(face * 0.75f, face * 1.15f, 0.3f + 0.7f * fbm2(float(x) * 0.12f, float(y) * 0.5f, 91)) * light;
                bool top = y <= 1 || x <= 1;
                if (d < 1.2f) col = rgb8(40, 24, 12);
                else if (d < 2.5f) col = (top != (state == 1)) ? col * 1.35f : col * 0.6f;
                c.put(x, y, col);
            }
        Image img = toImage(c);
        int shift = state == 1 ? 1 : 0;
        uint16_t ink = state == 2 ? solidRgb(255, 240, 190) : solidRgb(250, 230, 180);
        label_.drawCentred(img, shift, shift, W, H, text, ink, solidRgb(40, 20, 8));
        return img;
    }

private:
    CTextRaster label_;
};

// The guide seal: a wax seal with a question mark.
Image guideSeal(CTextRaster& font) {
    Canvas c(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            float dx = float(x) - 9.5f, dy = float(y) - 9.5f;
            float d = std::sqrt(dx * dx + dy * dy);
            float wobble = 0.6f * std::sin(std::atan2(dy, dx) * 7);
            if (d > 9.5f + wobble) continue;
            Rgb col = rgb8(150, 30, 26) * (1.15f - 0.35f * (dx + dy) / 14.f);
            if (d > 8 + wobble) col = col * 0.6f;
            else if (std::abs(d - 6.5f) < 0.5f) col = col * 0.75f;
            c.put(x, y, col);
        }
    Image img = toImage(c);
    font.drawCentred(img, 0, 0, 20, 20, "?", solidRgb(250, 214, 150), solidRgb(80, 12, 10));
    return img;
}

}  // namespace

bool addContainerArt(const GumpAdder& add, std::string& error) {
    // Containers: each inside holds its item area (left, top, right, bottom).
    BoxStyle chest{kOak, kIron, 95, 11, true, true, false, 11};
    BoxStyle metalChest{kWalnut, rgb8(130, 134, 142), 95, 11, true, true, false, 12};
    BoxStyle fineChest{kCedar, kBrass, 95, 11, true, true, false, 13};
    BoxStyle woodenBox{kPine, kIron, 44, 9, false, true, false, 14};
    BoxStyle smallBox{kOak, kBrass, 0, 12, false, true, false, 15};
    BoxStyle crate{kPine, kIron, 0, 10, false, false, true, 16};
    BoxStyle tray{kOak, kIron, 0, 10, false, false, false, 17};
    BoxStyle case_{kWalnut, kBrass, 0, 12, false, true, false, 18};
    BoxStyle bandedBox{kCedar, kIron, 44, 9, true, true, false, 19};

    PackStyle backpack;
    backpack.material = rgb8(132, 84, 44);
    backpack.flap = 40;
    backpack.buckle = Rect{103, 161, 123, 180};  // the minimise button
    PackStyle satchel;
    satchel.material = rgb8(110, 70, 40);
    satchel.flap = 70;
    satchel.seed = 6;

    add(60, packArt(230, 200, Rect{44, 65, 186, 159}, backpack));
    add(80, minimisedPack());
    add(61, bagArt(170, 150, Rect{29, 34, 137, 128}));
    add(62, boxArt(175, 170, Rect{33, 36, 142, 148}, smallBox));
    add(63, barrelArt(200, 140, Rect{19, 47, 182, 123}));
    add(64, boxArt(170, 140, Rect{16, 38, 152, 125}, tray));
    add(65, basketArt(160, 135, Rect{35, 38, 145, 116}));
    add(66, boxArt(180, 200, Rect{18, 105, 162, 178}, metalChest));
    add(67, boxArt(200, 140, Rect{16, 51, 184, 124}, woodenBox));
    add(68, boxArt(190, 120, Rect{20, 10, 170, 100}, crate));
    add(71, boxArt(165, 160, Rect{16, 10, 148, 138}, case_));
    add(72, furnitureArt(170, 110, Rect{16, 10, 154, 94}, Furniture::Bookshelf));
    add(73, boxArt(180, 200, Rect{18, 105, 162, 178}, fineChest));
    add(74, boxArt(180, 200, Rect{18, 105, 162, 178}, chest));
    add(75, boxArt(200, 140, Rect{16, 51, 184, 124}, bandedBox));
    add(76, furnitureArt(215, 200, Rect{46, 74, 196, 184}, Furniture::Cabinet));
    add(77, furnitureArt(160, 85, Rect{76, 12, 140, 68}, Furniture::Drawer));
    add(78, furnitureArt(210, 170, Rect{24, 96, 196, 152}, Furniture::Armoire));
    add(9, packArt(145, 215, Rect{20, 85, 124, 196}, satchel));

    // The paperdoll: backgrounds, the guide seal and the nine buttons (normal, pressed, hover).
    ButtonPainter buttons;
    CTextRaster seal;
    if (!buttons.open(error) || !seal.open("DejaVuSerif-Bold.ttf", 13, error)) return false;
    add(2000, paperdollArt(true));
    add(2001, paperdollArt(false));
    add(2002, guideSeal(seal));
    add(2030, buttons.button("Paperdoll", 0, false, 80, 28));
    struct Button {
        int id;
        const char* label;
        bool war;
    };
    const Button nine[] = {{2006, "Options", false}, {2009, "Log Out", false}, {2012, "Journal", false},
                           {2015, "Skills", false},  {2018, "Combat", false},  {2021, "Peace", false},
                           {2024, "War", true},       {2027, "Status", false}, {2031, "Help", false}};
    for (const Button& b : nine)
        for (int state = 0; state < 3; ++state) add(b.id + state, buttons.button(b.label, state, b.war));
    return true;
}

}  // namespace ks::wb
