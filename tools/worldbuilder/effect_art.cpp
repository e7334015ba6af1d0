#include "worldbuilder/effect_art.h"

#include <algorithm>
#include <cmath>

#include "worldbuilder/tile_ids.h"

namespace ks::wb {

using namespace effects;

namespace {

constexpr double kTau = 6.283185307179586;

// Fire from hot to cold: white, yellow, orange, red, then smoke.
uint16_t fireColour(double heat) {
    if (heat > 0.85) return solidRgb(255, 250, 220);
    if (heat > 0.70) return mix(solidRgb(255, 220, 90), solidRgb(255, 250, 220), int((heat - 0.70) * 100), 15);
    if (heat > 0.50) return mix(solidRgb(245, 130, 30), solidRgb(255, 220, 90), int((heat - 0.50) * 100), 20);
    if (heat > 0.30) return mix(solidRgb(180, 40, 20), solidRgb(245, 130, 30), int((heat - 0.30) * 100), 20);
    return mix(solidRgb(60, 55, 55), solidRgb(150, 60, 40), int(std::max(0.0, heat) * 100), 30);
}

double noise(uint32_t seed, int x, int y) { return (hash3(seed, x, y) % 1000) / 1000.0; }

// A ball of fire that swells, rises and turns to smoke over the frames. It
// stands on the picture's bottom centre and keeps above the ground's slope
// there, so the land of the cells in front never cuts it.
Image explosionFrame(int f) {
    Image img(72, 76);
    const double r = 8 + f * 3.2;
    const double cx = 36, cy = img.h - 4 - 1.2 * r;
    const double cool = f / double(kBurstFrames);
    img.paint([&](int x, int y) -> uint16_t {
        double dx = (x - cx) / r, dy = (y - cy) / (r * 0.85);
        double d = std::sqrt(dx * dx + dy * dy);
        double n = noise(0xB00Au + uint32_t(f), x / 2, y / 2);
        if (d > 0.75 + 0.35 * n) return 0;
        // The last frames thin out into drifting smoke.
        if (cool > 0.55 && noise(0x5A0Cu + uint32_t(f), x, y) < (cool - 0.55) * 2.2) return 0;
        double heat = (1.0 - d) * (1.15 - cool * 1.1) + (n - 0.5) * 0.3;
        return fireColour(heat);
    });
    // Embers thrown out of the blast.
    Rng rng(700 + f);
    for (int i = 0; i < 10 + f * 2 && f < 7; ++i) {
        double a = rng.below(628) / 100.0, dist = r * (0.9 + rng.below(60) / 100.0);
        int x = int(cx + std::cos(a) * dist), y = int(cy + std::sin(a) * dist * 0.85);
        img.set(x, y, solidRgb(255, 200, 80));
        if (f < 4) img.set(x + 1, y, solidRgb(255, 150, 40));
    }
    return img;
}

// A four-pointed glint of length len with a white centre.
void glint(Image& img, int x, int y, int len, uint16_t colour) {
    for (int k = -len; k <= len; ++k) {
        uint16_t c = std::abs(k) <= len / 3 ? solidRgb(255, 255, 255) : colour;
        img.set(x + k, y, c);
        img.set(x, y + k, c);
    }
    if (len >= 3) {
        img.set(x - 1, y - 1, colour), img.set(x + 1, y - 1, colour);
        img.set(x - 1, y + 1, colour), img.set(x + 1, y + 1, colour);
    }
}

// Blue glints bursting out of a point, then fading.
Image sparkFrame(int f) {
    Image img(64, 72);
    const int cx = 32, cy = 36;
    Rng rng(31);
    for (int i = 0; i < 14; ++i) {
        double a = rng.below(628) / 100.0;
        double speed = 1.4 + rng.below(100) / 100.0;
        int phase = rng.below(3);
        double dist = speed * (f + 1) * 1.6;
        int x = cx + int(std::cos(a) * dist), y = cy + int(std::sin(a) * dist * 0.8);
        int len = std::max(0, 5 - std::abs(f - 2 - phase));
        if (f >= 7 && (i % 3) != 0) continue;
        if (len > 0) glint(img, x, y, len, solidRgb(110, 170, 255));
        else img.set(x, y, solidRgb(170, 210, 255));
    }
    if (f < 3) img.fillEllipse(cx, cy, 4 - f, 3 - f, solidRgb(230, 245, 255));
    return img;
}

// A fireball flying to the left: a hot head and a flickering tail behind it.
Image fireballFrame(int f) {
    Image img(44, 22);
    const double hx = 11, hy = 11;
    img.paint([&](int x, int y) -> uint16_t {
        double dx = x - hx, dy = y - hy;
        double n = noise(0xF1BEu + uint32_t(f), x, y);
        double head = std::sqrt(dx * dx + dy * dy) / 7.0;
        if (head <= 1.0) return fireColour(1.05 - head * 0.55 + (n - 0.5) * 0.15);
        if (dx <= 0) return 0;
        // The tail narrows with distance and wavers from frame to frame.
        double along = dx / 32.0;
        double wave = std::sin(along * 9 + f * 1.7) * 2.0 * along;
        double half = 6.5 * (1.0 - along);
        double off = std::abs(dy - wave);
        if (along > 1.0 || off > half + (n - 0.5) * 2.5) return 0;
        double heat = (1.0 - along) * 0.8 * (1.0 - off / (half + 1)) + 0.2 + (n - 0.5) * 0.25;
        if (heat < 0.25 && n < 0.5) return 0;
        return fireColour(heat);
    });
    return img;
}

// A violet bolt of force pointing left, with a pale core.
Image boltArt() {
    Image img(36, 12);
    img.paint([&](int x, int y) -> uint16_t {
        double dy = std::abs(y - 5.5);
        double half = x < 8 ? x * 0.7 : 5.0 - (x - 8) * 0.14;
        if (half <= 0 || dy > half) return 0;
        double t = dy / half;
        if (t < 0.35) return solidRgb(240, 225, 255);
        if (t < 0.7) return solidRgb(190, 120, 255);
        return solidRgb(110, 50, 190);
    });
    return img;
}

// Motes circling round a creature's middle.
Image glitterFrame(int f) {
    Image img(56, 56);
    const double cx = 28, cy = 28;
    for (int i = 0; i < 6; ++i) {
        double a = kTau * (i / 6.0 + f / 24.0);
        int x = int(cx + std::cos(a) * 20), y = int(cy + std::sin(a) * 11 - (i % 2 ? 6 : -4));
        int len = ((i + f) % 4 == 0) ? 3 : 1;
        glint(img, x, y, len, i % 2 ? solidRgb(255, 230, 120) : solidRgb(150, 230, 255));
        // A fading trail behind each mote.
        for (int k = 1; k <= 3; ++k) {
            double b = a - k * 0.12;
            img.set(int(cx + std::cos(b) * 20), int(cy + std::sin(b) * 11 - (i % 2 ? 6 : -4)),
                    scale(i % 2 ? solidRgb(255, 230, 120) : solidRgb(150, 230, 255), 4 - k, 4));
        }
    }
    return img;
}

// A jagged strike from the top of the picture to its bottom, with branches.
Image lightningArt(int variant) {
    const int w = 90, h = 240;
    Image img(w, h);
    Rng rng(4242 + variant * 77);
    auto strike = [&](int x, int y, int endY, int thickness, int spread) {
        double fx = x;
        std::vector<std::pair<int, int>> path;
        for (int yy = y; yy < endY; yy += 6) {
            fx += rng.range(-spread, spread);
            fx = std::clamp(fx, 8.0, double(w - 9));
            path.push_back({int(fx), yy});
        }
        path.push_back({int(fx), endY});
        // Glow first, then the hot core over it.
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 1; i < path.size(); ++i) {
                auto [x0, y0] = path[i - 1];
                auto [x1, y1] = path[i];
                int t = pass == 0 ? thickness + 2 : thickness;
                uint16_t c = pass == 0 ? solidRgb(90, 110, 230) : solidRgb(235, 240, 255);
                for (int o = -t / 2; o <= t / 2; ++o) img.line(x0 + o, y0, x1 + o, y1, c);
            }
        return path;
    };
    auto trunk = strike(w / 2 + rng.range(-6, 6), 0, h - 1, 3, 5);
    for (int b = 0; b < 3; ++b) {
        auto [bx, by] = trunk[size_t(rng.range(3, int(trunk.size()) / 2))];
        strike(bx, by, std::min(h - 1, by + rng.range(30, 70)), 1, 7);
    }
    return img;
}

}  // namespace

Image drawEffectArt(int g) {
    if (g >= kExplosion && g < kExplosion + kBurstFrames) return explosionFrame(g - kExplosion);
    if (g >= kSparkBurst && g < kSparkBurst + kBurstFrames) return sparkFrame(g - kSparkBurst);
    if (g >= kFireball && g < kFireball + kFireballFrames) return fireballFrame(g - kFireball);
    if (g == kBolt) return boltArt();
    if (g >= kGlitter && g < kGlitter + kGlitterFrames) return glitterFrame(g - kGlitter);
    return Image(4, 4, solidRgb(255, 0, 255));
}

void addEffectAnimData(const std::function<void(int, int, int, int)>& entry) {
    entry(kExplosion, kBurstFrames, 1, 1);
    entry(kSparkBurst, kBurstFrames, 1, 1);
    entry(kFireball, kFireballFrames, 1, 1);
}

void addLightningArt(const GumpAdder& add) {
    for (int i = 0; i < kLightningCount; ++i) add(kLightningFirst + i, lightningArt(i));
}

}  // namespace ks::wb
