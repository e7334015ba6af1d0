// The backdrop behind the installer's dialogs: dusk over the lake of
// Brightwater with the castle on its hill, the same scene at every size.
// Shapes are outlines worked out along x, their edges smoothed by their
// distance in pixels; the game's name is set in gold over the sky.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "worldbuilder/text_raster.h"
#include "worldbuilder/welcome_art.h"

namespace ks::wb {

using namespace paint;

namespace {

// Coordinates are in picture heights: x runs 0..4/3 from the left, y 0..1
// from the top; every size is the same scene.

constexpr float kAspect = 4.f / 3.f;
// Water starts below y 0.66: at() switches from above() to water() here, and water() mirrors
// above() about this line through 2 * kHorizon - y.
constexpr float kHorizon = 0.66f;
// kSunX is half of kAspect, so the sun sits in the middle of the picture. Its centre is 0.03 above
// the horizon and its radius is 0.05, so its lower part sinks under the waterline. Both ridges
// open their valley gap around this x.
constexpr float kSunX = 0.667f, kSunY = kHorizon - 0.03f, kSunR = 0.05f;
// The hill's bump, the castle, its windows and the town lights are all placed by offsets from this
// x.
constexpr float kCastleX = 1.02f;

// A lit window on the town hill: the glow's centre (x, y) and r, the scale of its Gaussian falloff
// in above().
struct Light {
    float x, y, r;
};

// A function of x sampled twice a pixel across the picture and read back
// by linear interpolation: the outlines are worked out once, not per pixel.
class Profile {
public:
    // Samples run from x -0.05 to kAspect + 0.05, so a ripple-shifted x in water() still falls
    // inside the table. At height 600 the step is about 0.00083, which gives roughly 1720 samples.
    template <class F>
    Profile(F f, int height) : step_(0.5f / float(height)) {
        for (float x = -0.05f; x <= kAspect + 0.05f; x += step_) v_.push_back(f(x));
    }
    // Maps x to a fractional sample index and clamps it, so an x outside the sampled range returns
    // an end sample. k is capped at size - 2 so that k + 1 stays valid. With a step of 0.001, x =
    // 0.05 gives i = 100 and returns v_[100] exactly.
    float operator()(float x) const {
        float i = std::clamp((x + 0.05f) / step_, 0.f, float(v_.size() - 1));
        size_t k = std::min(size_t(i), v_.size() - 2);
        return v_[k] + (v_[k + 1] - v_[k]) * (i - float(k));
    }

private:
    float step_;
    std::vector<float> v_;
};

// The whole scene as a function of picture coordinates. The constructor samples every outline once
// at this height, so each pixel only reads profiles and tests a few shapes.
class Dusk {
public:
    // pixel_ is one pixel in picture heights; edge() uses it to antialias. hill_ is built before
    // this body runs, so hillTop() is valid inside the window loop below.
    explicit Dusk(int height)
        : pixel_(1.f / float(height)),
          far_(farRidgeAt, height),
          near_(nearRidgeAt, height),
          hill_(hillTopAt, height),
          shore_(shoreAt, height),
          clouds_{Profile([](float x) { return cloudAt(x, 0); }, height),
                  Profile([](float x) { return cloudAt(x, 1); }, height),
                  Profile([](float x) { return cloudAt(x, 2); }, height)} {
        // Windows of the town on the castle's hill.
        for (uint32_t i = 0; i < 40; ++i) {
            float x = 0.86f + 0.34f * hash01(i * 3 + 1);
            float top = hillTop(x);
            // Skips positions where the hill has already sunk to the horizon, so lights only fall
            // on the hill itself.
            if (top > kHorizon - 0.004f) continue;
            // Places each light between just under the hill's outline and the horizon. For a top
            // of 0.58, y ranges from 0.586 to 0.66.
            float depth = 0.006f + (kHorizon - top - 0.006f) * hash01(i * 3 + 2);
            lights_.push_back({x, top + depth, 0.0016f + 0.0014f * hash01(i * 3 + 3)});
        }
    }

    // Coverage of a shape whose signed distance (negative inside) is d.
    float edge(float d) const { return clamp01(0.5f - d / pixel_); }

    // The sky's colours from the top down to the horizon, and the sun's glow.
    static Rgb gradient(float y) {
        // Each stop pairs a y with its colour. The last stop ends at the horizon, where the sky
        // meets the water.
        static const std::pair<float, Rgb> stops[] = {
            {0.00f, rgb8(10, 12, 38)},   {0.28f, rgb8(36, 30, 82)},   {0.46f, rgb8(92, 54, 116)},
            {0.57f, rgb8(188, 96, 110)}, {0.63f, rgb8(242, 150, 96)}, {0.67f, rgb8(255, 196, 128)},
        };
        Rgb c = stops[0].second;
        // Every segment whose lower stop y has reached overwrites c, so the last such segment
        // wins. At y 0.5, segments 1 to 3 apply and the result blends stops 2 and 3 by
        // smoothstep(0.46, 0.57, 0.5).
        for (size_t i = 1; i < std::size(stops); ++i)
            if (y >= stops[i - 1].first) c = mix(stops[i - 1].second, stops[i].second,
                                                 smoothstep(stops[i - 1].first, stops[i].first, y));
        return c;
    }
    // Adds a wide Gaussian (scale 0.02) and a tight one (0.0025) of the squared distance d2. At
    // the sun's centre, where d2 is 0, the factor is 0.9.
    static Rgb glow(float d2) {
        return rgb8(255, 170, 110) * (0.55f * std::exp(-d2 / 0.02f) + 0.35f * std::exp(-d2 / 0.0025f));
    }

    Rgb sky(float x, float y) const {
        float d2 = (x - kSunX) * (x - kSunX) + (y - kSunY) * (y - kSunY);
        Rgb c = gradient(y) + glow(d2);
        // Thin clouds lit from below.
        for (int band = 0; band < 3; ++band) {
            // The band centres sit at 0.43, 0.485 and 0.54, each moved up or down by noise along
            // x.
            float cy = 0.43f + 0.055f * float(band) + 0.02f * (noise(x * 1.3f, 40u + uint32_t(band)) - 0.5f);
            // t is the distance from the band's centre in units of its thickness, which is 0.006,
            // 0.010 and 0.014 for bands 0 to 2.
            float t = (y - cy) / (0.006f + 0.004f * float(band));
            // Skips the band once |t| > 4, since exp(-16) adds nothing visible.
            if (t * t > 16) continue;
            float across = std::exp(-t * t);
            float a = across * clouds_[band](x) * 0.75f;
            // The lowest band, nearest the sun, is the warmest; band 1 takes the halfway colour.
            Rgb lit = mix(rgb8(120, 70, 120), rgb8(255, 166, 140), float(band) / 2.f);
            c = mix(c, lit, a);
        }
        // The disc's signed distance is the distance from the sun's centre minus kSunR, so its rim
        // is antialiased over about one pixel.
        if (float sun = edge(std::sqrt(d2) - kSunR); sun > 0) c = mix(c, rgb8(255, 232, 176), sun);
        return c;
    }

    // The outlines: cloud density, the two ranges (the sun sets in a gap of
    // them), the castle's hill and the near bank.
    static float cloudAt(float x, int band) {
        // Each band offsets the noise input by 7 and uses its own seed, so the three bands differ.
        return smoothstep(0.45f, 0.8f, fbm(x * 3.5f + float(band) * 7.f, 50u + uint32_t(band)));
    }
    // Returns 0 within 0.02 of the sun's x and rises to 1 at the given width, which carves the gap
    // the sun sets in.
    static float valley(float x, float width) { return smoothstep(0.02f, width, std::fabs(x - kSunX)); }
    static float farRidgeAt(float x) {
        // The tops lie up to 0.13 above kHorizon - 0.03. At the sun's x the ridge keeps 30% of its
        // height, so the far range dips without vanishing.
        return kHorizon - 0.03f - 0.13f * ridged(x * 2.4f + 1.7f, 7u) * (0.3f + 0.7f * valley(x, 0.3f));
    }
    static float nearRidgeAt(float x) {
        // Multiplied by valley() alone, so at the sun's x the near range flattens to kHorizon -
        // 0.008.
        return kHorizon - 0.008f - 0.1f * ridged(x * 3.3f + 11.f, 19u) * valley(x, 0.42f);
    }
    static float hillTopAt(float x) {
        float t = (x - kCastleX) / 0.3f;
        // A raised cosine that is 1 at the castle and 0 at ±0.3 from it; the 0.7 power widens its
        // shoulders.
        float bump = std::fabs(t) < 1 ? 0.5f + 0.5f * std::cos(3.14159265f * t) : 0.f;
        // At kCastleX the top is 0.66 - 0.095 = 0.565, less a small fbm roughness.
        return kHorizon - 0.095f * std::pow(bump, 0.7f) - 0.004f * fbm(x * 40.f, 23u, 3);
    }
    static float shoreAt(float x) {
        // Raises the bank toward the picture's left and right ends by up to 0.2 and 0.14, leaving
        // open water in the middle. The pines stand on these raised parts.
        float lift = 0.2f * smoothstep(0.42f, 0.f, x) + 0.14f * smoothstep(1.0f, kAspect, x);
        return 0.9f + 0.025f * fbm(x * 5.f, 83u, 4) - lift;
    }
    // The per-pixel accessors read the sampled profiles, not the static functions.
    float farRidge(float x) const { return far_(x); }
    float nearRidge(float x) const { return near_(x); }
    float hillTop(float x) const { return hill_(x); }
    float shore(float x) const { return shore_(x); }

    // Everything above the water: sky, mountains, the hill, the castle and its lights.
    Rgb above(float x, float y) const {
        Rgb c = sky(x, y);
        const float hazeY = kHorizon - 0.02f;
        // The colour of the sky just above the horizon plus 60% of its glow. The far range mixes
        // 35% of this haze in, so it fades into the dusk.
        Rgb haze = gradient(hazeY) + glow((x - kSunX) * (x - kSunX) + (hazeY - kSunY) * (hazeY - kSunY)) * 0.6f;
        // y grows downward, so ridge - y is negative below the outline; that is the inside of the
        // shape.
        c = mix(c, mix(rgb8(118, 84, 138), haze, 0.35f), edge(farRidge(x) - y));
        c = mix(c, rgb8(62, 42, 84), edge(nearRidge(x) - y));
        const Rgb dark = rgb8(30, 22, 46);
        // The hill uses the same dark as the castle, so walls and slope merge.
        c = mix(c, dark, edge(hillTop(x) - y));
        // Most pixels lie outside the castle's zone and return before the castle, light and window
        // tests.
        if (std::fabs(x - kCastleX) > 0.2f || y < kHorizon - 0.3f) return c;
        c = mix(c, dark, castle(x, y));
        for (const Light& l : lights_) {
            // Lights are culled first by x within 0.02, then by squared distance under 0.0004,
            // which is a radius of 0.02.
            if (std::fabs(x - l.x) > 0.02f) continue;
            float d2 = (x - l.x) * (x - l.x) + (y - l.y) * (y - l.y);
            if (d2 < 0.0004f) c = c + rgb8(255, 190, 100) * std::exp(-d2 / (l.r * l.r)) * 0.9f;
        }
        // Windows are painted after the castle silhouette so they sit on top of it.
        for (const auto& w : windows()) c = mix(c, rgb8(255, 206, 120), box(x, y, w[0], w[1], w[2], w[3]));
        return c;
    }

    Rgb water(float x, float y) const {
        // Ripples crowd together toward the horizon.
        float z = 0.06f / (y - kHorizon + 0.012f);
        // z is 0.06 / 0.012 = 5 at the horizon and about 0.17 at the bottom, so the ripple noise
        // changes fastest near the horizon.
        float dx = 0.006f * (noise(z * 3.1f, 61u) - 0.5f) + 0.003f * (noise(z * 9.7f + x * 4.f, 67u) - 0.5f);
        // The reflection reads above() mirrored about the horizon, moved by the ripple, and
        // blended 34% toward a dark violet.
        Rgb c = above(x + dx, 2 * kHorizon - y) * 0.66f + rgb8(40, 22, 66) * 0.34f;
        // Glitter under the sun: short streaks along the ripples, fading toward the shore.
        float sparkle = std::exp(-std::pow((x - kSunX) / (0.03f + 0.2f * (y - kHorizon)), 2.f)) *
                        std::exp(-(y - kHorizon) / 0.08f);
        // row numbers the streak bands along z. Scaling it by 13.7 in the second noise call keeps
        // the streaks of neighbouring bands from lining up.
        float row = std::floor(z * 24.f);
        sparkle *= smoothstep(0.5f, 1.f, noise(z * 24.f, 71u)) * (0.3f + 0.7f * noise(x * 70.f + row * 13.7f, 73u));
        return c + rgb8(255, 206, 150) * (0.7f * sparkle);
    }

    // Pines on both banks: tiers of widening triangles on a short trunk.
    float trees(float x, float y) const {
        // Each entry is {x, height}: five pines on the left bank and four on the right.
        static const float kTrees[][2] = {{0.02f, 0.30f}, {0.075f, 0.24f}, {0.13f, 0.27f}, {0.19f, 0.19f},
                                          {0.25f, 0.14f}, {1.17f, 0.16f},  {1.22f, 0.22f}, {1.275f, 0.28f},
                                          {1.32f, 0.23f}};
        float cover = 0;
        for (const auto& t : kTrees) {
            // Each trunk's base sits 0.01 below the shore outline at its own x.
            float base = shore(t[0]) + 0.01f, height = t[1], top = base - height;
            // A cheap bounding test around each tree skips the tier loop for most pixels.
            if (y < top - 0.01f || y > base + 0.01f || std::fabs(x - t[0]) > height * 0.4f) continue;
            // The trunk is a 0.008-wide box that reaches from inside the lowest tier down past the
            // base.
            cover = std::max(cover, box(x, y, t[0] - 0.004f, base - 0.05f * height - 0.02f, 0.008f, 0.05f * height + 0.03f));
            for (int tier = 0; tier < 4; ++tier) {
                // Each tier starts 0.2 × height below the previous one and is taller. For height
                // 0.3, tier 0 spans top to top + 0.09, and tier 3 spans top + 0.18 to top + 0.315.
                float tierTop = top + float(tier) * height * 0.2f, tierH = height * (0.3f + 0.05f * float(tier));
                float along = (y - tierTop) / tierH;
                if (along < 0 || along > 1.05f) continue;
                // The half-width grows linearly from 0 at the tier's apex to height × (0.13 + 0.05
                // × tier) at its bottom.
                float half = height * (0.13f + 0.05f * float(tier)) * along;
                // The side distance and the distance past the tier's bottom combine with max,
                // giving a triangle cut flat underneath.
                float d = std::max(std::fabs(x - t[0]) - half, y - (tierTop + tierH));
                // Tiers and trees are merged by taking the largest coverage.
                cover = std::max(cover, edge(d));
            }
        }
        return cover;
    }

    Rgb at(float x, float y) const {
        Rgb c = y < kHorizon ? above(x, y) : water(x, y);
        const Rgb bank = rgb8(12, 10, 22);
        c = mix(c, bank, edge(shore(x) - y));
        c = mix(c, bank, trees(x, y));
        return c;
    }

private:
    // Coverage of the box (x0, y0, w, h).
    float box(float x, float y, float x0, float y0, float w, float h) const {
        // An approximate box distance: the larger of the two axis distances, negative inside.
        float dx = std::fabs(x - (x0 + w / 2)) - w / 2, dy = std::fabs(y - (y0 + h / 2)) - h / 2;
        return edge(std::max(dx, dy));
    }
    // Beyond one pixel under baseY the triangle is cut off with no antialiasing. Inside that,
    // coverage is the smaller of the slanted-side edge and the edge above the apex.
    float triangle(float x, float y, float cx, float apexY, float half, float baseY) const {
        if (y > baseY + pixel_) return 0;
        float along = (y - apexY) / (baseY - apexY);
        return std::min(edge(std::fabs(x - cx) - half * along), edge(apexY - y));
    }
    // Walls, keep and towers with their battlements and roofs.
    float castle(float x, float y) const {
        // Coverage is 0 outside 0.12 of the castle's x or outside the band from 0.36 down to the
        // horizon.
        if (std::fabs(x - kCastleX) > 0.12f || y < kHorizon - 0.3f || y > kHorizon) return 0;
        // The foot line is 0.574, just under the hill's 0.565 peak, so the walls stand into the
        // slope.
        const float base = kHorizon - 0.086f;
        // The curtain wall is 0.15 wide and spans from base - 0.045 to base + 0.005.
        float c = box(x, y, kCastleX - 0.075f, base - 0.045f, 0.15f, 0.05f);
        // Twelve merlons, each 0.0075 wide, repeat every 0.0133 along the wall's top.
        for (int m = 0; m < 12; ++m)
            c = std::max(c, box(x, y, kCastleX - 0.075f + 0.0133f * float(m), base - 0.053f, 0.0075f, 0.01f));
        c = std::max(c, box(x, y, kCastleX - 0.022f, base - 0.115f, 0.044f, 0.12f));  // keep
        for (int m = 0; m < 4; ++m)
            c = std::max(c, box(x, y, kCastleX - 0.022f + 0.0123f * float(m), base - 0.124f, 0.0075f, 0.01f));
        // The keep's roof runs from an apex at base - 0.175 down to base - 0.122, just above the
        // keep's top.
        c = std::max(c, triangle(x, y, kCastleX, base - 0.175f, 0.016f, base - 0.122f));
        // Each tower is {left x, height above base, roof height}.
        const float towers[][3] = {{kCastleX - 0.085f, 0.082f, 0.05f}, {kCastleX + 0.06f, 0.095f, 0.058f}};
        for (const auto& t : towers) {
            c = std::max(c, box(x, y, t[0], base - t[1], 0.026f, t[1] + 0.005f));
            // The roof is centred on the 0.026-wide tower and has a half-width of 0.019, so it
            // overhangs both sides.
            c = std::max(c, triangle(x, y, t[0] + 0.013f, base - t[1] - t[2], 0.019f, base - t[1] + 0.002f));
        }
        // A pennant on the right tower.
        float poleX = kCastleX + 0.073f, poleTop = base - 0.095f - 0.058f - 0.03f;
        // The pole is 0.03 long and ends at the right tower's roof apex, base - 0.095 - 0.058.
        c = std::max(c, box(x, y, poleX - 0.001f, poleTop, 0.002f, 0.03f));
        float along = (x - poleX) / 0.024f;
        // The pennant is 0.006 half-high at the pole and tapers to a point 0.024 to its right.
        c = std::max(c, edge(std::max({std::fabs(y - poleTop - 0.006f) - 0.006f * (1 - along), poleX - x, x - poleX - 0.024f})));
        return c;
    }
    // Built once on the first call. Each entry is {x0, y0, w, h}, passed straight to box().
    static const std::vector<std::array<float, 4>>& windows() {
        static const std::vector<std::array<float, 4>> w = [] {
            const float base = kHorizon - 0.086f;
            std::vector<std::array<float, 4>> v;
            // Two windows in the keep.
            for (float wx : {-0.012f, 0.007f}) v.push_back({kCastleX + wx, base - 0.09f, 0.005f, 0.009f});
            // One in the middle of the wall below the keep.
            v.push_back({kCastleX - 0.0025f, base - 0.06f, 0.005f, 0.009f});
            // One in the left tower.
            v.push_back({kCastleX - 0.0745f, base - 0.06f, 0.004f, 0.008f});
            // One in the right tower.
            v.push_back({kCastleX + 0.071f, base - 0.07f, 0.004f, 0.008f});
            // Four small windows low on the wall.
            for (float wx : {-0.055f, -0.04f, 0.035f, 0.048f}) v.push_back({kCastleX + wx, base - 0.028f, 0.004f, 0.007f});
            return v;
        }();
        return w;
    }

    float pixel_;
    Profile far_, near_, hill_, shore_;
    Profile clouds_[3];
    std::vector<Light> lights_;
};

// The game's name in gold over a soft shadow, with a thin rule beneath it.
void drawTitle(Canvas& c, std::string& error) {
    CTextRaster font;
    // The font size is about 10.5% of the height, never below 12. If the font fails to open, the
    // title is skipped and the scene stays as painted.
    const int size = std::max(12, int(float(c.h) * 0.105f));
    if (!font.open("DejaVuSerif-Bold.ttf", size, error)) return;
    const std::string title = "Elvara Online";
    // Glyph coverage per pixel, from 0 to 1, over the whole canvas.
    std::vector<float> mask(size_t(c.w) * c.h, 0.f);
    // The line is centred using its measured width, and its baseline is at 20% of the height.
    const int width = font.measure(title), baseline = int(float(c.h) * 0.2f);
    int pen = (c.w - width) / 2;
    int top = c.h, bottom = 0;
    // The title is drawn one byte per glyph.
    for (unsigned char ch : title) {
        GlyphBitmap g = font.glyph(ch);
        for (int gy = 0; gy < g.h; ++gy)
            for (int gx = 0; gx < g.w; ++gx) {
                int x = pen + g.left + gx, y = baseline - g.top + gy;
                if (x < 0 || y < 0 || x >= c.w || y >= c.h) continue;
                // Taking max stops overlapping glyphs from adding their coverage.
                mask[size_t(y) * c.w + x] = std::max(mask[size_t(y) * c.w + x], g.coverage[size_t(gy) * g.w + gx] / 255.f);
                // top and bottom track the rows actually drawn. They bound the passes below and
                // the gold gradient.
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        pen += g.advance;
    }
    auto sample = [&](const std::vector<float>& m, int x, int y) {
        return x < 0 || y < 0 || x >= c.w || y >= c.h ? 0.f : m[size_t(y) * c.w + x];
    };
    // The shadow: the mask moved down and right and blurred by a box, one axis after the other.
    const int blur = std::max(2, c.h / 160), off = std::max(1, c.h / 240);
    // Rows are limited to the text's span, padded by 3 × blur. If no glyph pixel landed, top is h
    // and bottom is 0, so y0 > y1 and nothing is drawn.
    const int y0 = std::max(0, top - 3 * blur), y1 = std::min(c.h - 1, bottom + 3 * blur);
    std::vector<float> across(mask.size(), 0.f), shadowMask(mask.size(), 0.f);
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < c.w; ++x) {
            float sum = 0;
            // Reads the mask from (x - off, y - 2 × off), which moves the shadow right by off and
            // down by twice that.
            for (int dx = -blur; dx <= blur; ++dx) sum += sample(mask, x - dx - off, y - 2 * off);
            across[size_t(y) * c.w + x] = sum / float(2 * blur + 1);
        }
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < c.w; ++x) {
            float sum = 0;
            // Rows outside y0..y1 of across stay 0, and the padding keeps the blur from reaching
            // real text there.
            for (int dy = -blur; dy <= blur; ++dy) sum += sample(across, x, y - dy);
            shadowMask[size_t(y) * c.w + x] = sum / float(2 * blur + 1);
        }
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < c.w; ++x) {
            float shadow = shadowMask[size_t(y) * c.w + x], ring = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) ring = std::max(ring, sample(mask, x + dx, y + dy));
            c.over(x, y, rgb8(8, 4, 18), shadow * 0.8f);
            c.over(x, y, rgb8(60, 30, 10), ring * 0.9f);
            // t runs from 0 at the top row to 1 at the bottom row. The max(1, …) keeps single-row
            // text from dividing by zero.
            float t = clamp01(float(y - top) / float(std::max(1, bottom - top)));
            // The gold goes from pale cream at the top, to gold at mid-height, to bronze at the
            // bottom.
            Rgb gold = t < 0.5f ? mix(rgb8(255, 244, 196), rgb8(246, 200, 96), t * 2)
                                : mix(rgb8(246, 200, 96), rgb8(184, 112, 36), (t - 0.5f) * 2);
            c.over(x, y, gold, sample(mask, x, y));
        }
    // The rule: fading toward its ends, a small diamond in the middle.
    const int ruleY = bottom + std::max(6, c.h / 40), half = int(float(c.w) * 0.2f), cx = c.w / 2;
    for (int x = cx - half; x <= cx + half; ++x) {
        // The fade falls from 1 at the centre to 0 at the ends along 1 - u².
        float fade = 1 - std::pow(std::fabs(float(x - cx)) / float(half), 2.f);
        // A one-pixel shadow line lies under the rule.
        c.over(x, ruleY + 1, rgb8(8, 4, 18), 0.5f * fade);
        c.over(x, ruleY, rgb8(236, 186, 90), 0.9f * fade);
    }
    const int d = std::max(3, c.h / 120);
    for (int y = -d - 1; y <= d + 1; ++y)
        for (int x = -d - 1; x <= d + 1; ++x) {
            // dist is the |x| + |y| distance minus d, so 0.5 - dist gives a diamond with a
            // one-pixel antialiased rim. The loops reach one past d to cover that rim.
            float dist = float(std::abs(x) + std::abs(y)) - float(d);
            c.over(cx + x, ruleY + y, rgb8(255, 226, 150), clamp01(0.5f - dist));
        }
}

}  // namespace

// Both coordinates are divided by h, so x ends at w / h. For a 4:3 picture, that is kAspect.
Canvas paintBackdrop(welcome::BackdropSize size, std::string& error) {
    const int w = welcome::backdropWidth(size), h = welcome::backdropHeight(size);
    Canvas c(w, h);
    // Built once per call, so the profiles and lights are sampled at this height.
    Dusk dusk(h);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // Each coordinate is taken at the pixel's centre.
            float x = (float(px) + 0.5f) / float(h), y = (float(py) + 0.5f) / float(h);
            Rgb col = dusk.at(x, y);
            // Stars where the sky is dark.
            if (y < kHorizon - 0.12f) {
                // The pixel's position and the picture width are mixed into the seed, so a given
                // size always gets the same stars.
                uint32_t cell = uint32_t(py) * 40503u + uint32_t(px) * 9973u + uint32_t(w);
                float chance = hash01(cell);
                // darkness is 1 near the top and fades to 0 by y 0.52. Stars only appear above
                // 0.54 and grow rarer as they near it.
                float darkness = 1 - smoothstep(0.1f, kHorizon - 0.14f, y);
                if (chance < 0.0022f * darkness)
                    col = col + rgb8(200, 210, 255) * (0.35f + 0.65f * hash01(cell + 1)) * darkness;
            }
            // Darker corners draw the eye to the middle.
            float vx = (x / kAspect - 0.5f) * 2, vy = (y - 0.5f) * 2;
            // vx and vy reach ±1 at the edges. The darkening is 0 at the centre and 32% at the
            // corners; at an edge's midpoint it is 0.32 × 0.5^1.2, about 14%.
            col = col * (1 - 0.32f * std::pow(std::min(1.f, (vx * vx + vy * vy) / 2), 1.2f));
            c.put(px, py, col);
        }
    // The title goes last so that it is drawn over the finished scene and vignette.
    drawTitle(c, error);
    return c;
}

}  // namespace ks::wb
