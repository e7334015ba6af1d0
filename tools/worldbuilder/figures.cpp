/*
 * Draws people, worn items and animals as palette-index pictures for animation frames. A Pose
 * (action, frame, frame count, direction) becomes 3-D points on body axes, either a human Skeleton
 * or joints computed inside the beast and horse routines. CPoser gathers the parts drawn from
 * them, each with a depth; finish sorts them far to near, stamps them into an IndexCanvas and then
 * darkens outlines. Grey indices 1..31 are shaded by depth and get highlights, and figurePalette
 * turns indices into colours per kind. Worn items are drawn over a masked body that hides what
 * lies behind it and is made transparent at the end.
 */
#include "worldbuilder/figures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ks::wb {

namespace {

constexpr double kPi = 3.14159265358979;

// Palette indices: 1..31 are greys (what hues recolour), the rest fixed colours.
enum : uint8_t {
    // Grey shades five apart inside 1..31, leaving room for the depth shift of -4..+2 and the +3
    // highlight before add and lighter clamp them.
    kShadeDark = 12, kShade = 17, kBase = 22, kLight = 27,
    kEye = 32, kMouth = 33, kMetal = 40, kMetalDark = 41, kWood = 48, kWoodDark = 49,
    kFlame = 56, kFlameCore = 57, kBeak = 60, kLeather = 64, kLeatherDark = 65,
    // 255 lies outside 1..31, so masked pixels are never shaded, highlighted or darkened as greys.
    kMask = 255,  // a body part that hides a worn item behind it; transparent in the end
};

bool isGrey(int i) { return i >= 1 && i <= 31; }

struct V {
    double lat, fwd, h;  // body axes: to the body's right, forward, up
};
V mid(V a, V b, double t) { return {a.lat + (b.lat - a.lat) * t, a.fwd + (b.fwd - a.fwd) * t, a.h + (b.h - a.h) * t}; }
V off(V a, double lat, double fwd, double h) { return {a.lat + lat, a.fwd + fwd, a.h + h}; }
V add(V a, V b) { return {a.lat + b.lat, a.fwd + b.fwd, a.h + b.h}; }
V scaled(V a, double k) { return {a.lat * k, a.fwd * k, a.h * k}; }
double dot(V a, V b) { return a.lat * b.lat + a.fwd * b.fwd + a.h * b.h; }
double length(V a) { return std::sqrt(dot(a, a)); }

// The middle joint of a two-bone limb from `a` to `b`, bent toward `prefer`.
V joint(V a, V b, double l1, double l2, V prefer) {
    V d{b.lat - a.lat, b.fwd - a.fwd, b.h - a.h};
    double len = length(d);
    // a and b coincide: the joint hangs l1 straight below a.
    if (len < 1e-6) return off(a, 0, 0, -l1);
    V dir = scaled(d, 1 / len);
    // Only the part of prefer across the limb's line bends it; if prefer lies along that line,
    // forward {0,1,0} is used instead.
    V perp = add(prefer, scaled(dir, -dot(prefer, dir)));
    double pl = length(perp);
    perp = pl < 1e-6 ? V{0, 1, 0} : scaled(perp, 1 / pl);
    // The reach is held below l1 + l2 so the square root stays real; a point b further away puts
    // the joint as if the limb were at full stretch toward it.
    double reach = std::min(len, l1 + l2 - 0.01);
    double along = (l1 * l1 - l2 * l2 + reach * reach) / (2 * reach);
    double up = std::sqrt(std::max(0.0, l1 * l1 - along * along));
    return add(add(a, scaled(dir, along)), scaled(perp, up));
}

// Draws posed parts far to near onto the canvas, then dark contours: where a
// part meets the background and where a near part crosses a far one.
class CPoser {
public:
    // order_ and group_ refer to per-thread buffers cleared here, so a second CPoser made on the
    // same thread before the first one's finish would wipe its maps. The bounds start empty (min
    // above max) and grow in put. For direction dir the body's forward is the screen angle 90 +
    // 45·dir degrees: dir 0 faces down the screen, and its right side then points to screen left.
    CPoser(IndexCanvas& c, int dir, double scale)
        : c_(c), scale_(scale), order_(buffers().order), group_(buffers().group) {
        // The part maps are reused from frame to frame: thousands of frames are drawn.
        order_.assign(size_t(c.w) * c.h, -1);
        group_.assign(size_t(c.w) * c.h, -1);
        c_.minX = c_.w, c_.minY = c_.h, c_.maxX = -1, c_.maxY = -1;
        double a = (90.0 + 45.0 * dir) * kPi / 180.0;
        fx_ = std::cos(a);
        fy_ = std::sin(a);
        rx_ = std::cos(a + kPi / 2);
        ry_ = std::sin(a + kPi / 2);
    }
    std::pair<double, double> screen(V v) const {
        // 2:1 isometric projection: ground offsets are halved vertically and height is subtracted.
        // Example dir 0, scale 1: a point 10 forward lands 5 pixels below the anchor, a point 10
        // high 10 pixels above it.
        double gx = v.fwd * fx_ + v.lat * rx_, gy = (v.fwd * fy_ + v.lat * ry_) * 0.5;
        return {c_.ax + gx * scale_, c_.ay + (gy - v.h) * scale_};
    }
    // The screen-down ground component: larger means nearer the viewer, and finish draws smaller
    // depths first.
    double depth(V v) const { return v.fwd * fy_ + v.lat * ry_; }

    // Parts added from now on: their contour group, a depth bias (worn
    // items lie over the body), and whether they only hide (the body under a worn item).
    void group(int g) { group_now_ = g; }
    void bias(double b) { bias_ = b; }
    void mask(bool m) { mask_ = m; }

    // Stamps discs every half pixel along the screen segment (steps is twice the longer screen
    // extent), the width tapering from wa to wb; the depth is the mean of the two ends'. The
    // lambda captures by value because it runs later, in finish.
    void limb(V a, V b, double wa, double wb, uint8_t index, double bias = 0) {
        double d = (depth(a) + depth(b)) / 2;
        add(d, bias, index, [=, this](uint8_t idx) {
            auto [x0, y0] = screen(a);
            auto [x1, y1] = screen(b);
            int steps = std::max(1, int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) * 2));
            for (int i = 0; i <= steps; ++i) {
                double t = double(i) / steps, r = (wa + (wb - wa) * t) * scale_ / 2;
                disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, r, idx);
            }
            // Grey limbs get a second pass of smaller, lighter discs shifted up and left as a
            // highlight, only where the radius is at least 1.4 pixels.
            if (!isGrey(idx)) return;
            for (int i = 0; i <= steps; ++i) {
                double t = double(i) / steps, r = (wa + (wb - wa) * t) * scale_ / 2;
                if (r >= 1.4) disc(x0 + (x1 - x0) * t - r * 0.35, y0 + (y1 - y0) * t - r * 0.3, r * 0.45, r * 0.45, lighter(idx));
            }
        });
    }
    void rod(V a, V b, double w, uint8_t index, double bias = 0) { limb(a, b, w, w, index, bias); }
    // An ellipse; `cut` keeps only what lies above that height's screen line.
    void blob(V centre, double rx, double ry, uint8_t index, double bias = 0, const V* cut = nullptr) {
        // cutY is the screen row of the cut point; disc stops at rows whose centre lies below it,
        // which gives caps, helmets and hair a straight lower edge.
        double cutY = cut ? screen(*cut).second : 1e9;
        add(depth(centre), bias, index, [=, this](uint8_t idx) {
            auto [x, y] = screen(centre);
            disc(x, y, rx * scale_, ry * scale_, idx, cutY);
            if (isGrey(idx) && rx * scale_ >= 2.5)
                disc(x - rx * scale_ * 0.3, y - ry * scale_ * 0.3, rx * scale_ * 0.5, ry * scale_ * 0.5, lighter(idx), cutY);
        });
    }
    void quad(V a, V b, V c, V d, uint8_t index, double bias = 0) {
        double dp = (depth(a) + depth(b) + depth(c) + depth(d)) / 4;
        add(dp, bias, index, [=, this](uint8_t idx) { polygon({screen(a), screen(b), screen(c), screen(d)}, idx); });
    }

    void finish() {
        // A stable sort, so parts of equal depth keep the order they were added in.
        std::stable_sort(parts_.begin(), parts_.end(), [](const Part& a, const Part& b) { return a.depth < b.depth; });
        for (size_t i = 0; i < parts_.size(); ++i) {
            // current_ is the drawing order recorded per pixel; contours compare it to tell which
            // of two touching parts was drawn first.
            current_ = int(i);
            currentGroup_ = parts_[i].group;
            currentMask_ = parts_[i].mask;
            parts_[i].draw(parts_[i].index);
        }
        contours();
    }

private:
    struct Part {
        double depth;
        int group;
        bool mask;
        uint8_t index;
        std::function<void(uint8_t)> draw;
    };

    void add(double depth, double bias, uint8_t index, std::function<void(uint8_t)> draw) {
        // Far parts are a little darker, near ones a little lighter.
        if (isGrey(index)) index = uint8_t(std::clamp(index + int(std::lround(std::clamp(depth * 0.3, -4.0, 2.0))), 2, 31));
        // Both the per-part bias and the current bias_ are added into the sort key.
        parts_.push_back({depth + bias + bias_, group_now_, mask_, index, std::move(draw)});
    }
    static uint8_t lighter(uint8_t i) { return uint8_t(std::min(31, i + 3)); }

    void put(int x, int y, uint8_t idx) {
        if (x < 0 || y < 0 || x >= c_.w || y >= c_.h) return;
        size_t i = size_t(y) * c_.w + x;
        c_.minX = std::min(c_.minX, x), c_.maxX = std::max(c_.maxX, x);
        c_.minY = std::min(c_.minY, y), c_.maxY = std::max(c_.maxY, y);
        // A masked part writes kMask, not its colour, but still claims the pixel's order and
        // group, so it hides far parts behind it.
        c_.img.px[i] = currentMask_ ? uint16_t(kMask) : uint16_t(idx);
        order_[i] = int16_t(current_);
        group_[i] = int8_t(currentGroup_);
    }
    void disc(double cx, double cy, double rx, double ry, uint8_t idx, double cutY = 1e9) {
        // Radii of at least 0.6 keep thin parts from vanishing between pixel centres.
        rx = std::max(rx, 0.6);
        ry = std::max(ry, 0.6);
        int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx)), y0 = int(std::floor(cy - ry)),
            y1 = int(std::ceil(cy + ry));
        for (int y = y0; y <= y1; ++y) {
            // Rows only increase, so once a row's centre passes the cut line every later row does
            // too.
            if (y + 0.5 > cutY) break;
            for (int x = x0; x <= x1; ++x) {
                double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) put(x, y, idx);
            }
        }
    }
    // The same even-odd scanline fill as Image::fillPolygon but on fractional points with lround;
    // rows are not limited here because put drops pixels outside the canvas.
    void polygon(const std::vector<std::pair<double, double>>& pts, uint8_t idx) {
        double ymin = 1e9, ymax = -1e9;
        for (auto& p : pts) ymin = std::min(ymin, p.second), ymax = std::max(ymax, p.second);
        std::vector<double> xs;
        for (int y = int(std::floor(ymin)); y <= int(std::ceil(ymax)); ++y) {
            double sy = y + 0.5;
            xs.clear();
            for (size_t i = 0; i < pts.size(); ++i) {
                auto a = pts[i], b = pts[(i + 1) % pts.size()];
                if ((a.second <= sy) == (b.second <= sy)) continue;
                xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / (b.second - a.second));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                for (int x = int(std::lround(xs[i])); x < int(std::lround(xs[i + 1])); ++x) put(x, y, idx);
        }
    }

    void contours() {
        // The test reads a snapshot so it sees each neighbour as drawn, not as already darkened or
        // cleared by this pass.
        std::vector<uint16_t>& src = buffers().copy;
        src = c_.img.px;
        auto empty = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= c_.w || y >= c_.h) return true;
            uint16_t v = src[size_t(y) * c_.w + x];
            return v == 0 || v == kMask;
        };
        for (int y = c_.minY; y <= c_.maxY; ++y)
            for (int x = c_.minX; x <= c_.maxX; ++x) {
                size_t i = size_t(y) * c_.w + x;
                uint16_t v = src[i];
                if (v == 0) continue;
                // Mask pixels become transparent here, after they have hidden what lay behind
                // them.
                if (v == kMask) {
                    c_.img.px[i] = 0;
                    continue;
                }
                bool edge = false, crossing = false;
                const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
                for (int k = 0; k < 4; ++k) {
                    // A neighbour outside the canvas, transparent or masked makes this pixel a
                    // silhouette edge, darkened strongly.
                    if (empty(nx[k], ny[k])) {
                        edge = true;
                        continue;
                    }
                    size_t j = size_t(ny[k]) * c_.w + nx[k];
                    // A neighbour of another group drawn earlier means this pixel is the edge of a
                    // nearer part over a farther one, darkened lightly.
                    if (group_[j] != group_[i] && order_[j] < order_[i]) crossing = true;
                }
                if (edge || crossing) c_.img.px[i] = darker(uint8_t(v), edge);
            }
    }
    static uint8_t darker(uint8_t i, bool strong) {
        // Greys drop to 2/5 for an edge or 3/5 for a crossing, never below 1; example 22 gives 8
        // or 13. Leather turns dark leather; other fixed colours stay as they are.
        if (isGrey(i)) return uint8_t(std::max(1, strong ? i * 2 / 5 : i * 3 / 5));
        if (i == kLeather) return kLeatherDark;
        return i;
    }

    IndexCanvas& c_;
    double scale_;
    double fx_, fy_, rx_, ry_;
    std::vector<Part> parts_;
    struct Buffers {
        std::vector<int16_t> order;
        std::vector<int8_t> group;
        std::vector<uint16_t> copy;
    };
    static Buffers& buffers() {
        // Thread-local so each thread reuses its own maps across the many frames it draws.
        static thread_local Buffers b;
        return b;
    }
    std::vector<int16_t>& order_;
    std::vector<int8_t>& group_;
    int group_now_ = 0, current_ = 0, currentGroup_ = 0;
    double bias_ = 0;
    bool mask_ = false, currentMask_ = false;
};

// ---- people ------------------------------------------------------------------

struct Skeleton {
    // Points on the body axes, index 0 the left side and 1 the right; height 0 is the ground.
    V hip[2], knee[2], foot[2], shoulder[2], elbow[2], hand[2], pelvis, neck, head;
    V up{0, 0, 1};  // along the trunk, for what is held upright
    double headR = 6.5;
    bool female = false;
};

// Saddle height of a rider: the back of the ridden horse.
constexpr double kSaddle = 33;

bool ridden(int action) { return action >= 23 && action <= 29; }

Skeleton poseHuman(const Pose& p, bool female) {
    const int a = p.action;
    // t never reaches 1 so a looping cycle does not repeat its first frame; u runs 0 to 1
    // inclusive. Example frames 7, frame 3: t ≈ 0.43, u = 0.5, arc = 1.
    const double t = p.frames > 0 ? double(p.frame) / p.frames : 0;           // phase of a cycle
    const double u = p.frames > 1 ? double(p.frame) / (p.frames - 1) : 0;     // progress of a one-off
    const double arc = std::sin(kPi * u);                                    // 0, up to 1, back to 0
    auto lerp = [](V x, V y, double k) { return mid(x, y, k); };
    double swing = 0, bob = 0, lean = 0, crouch = 0, spread = 0, fall = 0;
    // Hands relative to their shoulders: {outward, forward, up}; unset hands hang and swing.
    V hand[2] = {};
    bool set[2] = {false, false};
    auto both = [&](V out) { hand[0] = hand[1] = out, set[0] = set[1] = true; };
    auto right = [&](V out) { hand[1] = out, set[1] = true; };
    auto left = [&](V out) { hand[0] = out, set[0] = true; };
    const V reins{-3, 9, -16};
    switch (a) {
        case 0: case 1: case 15:  // walking: unarmed, armed, in war
            swing = 7 * std::sin(2 * kPi * t);
            bob = std::fabs(std::sin(2 * kPi * t));
            if (a == 1) right({0, 8, -15});
            if (a == 15) right({-1, 9, -10}), left({-1, 7, -12});
            break;
        case 2: case 3:  // running
            swing = 11 * std::sin(2 * kPi * t);
            lean = 3;
            bob = 2 * std::fabs(std::sin(2 * kPi * t));
            right({1, -swing * 0.7 + 4, -11});
            left({1, swing * 0.7 + 4, -11});
            break;
        case 4: bob = 0.4 * std::sin(2 * kPi * t); break;  // standing
        case 5: left({-3, 1, -13}); break;                  // a hand on the hip
        case 6: right(lerp({1, 0, -20}, {-5, 3, 13}, arc)); break;  // scratching the head
        case 7: spread = 3, crouch = 2, right({-1, 9, -8}), left({-1, 6, -11}); break;  // war, one hand
        case 8: spread = 3, crouch = 2, both({-7, 10, -7}); break;                      // war, two hands
        case 9: right(lerp({0, -4, 19}, {-2, 12, -12}, u)), lean = 3 * arc, crouch = 2 * arc; break;
        case 10: right(lerp({0, 3, -11}, {-3, 18, -4}, arc)), lean = 2 * arc; break;
        case 11: right(lerp({8, 0, -3}, {-9, 12, -7}, u)), lean = 2 * arc; break;
        case 12: both(lerp({-6, -2, 19}, {-6, 13, -12}, u)), lean = 3 * arc, crouch = 2 * arc; break;
        case 13: both(lerp({2, 4, 4}, {-12, 12, -6}, u)), lean = 2 * arc; break;
        case 14: both(lerp({-6, 4, -10}, {-6, 18, -5}, arc)), lean = 3 * arc; break;
        case 16: right(lerp({0, 5, -9}, {-1, 18, 2}, arc)), left({-2, 6, -10}); break;  // casting at a target
        case 17: both(lerp({2, 3, -10}, {5, 3, 19}, arc)); break;                       // casting around
        case 18: case 29: left({-2, 18, 0}), right(lerp({-6, 15, 0}, {-6, 2, 0}, u)); break;  // a bow
        case 19: right({-5, 12, -6}), left({-4, 15, -4}); break;  // a crossbow
        case 20: lean = -4 * arc, both({4, -2, -12}); break;       // hit
        case 21: case 22: fall = u, both(lerp({1, 0, -20}, {6, 0, 6}, u)); break;  // dying
        case 23: bob = 0.8 * std::fabs(std::sin(2 * kPi * t)), both(reins); break;
        case 24: bob = 1.6 * std::fabs(std::sin(2 * kPi * t)), lean = 3, both(reins); break;
        case 25: both(reins); break;
        case 26: left(reins), right(lerp({0, -4, 19}, {-2, 12, -12}, u)); break;
        case 27: both(lerp({-6, -2, 19}, {-6, 13, -12}, u)); break;
        case 28: right(reins), left({-1, 6, -8 + std::sin(2 * kPi * t)}); break;  // riding with a light
        case 31: left({-3, 10, 1}); break;                                  // blocking
        case 32: lean = 9 * arc, both({-1, 2 + 3 * arc, -19}); break;       // bowing
        case 33: right(lerp({1, 0, -20}, {-5, 6, 13}, arc)); break;         // saluting
        case 34: right(lerp({1, 0, -20}, {-7, 6, 11}, arc)); break;         // eating
        default: both({1, 0, -20}); break;
    }
    Skeleton s;
    s.female = female;
    const bool mounted = ridden(a);
    const double hw = female ? 5 : 4.5, sw = female ? 8 : 9.5;
    // The mounted hip sits on the saddle; standing, it is 30 high plus bob minus crouch.
    double hipH = mounted ? kSaddle + bob : 30 + bob - crouch;
    s.pelvis = {0, lean * 0.2, hipH};
    for (int side = 0; side < 2; ++side) {
        double sg = side ? 1 : -1;  // +1: the body's right
        double legSwing = side ? swing : -swing;
        s.hip[side] = {sg * hw, lean * 0.2, hipH};
        if (mounted) {
            s.foot[side] = {sg * (hw + 6), 4, kSaddle - 17};
            // A rider's knees bend outward and forward round the horse's barrel.
            s.knee[side] = joint(s.hip[side], s.foot[side], 15.5, 15.5, {sg * 1.2, 1, 0});
        } else {
            // The leg swinging forward lifts its foot by 0.35 per unit: swing 7 puts one foot 7
            // forward and 2.45 up, the other 7 back on the ground.
            double lift = legSwing > 0 ? legSwing * 0.35 : 0;
            s.foot[side] = {sg * (hw + spread), legSwing + sg * spread, lift};
            s.knee[side] = joint(s.hip[side], s.foot[side], 15.5, 15.5, {0, 1, 0});
        }
    }
    double drop = std::fabs(lean) * 0.25;
    for (int side = 0; side < 2; ++side) {
        double sg = side ? 1 : -1;
        s.shoulder[side] = {sg * sw, lean, hipH + 21 - drop};
        // A free hand hangs 20 below its shoulder and swings opposite the leg on its own side.
        V h = set[side] ? hand[side] : V{1.5, (side ? -swing : swing) * 0.8, -20};
        s.hand[side] = add(s.shoulder[side], {sg * h.lat, h.fwd, h.h});
        // Elbows bend outward, back and down.
        s.elbow[side] = joint(s.shoulder[side], s.hand[side], 10.5, 10.5, {sg * 1, -0.6, -0.5});
    }
    s.neck = {0, lean * 1.05, hipH + 24 - drop};
    s.head = {0, lean * 1.25 + 0.5, hipH + 30 - drop * 1.6};
    if (fall > 0) {
        // Dying: every point turns about the feet, backward (21) or forward (22).
        double ang = fall * 86 * kPi / 180 * (a == 22 ? -1 : 1);
        auto turn = [&](V& v) {
            double f = v.fwd * std::cos(ang) - v.h * std::sin(ang), h = v.fwd * std::sin(ang) + v.h * std::cos(ang);
            v.fwd = f;
            // Heights below ground are clamped to 0, then everything is raised by 3·fall so the
            // lying body rests on the ground.
            v.h = std::max(0.0, h) + 3 * fall;
        };
        for (int i = 0; i < 2; ++i)
            for (V* v : {&s.hip[i], &s.knee[i], &s.foot[i], &s.shoulder[i], &s.elbow[i], &s.hand[i]}) turn(*v);
        turn(s.pelvis);
        turn(s.neck);
        turn(s.head);
    }
    V trunk{s.neck.lat - s.pelvis.lat, s.neck.fwd - s.pelvis.fwd, s.neck.h - s.pelvis.h};
    // Unit trunk direction; held items use it so they tilt with leaning and falling.
    s.up = scaled(trunk, 1 / std::max(1e-6, length(trunk)));
    return s;
}

// Separate contour groups draw lines where an arm or leg crosses the trunk or another limb.
enum Group { kLegL = 1, kLegR, kTrunk, kHead, kArmL, kArmR };

void drawHumanBody(CPoser& p, const Skeleton& s) {
    const bool female = s.female;
    for (int i = 0; i < 2; ++i) {
        p.group(i ? kLegR : kLegL);
        p.limb(s.hip[i], s.knee[i], 6.5, 5.5, kBase);
        p.limb(s.knee[i], s.foot[i], 5.5, 4.2, kBase);
        p.blob(off(s.foot[i], 0, 1.5, 0.8), 2.8, 1.6, kShade);
        p.group(i ? kArmR : kArmL);
        p.limb(s.shoulder[i], s.elbow[i], 4.6, 4, kBase);
        p.limb(s.elbow[i], s.hand[i], 4, 3.4, kBase);
        p.blob(s.hand[i], 2.1, 2.1, kLight);
    }
    p.group(kTrunk);
    double waist = female ? 3.6 : 4.6;
    V pelvisTop = off(s.pelvis, 0, 0, 3);
    p.quad(s.shoulder[0], s.shoulder[1], off(pelvisTop, waist, 0, 0), off(pelvisTop, -waist, 0, 0), kBase);
    // The negative bias keeps the pelvis behind the trunk quad at equal depth.
    p.blob(s.pelvis, female ? 6.5 : 5.8, 4.5, kBase, -0.3);
    // The trunk has some thickness seen from any side.
    V chest = mid(s.pelvis, s.neck, 0.7);
    for (int i = 0; i < 4; ++i) p.blob(mid(s.pelvis, s.neck, 0.15 + 0.22 * i), female ? 4.2 : 5, 4.6, kBase, -0.2);
    if (female) {
        p.blob(off(chest, -2.3, 3, -1), 2.4, 2.2, kBase, 0.1);
        p.blob(off(chest, 2.3, 3, -1), 2.4, 2.2, kBase, 0.1);
    }
    p.rod(s.neck, off(s.neck, 0, 0, 2.5), 4, kShade);
    p.group(kHead);
    // The head's 0.5 bias puts it over the neck rod.
    p.blob(s.head, s.headR, s.headR * 1.1, kLight, 0.5);
    // Eyes, nose and mouth where that side of the head faces the viewer.
    V eyeL = off(s.head, -2.4, 5.6, 1), eyeR = off(s.head, 2.4, 5.6, 1);
    for (V e : {eyeL, eyeR})
        if (p.depth(e) > p.depth(s.head) + 0.5) p.blob(e, 0.8, 0.9, kEye, 8);
    if (p.depth(off(s.head, 0, 6, 0)) > p.depth(s.head) + 1.5) {
        p.blob(off(s.head, 0, 6.3, -1.5), 0.7, 0.8, kShade, 8);
        p.blob(off(s.head, 0, 5.8, -3.6), 1.5, 0.6, kMouth, 8);
    }
}

// ---- worn items --------------------------------------------------------------

void drawHairCap(CPoser& p, const Skeleton& s, double extra, uint8_t index) {
    V cut = off(s.head, 0, 0, 2.6);
    p.blob(off(s.head, 0, -0.5, 1.5), 7 + extra, 6.2 + extra, index, 3, &cut);
    p.blob(off(s.head, 0, -2.6, -0.5), 6.3 + extra, 6 + extra, index);  // the back of the head
}

void drawHorse(CPoser& p, const Pose& pose, bool mount);

// Garment parts use groups 10, 20 + side for sleeves and 30 + side for legs, so contours appear
// where a sleeve or trouser leg crosses the trunk. Most colours are grey indices so hues recolour
// them; leather, metal, wood and flame stay fixed.
void drawGarment(CPoser& p, const Skeleton& s, Garment g, const Pose& pose) {
    auto sleeve = [&](double reach, double w, uint8_t idx) {
        for (int i = 0; i < 2; ++i) {
            p.group(20 + i);
            p.limb(s.shoulder[i], s.elbow[i], w, w - 0.5, idx);
            if (reach > 0) p.limb(s.elbow[i], mid(s.elbow[i], s.hand[i], reach), w - 0.5, w - 0.8, idx);
        }
        // Back to the trunk group so later parts are not counted as sleeves.
        p.group(10);
    };
    auto trunk = [&](double widen, double below, uint8_t idx, double bias) {
        V top = off(s.pelvis, 0, 0, -below);
        p.quad(off(s.shoulder[0], -widen, 0, 1), off(s.shoulder[1], widen, 0, 1), off(top, 5 + widen * 2, 0, 0),
               off(top, -5 - widen * 2, 0, 0), idx, bias);
        for (int i = 0; i < 4; ++i) p.blob(mid(s.pelvis, s.neck, 0.15 + 0.22 * i), 5.6 + widen, 5, idx, bias - 0.2);
    };
    auto legs = [&](double w, double ankle, uint8_t idx) {
        for (int i = 0; i < 2; ++i) {
            p.group(30 + i);
            p.limb(off(s.hip[i], 0, 0, 1), s.knee[i], w, w - 0.8, idx);
            p.limb(s.knee[i], mid(s.knee[i], s.foot[i], ankle), w - 0.8, w - 1.6, idx);
        }
        p.group(10);
    };
    p.group(10);
    switch (g) {
        case Garment::Shirt:
            trunk(1, 1, 25, 0.4);
            sleeve(0.35, 5.6, 25);
            p.rod(off(s.neck, -2, 0.5, 0), off(s.neck, 2, 0.5, 0), 1.6, 14, 1);  // collar
            break;
        case Garment::Tunic:
            trunk(1.6, 3, 19, 0.6);
            sleeve(0, 6, 19);
            p.rod(off(s.pelvis, -6.6, 0.3, 3.5), off(s.pelvis, 6.6, 0.3, 3.5), 2.2, kLeather, 1.2);  // belt
            break;
        case Garment::Pants:
            legs(7, 0.85, 19);
            p.quad(off(s.pelvis, -6.5, 0, 4), off(s.pelvis, 6.5, 0, 4), off(s.pelvis, 6.5, 0, -3), off(s.pelvis, -6.5, 0, -3), 19, 0.4);
            p.rod(off(s.pelvis, -6.3, 0, 3.5), off(s.pelvis, 6.3, 0, 3.5), 2, kLeather, 0.8);  // belt
            break;
        case Garment::Skirt: {
            V a = off(s.pelvis, 0, 0, 4), b = mid(s.knee[0], s.knee[1], 0.5);
            // Example: knees 10 apart front to back give a flare of 7, so a striding skirt widens.
            double flare = 2 + std::fabs(s.knee[0].fwd - s.knee[1].fwd) * 0.5;
            p.quad(off(a, -6.5, 0, 0), off(a, 6.5, 0, 0), off(b, 9 + flare, 0, -4), off(b, -9 - flare, 0, -4), 21, 6);
            p.rod(off(a, -6.3, 0, 0), off(a, 6.3, 0, 0), 2, 12, 6.5);
            break;
        }
        case Garment::Shoes:
            for (int i = 0; i < 2; ++i) {
                p.group(30 + i);
                p.blob(off(s.foot[i], 0, 1.8, 1), 3.3, 2.2, 9, 0.3);
                p.rod(off(s.foot[i], 0, 0, 1), off(s.foot[i], 0, 0, 4), 4.8, 9);
            }
            break;
        case Garment::Gloves:
            for (int i = 0; i < 2; ++i) {
                p.group(20 + i);
                p.blob(s.hand[i], 2.5, 2.5, 11, 0.5);
                p.rod(mid(s.elbow[i], s.hand[i], 0.7), s.hand[i], 4.6, 11);
            }
            break;
        case Garment::Cloak: {
            V knees = mid(s.knee[0], s.knee[1], 0.5);
            // The hem hangs 5 behind the knees and at least 1 above the ground; bias -1.5 sorts
            // the cloak behind the body at equal depth.
            V low = {knees.lat, knees.fwd - 5, std::max(1.0, knees.h - 10)};
            p.quad(off(s.shoulder[0], -1.8, -2.5, 1.5), off(s.shoulder[1], 1.8, -2.5, 1.5), off(low, 10, 0, 0),
                   off(low, -10, 0, 0), 15, -1.5);
            p.rod(off(s.shoulder[0], -0.5, 0.5, 1.8), off(s.shoulder[1], 0.5, 0.5, 1.8), 2.6, 15, 1);  // over the shoulders
            break;
        }
        case Garment::Robe: {
            V feet = mid(s.foot[0], s.foot[1], 0.5);
            p.quad(off(s.shoulder[0], -1.5, 0, 1), off(s.shoulder[1], 1.5, 0, 1), off(feet, 9, 0, 3), off(feet, -9, 0, 3), 21, 6);
            trunk(1.2, 2, 21, 0.4);
            sleeve(0.9, 6.4, 21);
            p.rod(off(s.pelvis, -7, 0.5, 4), off(s.pelvis, 7, 0.5, 4), 2, 13, 6.5);  // sash
            break;
        }
        case Garment::Cap: {
            V cut = off(s.head, 0, 0, 3.2);
            p.blob(off(s.head, 0, -0.5, 2.5), 7.4, 6.4, 22, 4, &cut);
            p.blob(off(s.head, 0, 1.5, 3.3), 8.6, 1.6, 15, 4.5);  // brim
            break;
        }
        case Garment::Helmet: {
            V cut = off(s.head, 0, 0, 2.2);
            p.blob(off(s.head, 0, -0.4, 1.2), 7.6, 7, 25, 4, &cut);
            p.blob(off(s.head, 0, -2.8, -1), 6.8, 6.5, 25);
            p.rod(off(s.head, 0, 6.6, 2.4), off(s.head, 0, 6.8, -1.5), 1.3, 14, 5);  // nose guard
            p.rod(off(s.head, -6.5, 1, 2.2), off(s.head, 6.5, 1, 2.2), 1.4, 14, 4.2);  // band
            break;
        }
        case Garment::HairShort: drawHairCap(p, s, 0.3, 18); break;
        case Garment::HairLong:
            drawHairCap(p, s, 0.5, 18);
            p.quad(off(s.head, -6.5, -3, 2), off(s.head, 6.5, -3, 2), off(s.head, 7.5, -4.5, -15), off(s.head, -7.5, -4.5, -15), 15, -0.5);
            for (int i = 0; i < 2; ++i) {
                double sg = i ? 1 : -1;
                p.rod(off(s.head, sg * 6.4, 0.5, 1), off(s.head, sg * 6.8, -0.5, -11), 2.6, 16, 0.5);
            }
            break;
        case Garment::Ponytail:
            drawHairCap(p, s, 0.3, 18);
            p.limb(off(s.head, 0, -6.2, 1), off(s.head, 0, -8.5, -12), 3.6, 2.6, 16);
            break;
        case Garment::Beard:
            p.blob(off(s.head, 0, 4.8, -4.2), 4.6, 3.6, 16, 2);
            p.rod(off(s.head, -5.5, 2.5, -1), off(s.head, 5.5, 2.5, -1), 2, 16, 1.5);
            break;
        case Garment::Backpack:
            p.blob(off(mid(s.pelvis, s.neck, 0.6), 0, -6.5, 0), 5.5, 7, kLeather);
            p.blob(off(mid(s.pelvis, s.neck, 0.6), 0, -7.5, -3), 4.6, 3, kLeatherDark, 0.2);
            break;
        case Garment::Sword: {
            // The blade follows the right forearm: 26 long from the hand along elbow to hand, with
            // a crosswise guard at the hand.
            V dir = {s.hand[1].lat - s.elbow[1].lat, s.hand[1].fwd - s.elbow[1].fwd, s.hand[1].h - s.elbow[1].h};
            double len = std::max(1e-6, length(dir));
            V tip = add(s.hand[1], scaled(dir, 26 / len));
            p.limb(s.hand[1], tip, 2.2, 1.2, kMetal, 0.6);
            p.rod(add(s.hand[1], {-3, 0, 0}), add(s.hand[1], {3, 0, 0}), 1.6, kMetalDark, 0.8);
            break;
        }
        case Garment::Halberd: {
            // Shaft along the trunk's up direction through the right hand, from 26 below to 40
            // above it, with the blade quad at its top and forward.
            auto along = [&](double fwd, double up) { return add(add(s.hand[1], {0, fwd, 0}), scaled(s.up, up)); };
            p.rod(along(1, -26), along(3, 40), 2, kWood, 0.6);
            p.quad(along(3, 40), along(10, 36), along(10, 28), along(3, 31), kMetal, 0.8);
            break;
        }
        case Garment::Torch:
            // Held in the left hand and tilted with the trunk, the flame at its top.
            p.rod(s.hand[0], add(off(s.hand[0], 0, 2, 0), scaled(s.up, 13)), 2.2, kWood, 0.6);
            p.blob(add(off(s.hand[0], 0, 2, 0), scaled(s.up, 16)), 2.6, 3.6, kFlame, 0.8);
            p.blob(add(off(s.hand[0], 0, 2, 0), scaled(s.up, 15.5)), 1.3, 1.9, kFlameCore, 1);
            break;
        case Garment::Lantern:
            p.rod(s.hand[0], off(s.hand[0], 0, 1, -2), 1, kMetalDark, 0.6);
            p.blob(off(s.hand[0], 0, 1, -6), 3, 4, kFlameCore, 0.8);
            break;
        case Garment::Candle:
            p.rod(s.hand[0], off(s.hand[0], 0, 1, 7), 2, 27, 0.6);
            p.blob(off(s.hand[0], 0, 1, 9), 1.2, 2, kFlame, 0.8);
            break;
        case Garment::Mount: drawHorse(p, pose, true); break;
        case Garment::None: break;
    }
}

// ---- creatures ---------------------------------------------------------------

struct Beast {
    double k;          // size
    double legs;       // leg length
    double body;       // half length of the body
    double neck;       // neck rise
    bool tail = true;
};

// A four-legged animal. `walk` cycles the legs (faster when running), `fall`
// lays it on its side, `lunge` pushes the head forward, `graze` lowers it.
void drawBeast(CPoser& p, const Beast& b, double t, double stride, double fall, double lunge, double graze) {
    // Falling lowers the body to a quarter of the leg height plus 3k and shifts it sideways.
    // Example legs 9, k 1, fall 1: hh = 2.25 + 3 = 5.25.
    double k = b.k, hh = b.legs * k * (1 - 0.75 * fall) + 3 * k * fall;
    double sideways = fall * 6 * k;
    for (int side = 0; side < 2; ++side)
        for (int end = 0; end < 2; ++end) {
            double sg = side ? 1 : -1, fe = end ? b.body * 0.75 * k : -b.body * 0.75 * k;
            // side ^ end gives diagonal legs the same swing, so they step in pairs.
            double sw = ((side ^ end) ? 1 : -1) * stride * std::sin(2 * kPi * t);
            p.group(1 + side * 2 + end);
            V top{sg * 2.6 * k + sideways * 0.4, fe, hh};
            // A foot lifts only while -sw·cos is positive.
            V foot{sg * 2.6 * k + sideways * 1.6, fe + sw, fall * 3 * k + std::max(0.0, -sw * std::cos(2 * kPi * t)) * 0.2};
            // Front knees bend forward, hind knees backward.
            V knee = joint(top, foot, b.legs * k * 0.52, b.legs * k * 0.52, {0, end ? 1.0 : -1.0, 0});
            p.limb(top, knee, 3.2 * k, 2.6 * k, kBase);
            p.limb(knee, foot, 2.6 * k, 2.1 * k, kShade);
            p.blob(foot, 1.3 * k, 0.9 * k, kShadeDark, 0.2);
        }
    p.group(5);
    int n = 5;
    for (int i = 0; i < n; ++i) {
        // Five blobs spread evenly from -body·k to +body·k form the barrel.
        double f = -b.body * k + 2 * b.body * k * i / (n - 1);
        p.blob({sideways * 0.8, f, hh + 1.5 * k}, 4.8 * k, 4.5 * k, kBase);
    }
    p.group(6);
    V shoulder{sideways * 0.8, b.body * k, hh + 2.5 * k};
    V head{sideways * 0.8, b.body * k + (4 + lunge) * k, hh + (b.neck - graze) * k - fall * 4 * k};
    p.limb(shoulder, head, 3.6 * k, 2.6 * k, kBase);
    p.blob(head, 2.8 * k, 2.6 * k, kLight, 0.5);
    p.blob(off(head, 0, 2.4 * k, -0.9 * k), 1.7 * k, 1.4 * k, kLight, 0.6);  // muzzle
    p.blob(off(head, -1.5 * k, -0.5 * k, 2.6 * k), 0.9 * k, 1.6 * k, kShade, 0.4);
    p.blob(off(head, 1.5 * k, -0.5 * k, 2.6 * k), 0.9 * k, 1.6 * k, kShade, 0.4);
    for (double sg : {-1.0, 1.0}) {
        V eye = off(head, sg * 1.5 * k, 1.6 * k, 0.7 * k);
        if (p.depth(eye) > p.depth(head)) p.blob(eye, 0.7, 0.7, kEye, 6);
    }
    if (b.tail) {
        p.group(7);
        V root{sideways * 0.8, -b.body * k - 1 * k, hh + 2 * k};
        p.limb(root, off(root, 0, -3 * k, -4 * k + 2 * std::sin(2 * kPi * t)), 1.6 * k, 1.1 * k, kShade);
    }
}

// The horse repeats drawBeast's leg scheme with its own measures. As a mount it strides for the
// riding actions 23 (7) and 24 (12); alone it walks on 0, runs on 1, falls over three frames on 8
// and grazes from 9 up.
void drawHorse(CPoser& p, const Pose& pose, bool mount) {
    const double t = pose.frames > 0 ? double(pose.frame) / pose.frames : 0;
    int a = pose.action;
    double stride = 0, fall = 0, graze = 0;
    if (mount) {
        stride = a == 23 ? 7 : a == 24 ? 12 : 0;
    } else {
        stride = a == 0 ? 7 : a == 1 ? 12 : 0;
        if (a == 8) fall = std::min(1.0, double(pose.frame) / 3);
        if (a >= 9) graze = 4 * std::sin(kPi * t);
    }
    // Legs 22 long and a barrel 7 high: the back lies just under the saddle.
    Beast horse{1.0, 22, 14, 15, true};
    double k = horse.k, hh = horse.legs * k * (1 - 0.75 * fall) + 3 * k * fall;
    double sideways = fall * 6 * k;
    for (int side = 0; side < 2; ++side)
        for (int end = 0; end < 2; ++end) {
            double sg = side ? 1 : -1, fe = end ? 11 : -11;
            double sw = ((side ^ end) ? 1 : -1) * stride * std::sin(2 * kPi * t);
            p.group(1 + side * 2 + end);
            V top{sg * 3.2 + sideways * 0.4, fe, hh + 3};
            // Adding the side to the phase keeps the two sides from lifting in step.
            V foot{sg * 3.2 + sideways * 1.6, fe + sw, fall * 3 + std::max(0.0, std::sin(2 * kPi * t + side)) * stride * 0.2};
            V knee = joint(top, foot, 13, 13, {0, end ? 1.0 : -1.0, 0});
            p.limb(top, knee, 5, 3.4, kBase);
            p.limb(knee, foot, 3, 2.4, kBase);
            p.blob(foot, 1.8, 1.1, kShadeDark, 0.2);
        }
    p.group(5);
    for (int i = 0; i < 6; ++i) {
        double f = -14 + 28.0 * i / 5;
        p.blob({sideways * 0.8, f, hh + 6}, 8.5, 8, kBase);
    }
    p.group(6);
    V withers{sideways * 0.8, 12, hh + 9};
    // The head drops 14 when fallen and 3 per grazing unit: graze 4 lowers it by 12.
    V head{sideways * 0.8, 19 - fall * 2, hh + 22 - fall * 14 - graze * 3};
    p.limb(withers, head, 8.5, 5, kBase);
    p.limb(off(withers, 0, -1.5, 3), off(head, 0, -2.5, 2.5), 2.4, 1.6, kShadeDark, 0.3);  // mane
    p.limb(head, off(head, 0, 7, -4), 4.6, 3.4, kLight, 0.2);  // long face
    p.blob(off(head, -1.6, -1, 3.5), 0.9, 1.8, kShade, 0.4);
    p.blob(off(head, 1.6, -1, 3.5), 0.9, 1.8, kShade, 0.4);
    for (double sg : {-1.0, 1.0}) {
        V eye = off(head, sg * 2.2, 1.5, 0.8);
        if (p.depth(eye) > p.depth(head)) p.blob(eye, 0.8, 0.8, kEye, 6);
    }
    p.group(7);
    V root{sideways * 0.8, -15.5, hh + 8};
    p.limb(root, off(root, sideways * 0.3, -3.5, -14 + 1.5 * std::sin(2 * kPi * t)), 3, 1.6, kShadeDark);
    if (mount) {
        p.group(8);
        // The saddle lies 12.5 above hh, and the stirrup straps hang from hh + 10 down to hh.
        p.blob({0, -1, hh + 12.5}, 5.5, 3.5, kLeather, 1);  // saddle
        p.rod({-6.5, 0, hh + 10}, {-6.5, 0, hh}, 1, kLeatherDark, 0.5);
        p.rod({6.5, 0, hh + 10}, {6.5, 0, hh}, 1, kLeatherDark, 0.5);
    }
}

void drawBird(CPoser& p, const Pose& pose) {
    double t = pose.frames > 0 ? double(pose.frame) / pose.frames : 0;
    // Wings beat only on actions 0 and 19; otherwise they are held at 0.2.
    double flap = (pose.action == 0 || pose.action == 19) ? std::sin(2 * kPi * t) : 0.2;
    // Actions 2 and 3 drop the body from height 9 to 3 over the first three frames.
    double fall = pose.action == 2 || pose.action == 3 ? std::min(1.0, double(pose.frame) / 3) : 0;
    double h = 9 - 6 * fall;
    p.group(1);
    p.rod({-1.5, 0, 0}, {-1.5, 0, h - 3}, 1, kBeak);
    p.rod({1.5, 0, 0}, {1.5, 0, h - 3}, 1, kBeak);
    p.group(2);
    p.blob({0, 0, h}, 5, 4, kBase);
    p.limb({0, -4, h + 1}, {0, -9, h + 2}, 3, 1.5, kShade);
    p.group(3);
    p.blob({0, 5, h + 4}, 3, 3, kLight, 0.5);
    p.rod({0, 8, h + 4}, {0, 10, h + 3}, 1.5, kBeak, 0.6);
    // The eye is shown unless it lies more than 0.5 behind the head's centre.
    if (p.depth({0, 7.5, h + 5}) > p.depth({0, 5, h + 4}) - 0.5) p.blob({0, 7.5, h + 5}, 0.7, 0.7, kEye, 2);
    for (int side = 0; side < 2; ++side) {
        double sg = side ? 1 : -1;
        p.group(4 + side);
        p.quad({sg * 2, 2, h + 1}, {sg * 2, -3, h + 1}, {sg * 10, -4, h + 4 + 6 * flap}, {sg * 9, 1, h + 4 + 6 * flap}, kShade, 0.2);
    }
}

// The human action an ogre (a body below 200) shows for its own action.
int ogreAction(int action) {
    // Example: actions 4, 5 and 6 become the human actions 9, 10 and 11, and actions not listed
    // fall back to 4, standing.
    switch (action) {
        case 0: return 0;
        case 2: return 21;
        case 3: return 22;
        case 4: case 5: case 6: return 9 + (action - 4);
        case 8: return 5;
        case 19: return 2;
        default: return 4;
    }
}

}  // namespace

// Bodies from 400 use the human action table, 200 to 399 a second table, the rest a third; an
// action outside a table's list gets that table's default.
int figureFrames(int body, int action) {
    if (body >= 400) {
        switch (action) {
            case 0: case 1: case 2: case 3: case 15: return 10;
            case 4: case 7: case 8: case 25: return 3;
            case 21: case 22: return 6;  // the last frame is the body at rest
            case 23: case 24: return 5;
            default: return 7;
        }
    }
    if (body >= 200) return action <= 1 ? 5 : action == 2 ? 3 : action == 8 ? 4 : 5;
    if (action == 0 || action == 19) return 10;
    if (action == 1) return 3;
    if (action == 2 || action == 3) return 4;  // frame 3 lies at rest
    return 6;
}

std::vector<uint16_t> figurePalette(FigureKind kind, Garment garment) {
    // Index 0 stays 0 (transparent), and so do indices never set here, kMask among them.
    std::vector<uint16_t> pal(256, 0);
    for (int i = 1; i < 32; ++i) {
        switch (kind) {
            case FigureKind::Ogre: pal[size_t(i)] = solidRgb(i * 4, 40 + i * 5, i * 3); break;
            case FigureKind::Bird: pal[size_t(i)] = solidRgb(60 + i * 5, 50 + i * 4, 40 + i * 3); break;
            case FigureKind::Cat: pal[size_t(i)] = solidRgb(70 + i * 6, 40 + i * 5, 15 + i * 3); break;
            case FigureKind::Dog: pal[size_t(i)] = solidRgb(40 + i * 5, 30 + i * 4, 20 + i * 3); break;
            case FigureKind::Horse: pal[size_t(i)] = solidRgb(30 + i * 5, 18 + i * 3, 8 + i * 2); break;
            case FigureKind::Equipment:
                // A mount uses the horse's brown ramp so it matches the horse figure; other worn
                // items get greys.
                pal[size_t(i)] = garment == Garment::Mount ? solidRgb(30 + i * 5, 18 + i * 3, 8 + i * 2) : grey5(i);
                break;
            default: pal[size_t(i)] = grey5(i); break;
        }
    }
    pal[kEye] = solidRgb(24, 22, 40);
    pal[kMouth] = solidRgb(120, 50, 50);
    pal[kMetal] = solidRgb(205, 210, 220);
    pal[kMetalDark] = solidRgb(100, 100, 112);
    pal[kWood] = solidRgb(120, 80, 40);
    pal[kWoodDark] = solidRgb(80, 52, 26);
    pal[kFlame] = solidRgb(250, 150, 40);
    pal[kFlameCore] = solidRgb(255, 235, 130);
    pal[kBeak] = solidRgb(230, 170, 40);
    pal[kLeather] = solidRgb(120, 78, 40);
    pal[kLeatherDark] = solidRgb(72, 46, 24);
    return pal;
}

IndexCanvas drawFigure(FigureKind kind, Garment garment, const Pose& pose) {
    IndexCanvas c;
    // Ogres are drawn 1.35 times larger than people on the same skeleton.
    double scale = kind == FigureKind::Ogre ? 1.35 : 1.0;
    CPoser p(c, pose.dir, scale);
    switch (kind) {
        case FigureKind::Human:
        case FigureKind::HumanFemale:
            drawHumanBody(p, poseHuman(pose, kind == FigureKind::HumanFemale));
            break;
        case FigureKind::Ogre: {
            Pose human = pose;
            human.action = ogreAction(pose.action);
            if (human.action == 21 || human.action == 22) human.frames = pose.frames;
            drawHumanBody(p, poseHuman(human, false));
            break;
        }
        case FigureKind::Equipment: {
            // Worn items follow the male skeleton (the female one has the
            // same joints); the body itself only hides what lies behind it.
            Skeleton s = poseHuman(pose, false);
            // Worn items are drawn over a masked body that hides their far parts; bias 0.5 then
            // sorts the items over body parts of equal depth.
            if (garment != Garment::Mount) {
                p.mask(true);
                drawHumanBody(p, s);
                p.mask(false);
                p.bias(0.5);
            } else if (ridden(pose.action)) {
                p.mask(true);
                drawHumanBody(p, s);
                p.mask(false);
            }
            drawGarment(p, s, garment, pose);
            break;
        }
        case FigureKind::Cat: {
            double t = pose.frames > 0 ? double(pose.frame) / pose.frames : 0;
            double fall = pose.action == 8 ? std::min(1.0, double(pose.frame) / 3) : 0;
            // Cat: stride 6 on action 1 and 4 on action 0, falling on 8, a head lunge on 5..7;
            // grazing is never used.
            drawBeast(p, {1.0, 9, 6, 6}, t, pose.action == 1 ? 6 : pose.action == 0 ? 4 : 0, fall,
                      pose.action >= 5 && pose.action <= 7 ? 3 * std::sin(kPi * t) : 0, 0);
            break;
        }
        case FigureKind::Dog: {
            double t = pose.frames > 0 ? double(pose.frame) / pose.frames : 0;
            double fall = pose.action == 8 ? std::min(1.0, double(pose.frame) / 3) : 0;
            drawBeast(p, {1.35, 7.5, 6.5, 6}, t, pose.action == 1 ? 7 : pose.action == 0 ? 5 : 0, fall,
                      pose.action >= 5 && pose.action <= 7 ? 3 * std::sin(kPi * t) : 0, 0);
            break;
        }
        case FigureKind::Horse: drawHorse(p, pose, false); break;
        case FigureKind::Bird: drawBird(p, pose); break;
    }
    // Sorting, drawing and contours all happen here, so the canvas holds nothing before this call.
    p.finish();
    return c;
}

}  // namespace ks::wb
