#include "worldbuilder/cursor_art.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "worldbuilder/util.h"

namespace ks::wb {

namespace {

constexpr int kPeaceRecords = 23;

void drawArrow(Image& img, int direction, uint16_t fill, uint16_t edge, int& hx, int& hy) {
    // Screen direction 0 points up; each step turns 45 degrees clockwise.
    double a = (-90.0 + 45.0 * direction) * 3.14159265358979 / 180.0;
    double dx = std::cos(a), dy = std::sin(a);
    double px = -dy, py = dx;
    auto P = [&](double along, double side) {
        return std::pair<int, int>(int(std::lround(16 + dx * along + px * side)),
                                   int(std::lround(16 + dy * along + py * side)));
    };
    img.fillPolygon({P(14, 0), P(2, 9), P(2, 4), P(-12, 4), P(-12, -4), P(2, -4), P(2, -9)}, edge);
    img.fillPolygon({P(11, 0), P(3, 6), P(3, 2), P(-10, 2), P(-10, -2), P(3, -2), P(3, -6)}, fill);
    hx = std::clamp(P(14, 0).first, 1, img.w - 2);
    hy = std::clamp(P(14, 0).second, 1, img.h - 1);
}

// A pointer with its tip at the top left, where the hotspot is.
void drawPointer(Image& img, uint16_t fill, uint16_t edge, int& hx, int& hy) {
    img.fillPolygon({{1, 1}, {1, 22}, {7, 16}, {12, 26}, {16, 24}, {11, 15}, {19, 15}}, edge);
    img.fillPolygon({{2, 3}, {2, 19}, {7, 14}, {12, 23}, {14, 22}, {9, 13}, {16, 13}}, fill);
    hx = hy = 1;
}

// A four-pointed glint of the given reach.
void drawGlint(Image& img, int cx, int cy, int reach, uint16_t c) {
    img.line(cx - reach, cy, cx + reach, cy, c);
    img.line(cx, cy - reach, cx, cy + reach, c);
    img.set(cx - 1, cy - 1, c), img.set(cx + 1, cy - 1, c), img.set(cx - 1, cy + 1, c), img.set(cx + 1, cy + 1, c);
}

}  // namespace

void drawCursor(Image& img, int index) {
    bool peace = index >= kPeaceRecords;
    int shape = peace ? index - kPeaceRecords : index;
    uint16_t fill = peace ? solidRgb(230, 200, 90) : solidRgb(220, 40, 30);
    uint16_t edge = solidRgb(20, 20, 20);
    uint16_t light = solidRgb(255, 255, 255);
    int hx = 16, hy = 16;
    if (shape < 8) {
        drawArrow(img, shape, fill, edge, hx, hy);
    } else if (shape == 9 || shape == 10) {
        // The window pointer: a pointer whose glint flickers between two frames.
        drawPointer(img, fill, edge, hx, hy);
        drawGlint(img, shape == 9 ? 22 : 25, shape == 9 ? 8 : 5, shape == 9 ? 4 : 2, light);
    } else if (shape == 12) {
        // Target: a crosshair over a ring.
        for (int r = 9; r <= 10; ++r)
            for (int t = 0; t < 64; ++t) {
                double a = t * 6.2831853 / 64;
                img.set(16 + int(std::lround(r * std::cos(a))), 16 + int(std::lround(r * std::sin(a))), fill);
            }
        img.fillRect(16, 2, 1, 29, edge);
        img.fillRect(2, 16, 29, 1, edge);
    } else if (shape == 13) {
        // Busy: an hourglass with its sand running down.
        img.fillRect(6, 2, 21, 3, edge);
        img.fillRect(6, 28, 21, 3, edge);
        img.fillPolygon({{8, 5}, {25, 5}, {17, 16}, {25, 28}, {8, 28}, {16, 16}}, edge);
        img.fillPolygon({{11, 9}, {22, 9}, {17, 15}, {16, 15}}, fill);
        img.fillPolygon({{16, 18}, {17, 18}, {23, 27}, {10, 27}}, fill);
    } else {
        drawPointer(img, fill, edge, hx, hy);
    }
    // Hotspot marks, left out when the cursor is drawn: row 0 runs from x 0 to
    // the green pixel at the hotspot's column; the hotspot's row starts with
    // green at x 0.
    for (int x = 0; x < hx; ++x) img.set(x, 0, solidRgb(8, 8, 8));
    img.set(hx, 0, 0x03E0);
    img.set(0, hy, 0x03E0);
}

}  // namespace ks::wb
