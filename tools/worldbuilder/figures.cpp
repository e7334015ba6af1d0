#include "worldbuilder/figures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ks::wb {

namespace {

constexpr double kPi = 3.14159265358979;

// Palette indices.
enum : uint8_t {
    kShadeDark = 12, kShade = 17, kBase = 22, kLight = 27,
    kEye = 32, kMouth = 33, kMetal = 40, kMetalDark = 41, kWood = 48, kFlame = 56, kFlameCore = 57,
    kBeak = 60,
};

struct V {
    double lat, fwd, h;
};

class CPoser {
public:
    CPoser(IndexCanvas& c, int dir, double scale) : c_(c), scale_(scale) {
        double a = (90.0 + 45.0 * dir) * kPi / 180.0;
        fx_ = std::cos(a);
        fy_ = std::sin(a);
        rx_ = std::cos(a + kPi / 2);
        ry_ = std::sin(a + kPi / 2);
    }
    std::pair<int, int> project(V v) const {
        double gx = v.fwd * fx_ + v.lat * rx_, gy = (v.fwd * fy_ + v.lat * ry_) * 0.5;
        return {int(std::lround(c_.ax + gx * scale_)), int(std::lround(c_.ay + (gy - v.h) * scale_))};
    }
    double depth(V v) const { return v.fwd * fy_ + v.lat * ry_; }
    bool facingViewer() const { return fy_ > 0.2; }
    double fy() const { return fy_; }

    // Drawing is deferred and done far to near.
    void add(double depth, std::function<void()> draw) { parts_.push_back({depth, std::move(draw)}); }
    void limb(V a, V b, double width, uint8_t index) {
        add((depth(a) + depth(b)) / 2, [=, this] {
            auto [x0, y0] = project(a);
            auto [x1, y1] = project(b);
            int steps = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)));
            int r = std::max(1, int(std::lround(width * scale_ / 2)));
            for (int i = 0; i <= steps; ++i) {
                int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
                c_.img.fillEllipse(x, y, r, r, index);
            }
        });
    }
    void blob(V centre, double rx, double ry, uint8_t index, double bias = 0) {
        add(depth(centre) + bias, [=, this] {
            auto [x, y] = project(centre);
            c_.img.fillEllipse(x, y, std::max(1, int(rx * scale_)), std::max(1, int(ry * scale_)), index);
        });
    }
    void quad(V a, V b, V c, V d, uint8_t index, double bias = 0) {
        add((depth(a) + depth(b) + depth(c) + depth(d)) / 4 + bias, [=, this] {
            c_.img.fillPolygon({project(a), project(b), project(c), project(d)}, index);
        });
    }
    void finish() {
        std::stable_sort(parts_.begin(), parts_.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& p : parts_) p.second();
    }

private:
    IndexCanvas& c_;
    double scale_;
    double fx_, fy_, rx_, ry_;
    std::vector<std::pair<double, std::function<void()>>> parts_;
};

// The skeleton of a person in a pose.
struct Skeleton {
    V hip[2], knee[2], foot[2], shoulder[2], elbow[2], hand[2], neck, head;
    double headR = 6.5;
};

Skeleton poseHuman(const Pose& p, bool female) {
    double t = p.frames > 0 ? double(p.frame) / p.frames : 0;
    int a = p.action;
    double swing = 0, lift = 0, lean = 0, bob = 0, raise = 0, fall = 0;
    bool walking = a == 0 || a == 1 || a == 15, running = a == 2 || a == 3;
    bool mounted = (a >= 23 && a <= 25) || a == 28;
    if (walking) swing = 7 * std::sin(2 * kPi * t), bob = std::fabs(std::sin(2 * kPi * t));
    if (running) swing = 11 * std::sin(2 * kPi * t), lean = 3, bob = 2 * std::fabs(std::sin(2 * kPi * t));
    if (a == 21 || a == 22) fall = p.frames > 1 ? double(p.frame) / (p.frames - 1) : 1;
    bool attack = !walking && !running && !mounted && a != 4 && a != 7 && a != 8 && a != 21 && a != 22;
    if (attack) raise = std::sin(kPi * t);
    if (a == 32 || a == 33) lean = 6 * std::sin(kPi * t), raise = 0;
    lift = std::max(0.0, swing) * 0.3;
    double sw = female ? 8 : 9.5, hw = female ? 5 : 4.5;
    Skeleton s;
    for (int side = 0; side < 2; ++side) {
        double sg = side ? 1 : -1;  // +1: the body's right
        double legSwing = side ? swing : -swing;
        s.hip[side] = {sg * hw, lean * 0.3, 30 + bob};
        if (mounted) {
            s.knee[side] = {sg * (hw + 2), 10, 30};
            s.foot[side] = {sg * (hw + 2), 11, 14};
        } else {
            s.foot[side] = {sg * hw, legSwing, legSwing > 0 ? lift : 0};
            s.knee[side] = {sg * hw, legSwing * 0.5 + 2, 15 + bob * 0.5};
        }
        s.shoulder[side] = {sg * sw, lean, 51 + bob};
        double armSwing = -legSwing * 0.8;
        s.hand[side] = {sg * (sw + 1.5), armSwing + lean, 31 + bob};
        if (side == 1 && raise > 0) s.hand[side] = {sg * (sw + 1), lean + 4 + 8 * raise, 31 + 36 * raise};
        s.elbow[side] = {(s.shoulder[side].lat + s.hand[side].lat) / 2 + sg, (s.shoulder[side].fwd + s.hand[side].fwd) / 2,
                         (s.shoulder[side].h + s.hand[side].h) / 2};
    }
    s.neck = {0, lean, 54 + bob};
    s.head = {0, lean + 0.5, 60 + bob};
    if (fall > 0) {
        // Falling backwards: turn every point about the feet.
        double ang = fall * 80 * kPi / 180;
        auto turn = [&](V& v) {
            double f = v.fwd * std::cos(ang) - v.h * std::sin(ang), h = v.fwd * std::sin(ang) + v.h * std::cos(ang);
            v.fwd = f;
            v.h = std::max(0.0, h) + 2 * fall;
        };
        for (int i = 0; i < 2; ++i)
            for (V* v : {&s.hip[i], &s.knee[i], &s.foot[i], &s.shoulder[i], &s.elbow[i], &s.hand[i]}) turn(*v);
        turn(s.neck);
        turn(s.head);
    }
    return s;
}

V mid(V a, V b, double t) { return {a.lat + (b.lat - a.lat) * t, a.fwd + (b.fwd - a.fwd) * t, a.h + (b.h - a.h) * t}; }
V off(V a, double lat, double fwd, double h) { return {a.lat + lat, a.fwd + fwd, a.h + h}; }

void drawHumanBody(CPoser& p, const Skeleton& s, bool female) {
    for (int i = 0; i < 2; ++i) {
        p.limb(s.hip[i], s.knee[i], 6, kBase);
        p.limb(s.knee[i], s.foot[i], 5, kShade);
        p.blob(off(s.foot[i], 0, 1.5, 0.5), 3, 1.5, kShadeDark);
        p.limb(s.shoulder[i], s.elbow[i], 4.5, kBase);
        p.limb(s.elbow[i], s.hand[i], 4, kShade);
        p.blob(s.hand[i], 2.2, 2.2, kLight);
    }
    double waist = female ? 5.5 : 7;
    p.quad(s.shoulder[0], s.shoulder[1], off(s.hip[1], waist - 4.5, 0, 2), off(s.hip[0], -(waist - 4.5), 0, 2), kBase);
    // The trunk has some thickness seen from any side.
    for (int i = 0; i < 4; ++i) p.blob(mid(mid(s.hip[0], s.hip[1], 0.5), s.neck, 0.15 + 0.22 * i), female ? 4.2 : 4.8, 4.5, kBase, -0.2);
    p.limb(s.neck, off(s.neck, 0, 0, 2), 4, kShade);
    p.blob(s.head, s.headR, s.headR * 1.1, kLight, 0.5);
    if (p.facingViewer()) {
        p.blob(off(s.head, -2.5, 5.5, 1), 0.8, 0.8, kEye, 3);
        p.blob(off(s.head, 2.5, 5.5, 1), 0.8, 0.8, kEye, 3);
        p.blob(off(s.head, 0, 5.5, -3), 1.5, 0.6, kMouth, 3);
    }
}

void drawGarment(CPoser& p, const Skeleton& s, Garment g) {
    switch (g) {
        case Garment::Shirt:
            p.quad(off(s.shoulder[0], -1, 0, 1), off(s.shoulder[1], 1, 0, 1), off(s.hip[1], 3.5, 0, 4),
                   off(s.hip[0], -3.5, 0, 4), kBase, 0.6);
            for (int i = 0; i < 2; ++i) p.limb(s.shoulder[i], mid(s.shoulder[i], s.hand[i], 0.7), 5.5, kShade);
            break;
        case Garment::Pants:
            for (int i = 0; i < 2; ++i) {
                p.limb(off(s.hip[i], 0, 0, 2), s.knee[i], 7, kBase);
                p.limb(s.knee[i], off(s.foot[i], 0, 0, 3), 6, kShade);
            }
            p.quad(off(s.hip[0], -2.5, 0, 4), off(s.hip[1], 2.5, 0, 4), off(s.hip[1], 2.5, 0, -2), off(s.hip[0], -2.5, 0, -2), kBase, 0.4);
            break;
        case Garment::Skirt:
            p.quad(off(s.hip[0], -3, 0, 5), off(s.hip[1], 3, 0, 5), off(s.hip[1], 8, 0, -20), off(s.hip[0], -8, 0, -20), kBase, 2);
            break;
        case Garment::Shoes:
            for (int i = 0; i < 2; ++i) p.blob(off(s.foot[i], 0, 1.5, 1), 3.6, 2.2, kShadeDark, 0.3);
            break;
        case Garment::Cloak:
            p.quad(off(s.shoulder[0], -1.5, -2, 1), off(s.shoulder[1], 1.5, -2, 1), off(s.hip[1], 8, -5, -26),
                   off(s.hip[0], -8, -5, -26), kShade);
            break;
        case Garment::Robe:
            p.quad(off(s.shoulder[0], -1.5, 0, 1), off(s.shoulder[1], 1.5, 0, 1), off(s.hip[1], 8, 0, -27),
                   off(s.hip[0], -8, 0, -27), kBase, 2.5);
            for (int i = 0; i < 2; ++i) p.limb(s.shoulder[i], s.hand[i], 6, kShade);
            break;
        case Garment::Cap:
            p.blob(off(s.head, 0, 0, 4.5), 7.5, 3.5, kBase, 1);
            break;
        case Garment::HairShort:
            p.blob(off(s.head, 0, -1, 3), 7, 4.5, kBase, 0.8);
            break;
        case Garment::HairLong:
            p.blob(off(s.head, 0, -1, 3), 7.2, 4.8, kBase, 0.8);
            p.quad(off(s.head, -6.5, -3, 2), off(s.head, 6.5, -3, 2), off(s.head, 7, -4, -14), off(s.head, -7, -4, -14), kShade, -1);
            break;
        case Garment::Ponytail:
            p.blob(off(s.head, 0, -1, 3), 7, 4.5, kBase, 0.8);
            p.limb(off(s.head, 0, -6, 0), off(s.head, 0, -9, -12), 3.5, kShade);
            break;
        case Garment::Beard:
            p.blob(off(s.head, 0, 4.5, -4), 4.5, 3.5, kBase, 2);
            break;
        case Garment::Backpack:
            p.blob(off(s.neck, 0, -6, -12), 5.5, 7, kShade);
            break;
        case Garment::Sword:
            p.limb(s.hand[1], off(s.hand[1], 0, 6, 26), 2, kMetal);
            p.limb(off(s.hand[1], -3, 1, 2), off(s.hand[1], 3, 1, 2), 1.5, kMetalDark);
            break;
        case Garment::Halberd:
            p.limb(off(s.hand[1], 0, 1, -28), off(s.hand[1], 0, 3, 44), 2, kWood);
            p.quad(off(s.hand[1], 0, 3, 44), off(s.hand[1], 0, 9, 40), off(s.hand[1], 0, 9, 32), off(s.hand[1], 0, 3, 34), kMetal, 1);
            break;
        case Garment::Torch:
            p.limb(s.hand[0], off(s.hand[0], 0, 2, 14), 2, kWood);
            p.blob(off(s.hand[0], 0, 2, 17), 2.5, 3.5, kFlame, 1);
            p.blob(off(s.hand[0], 0, 2, 16), 1.2, 1.8, kFlameCore, 1.2);
            break;
        case Garment::Lantern:
            p.blob(off(s.hand[0], 0, 1, -5), 3, 4, kFlameCore, 1);
            p.limb(s.hand[0], off(s.hand[0], 0, 1, -1), 1, kMetalDark);
            break;
        case Garment::Candle:
            p.limb(s.hand[0], off(s.hand[0], 0, 1, 7), 2, kLight);
            p.blob(off(s.hand[0], 0, 1, 9), 1.2, 2, kFlame, 1);
            break;
        case Garment::None:
            break;
    }
}

void drawQuadruped(CPoser& p, const Pose& pose, bool dog) {
    double t = pose.frames > 0 ? double(pose.frame) / pose.frames : 0;
    bool moving = pose.action == 0 || pose.action == 1;
    double swing = moving ? (pose.action == 1 ? 6 : 4) * std::sin(2 * kPi * t) : 0;
    double fall = pose.action == 3 || pose.action == 4 ? double(pose.frame) / std::max(1, pose.frames - 1) : 0;
    double lunge = pose.action >= 5 && pose.action <= 7 ? 3 * std::sin(kPi * t) : 0;
    double k = dog ? 1.3 : 1.0, hh = (12 - 7 * fall) * k;
    for (int side = 0; side < 2; ++side)
        for (int end = 0; end < 2; ++end) {
            double sg = side ? 1 : -1, fe = end ? 7 * k : -7 * k;
            double sw = (side ^ end) ? swing : -swing;
            p.limb({sg * 3 * k, fe, hh}, {sg * 3 * k + fall * 6, fe + sw, fall * 3}, 2.6 * k, kShade);
        }
    for (int i = -2; i <= 2; ++i) p.blob({fall * 5, i * 4.0 * k, hh + 1}, 4.2 * k, 3.8 * k, kBase);
    V head{fall * 5, (12 + lunge) * k, hh + 6 * k - fall * 4};
    p.blob(head, 3.8 * k, 3.4 * k, kLight, 0.5);
    p.blob(off(head, -2, 0, 3.5 * k), 1.2, 2.2, kShade, 0.4);
    p.blob(off(head, 2, 0, 3.5 * k), 1.2, 2.2, kShade, 0.4);
    if (p.facingViewer()) {
        p.blob(off(head, -1.5, 3 * k, 1), 0.7, 0.7, kEye, 2);
        p.blob(off(head, 1.5, 3 * k, 1), 0.7, 0.7, kEye, 2);
    }
    p.limb({fall * 5, -10 * k, hh + 2}, {fall * 5, -15 * k, hh + 7 + 2 * std::sin(2 * kPi * t)}, 1.8 * k, kShade);
}

void drawBird(CPoser& p, const Pose& pose) {
    double t = pose.frames > 0 ? double(pose.frame) / pose.frames : 0;
    double flap = (pose.action == 0 || pose.action == 19) ? std::sin(2 * kPi * t) : 0.2;
    double fall = pose.action == 2 || pose.action == 3 ? double(pose.frame) / std::max(1, pose.frames - 1) : 0;
    double h = 9 - 6 * fall;
    p.limb({-1.5, 0, 0}, {-1.5, 0, h - 3}, 1, kBeak);
    p.limb({1.5, 0, 0}, {1.5, 0, h - 3}, 1, kBeak);
    p.blob({0, 0, h}, 5, 4, kBase);
    p.blob({0, 5, h + 4}, 3, 3, kLight, 0.5);
    p.limb({0, 8, h + 4}, {0, 10, h + 3}, 1.5, kBeak);
    for (int side = 0; side < 2; ++side) {
        double sg = side ? 1 : -1;
        p.quad({sg * 2, 2, h + 1}, {sg * 2, -3, h + 1}, {sg * 10, -4, h + 4 + 6 * flap}, {sg * 9, 1, h + 4 + 6 * flap}, kShade, 0.2);
    }
    if (p.facingViewer()) p.blob({0, 7.5, h + 5}, 0.7, 0.7, kEye, 2);
}

}  // namespace

std::vector<uint16_t> figurePalette(FigureKind kind, Garment garment) {
    std::vector<uint16_t> pal(256, 0);
    for (int i = 1; i < 32; ++i) {
        switch (kind) {
            case FigureKind::Ogre: pal[size_t(i)] = solidRgb(i * 4, 40 + i * 5, i * 3); break;
            case FigureKind::Bird: pal[size_t(i)] = solidRgb(60 + i * 5, 50 + i * 4, 40 + i * 3); break;
            case FigureKind::Cat: pal[size_t(i)] = solidRgb(90 + i * 5, 50 + i * 4, 20 + i * 2); break;
            case FigureKind::Dog: pal[size_t(i)] = solidRgb(60 + i * 4, 45 + i * 3, 30 + i * 2); break;
            default: pal[size_t(i)] = grey5(i); break;
        }
    }
    pal[kEye] = solidRgb(30, 30, 90);
    pal[kMouth] = solidRgb(160, 60, 60);
    pal[kMetal] = solidRgb(205, 210, 220);
    pal[kMetalDark] = solidRgb(110, 110, 120);
    pal[kWood] = solidRgb(120, 80, 40);
    pal[kFlame] = solidRgb(250, 150, 40);
    pal[kFlameCore] = solidRgb(255, 235, 130);
    pal[kBeak] = solidRgb(230, 170, 40);
    (void)garment;
    return pal;
}

IndexCanvas drawFigure(FigureKind kind, Garment garment, const Pose& pose) {
    IndexCanvas c;
    double scale = kind == FigureKind::Ogre ? 1.35 : 1.0;
    CPoser p(c, pose.dir, scale);
    switch (kind) {
        case FigureKind::Human:
        case FigureKind::HumanFemale:
        case FigureKind::Ogre: {
            Skeleton s = poseHuman(pose, kind == FigureKind::HumanFemale);
            drawHumanBody(p, s, kind == FigureKind::HumanFemale);
            break;
        }
        case FigureKind::Equipment: {
            // Worn items follow the male skeleton; the female one differs too
            // little at this size to need its own.
            Skeleton s = poseHuman(pose, false);
            drawGarment(p, s, garment);
            break;
        }
        case FigureKind::Cat: drawQuadruped(p, pose, false); break;
        case FigureKind::Dog: drawQuadruped(p, pose, true); break;
        case FigureKind::Bird: drawBird(p, pose); break;
    }
    p.finish();
    return c;
}

}  // namespace ks::wb
