/*
 * Implements the Image drawing routines over a row-major pixel vector in which 0 means
 * transparent, plus the 44-pixel land diamond helpers. fillRect clips its rectangle to the image
 * itself. The line, ellipse, polygon, blit and diamond routines write through set, which drops
 * pixels outside the image, so shapes may run off any edge. paint and blit skip zero colours, so
 * they only add to what is already there. drawIsoBox builds on fillDiamond, which tests each pixel
 * with inLandDiamond, so all three share one diamond shape.
 */
#include "worldbuilder/draw.h"

#include <algorithm>
#include <cstdlib>

namespace ks::wb {

// Clamps the rectangle to [0, w) by [0, h); a zero or negative rw or rh leaves x1 <= x0 or y1 <=
// y0, so nothing is drawn. Example: fillRect(-3, 0, 5, 1) on a 10-wide image fills only x 0 and 1.
void Image::fillRect(int x, int y, int rw, int rh, uint16_t c) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(w, x + rw), y1 = std::min(h, y + rh);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) px[size_t(yy) * w + xx] = c;
}

void Image::frameRect(int x, int y, int rw, int rh, uint16_t c) {
    // Without this guard a zero height would still draw rows y and y - 1 through the first two
    // calls.
    if (rw <= 0 || rh <= 0) return;
    fillRect(x, y, rw, 1, c);
    fillRect(x, y + rh - 1, rw, 1, c);
    fillRect(x, y, 1, rh, c);
    fillRect(x + rw - 1, y, 1, rh, c);
}

void Image::bevel(int x, int y, int rw, int rh, uint16_t face, bool sunk, int depth) {
    fillRect(x, y, rw, rh, face);
    // The edge colours come from scale with the ratios 3/2 and 1/2; swapping them for a sunk box
    // puts the dark edge at the top left.
    uint16_t light = scale(face, 3, 2), dark = scale(face, 1, 2);
    if (sunk) std::swap(light, dark);
    // Ring d is inset by d on every side, so depth 2 gives two-pixel borders; the dark bottom and
    // right edges are drawn after the light ones and win at the top-right and bottom-left corners.
    for (int d = 0; d < depth; ++d) {
        fillRect(x + d, y + d, rw - 2 * d, 1, light);
        fillRect(x + d, y + d, 1, rh - 2 * d, light);
        fillRect(x + d, y + rh - 1 - d, rw - 2 * d, 1, dark);
        fillRect(x + rw - 1 - d, y + d, 1, rh - 2 * d, dark);
    }
}

// Integer Bresenham line; both end points are drawn and the loop stops only on the exact end
// point. Example (0,0) to (3,1) sets (0,0), (1,0), (2,1), (3,1).
void Image::line(int x0, int y0, int x1, int y1, uint16_t c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void Image::fillEllipse(int cx, int cy, int rx, int ry, uint16_t c) {
    if (rx <= 0 || ry <= 0) return;
    // The test x²ry² + y²rx² <= rx²ry² is done in 64 bits so large radii cannot overflow. Example
    // rx 2, ry 1: row 0 gets x -2..2, rows ±1 only x 0.
    for (int y = -ry; y <= ry; ++y)
        for (int x = -rx; x <= rx; ++x)
            if (int64_t(x) * x * ry * ry + int64_t(y) * y * rx * rx <= int64_t(rx) * rx * ry * ry)
                set(cx + x, cy + y, c);
}

void Image::fillPolygon(const std::vector<std::pair<int, int>>& pts, uint16_t c) {
    // Scanline fill sampled at each row's centre y + 0.5, filling between pairs of sorted
    // crossings (even-odd rule).
    if (pts.size() < 3) return;
    int ymin = h, ymax = -1;
    for (auto& p : pts) ymin = std::min(ymin, p.second), ymax = std::max(ymax, p.second);
    // Rows are limited to the image; a polygon wholly above or below it leaves ymin > ymax and
    // draws nothing.
    ymin = std::max(ymin, 0);
    ymax = std::min(ymax, h - 1);
    std::vector<double> xs;
    for (int y = ymin; y <= ymax; ++y) {
        double sy = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            auto a = pts[i], b = pts[(i + 1) % pts.size()];
            // An edge counts only when its ends lie on opposite sides of the sample line; this
            // skips horizontal edges and counts a shared vertex once, not twice.
            if ((a.second <= sy) == (b.second <= sy)) continue;
            xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / double(b.second - a.second));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Crossings are rounded to the nearest column and the span is half-open, so touching
            // polygons do not overlap by a pixel.
            int xa = int(xs[i] + 0.5), xb = int(xs[i + 1] + 0.5);
            for (int x = xa; x < xb; ++x) set(x, y, c);
        }
    }
}

void Image::paint(const std::function<uint16_t(int, int)>& f) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t c = f(x, y);
            if (c) px[size_t(y) * w + x] = c;
        }
}

void Image::blit(const Image& src, int x, int y) {
    for (int yy = 0; yy < src.h; ++yy)
        for (int xx = 0; xx < src.w; ++xx) {
            uint16_t c = src.px[size_t(yy) * src.w + xx];
            if (c) set(x + xx, y + yy, c);
        }
}

Image Image::mirrored() const {
    Image m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.px[size_t(y) * w + x] = px[size_t(y) * w + (w - 1 - x)];
    return m;
}

// Pixels outside the source come from get as 0, so a crop reaching past the edges is padded with
// transparency.
Image Image::crop(int x, int y, int cw, int ch) const {
    Image c(cw, ch);
    for (int yy = 0; yy < ch; ++yy)
        for (int xx = 0; xx < cw; ++xx) c.px[size_t(yy) * cw + xx] = get(x + xx, y + yy);
    return c;
}

// Row y of the upper half (0..21) spans 2(y + 1) pixels from x = 21 - y; the lower half mirrors
// it. Row 0 is x 21..22, rows 21 and 22 are x 0..43, row 43 is x 21..22; the rows add up to 1012
// pixels.
bool inLandDiamond(int x, int y) {
    if (y < 0 || y >= 44) return false;
    if (y < 22) return x >= 21 - y && x < 21 - y + 2 * (y + 1);
    return x >= y - 22 && x < y - 22 + 2 * (44 - y);
}

// Each diamond pixel is mapped to (u, v), clamped to 0..43, and f's colour is written unless it is
// 0. Example: the top pixels (21,0) and (22,0) give (0,1) and (1,0); the left point (0,21) gives
// (0,43), the right point (43,21) gives (43,0).
void fillDiamond(Image& img, int ox, int oy, const std::function<uint16_t(int, int)>& f) {
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x)
            if (inLandDiamond(x, y)) {
                // u runs along the map's x axis (screen down-right), v along y (down-left).
                int u = std::clamp((x + y - 21), 0, 43);
                int v = std::clamp((y - x + 22), 0, 43);
                uint16_t c = f(u, v);
                if (c) img.set(ox + x, oy + y, c);
            }
}

// Example img.h 64, height 20: base is 20; column 0 is filled from y 22 to 42, column 21 down to y
// 63, the last row; the top diamond is then drawn from row 0, covering the upper ends of those
// columns.
void drawIsoBox(Image& img, int height, uint16_t top, uint16_t left, uint16_t right) {
    int base = img.h - 44;  // top of the ground diamond
    // Side faces: the lower half of the diamond extruded upward by `height`.
    for (int x = 0; x < 44; ++x) {
        // Bottom edge of the ground diamond at column x.
        int yb = x < 22 ? base + 22 + x : base + 22 + (43 - x);
        int yt = yb - height;
        for (int y = yt; y <= yb; ++y) {
            if (y < 0 || y >= img.h) continue;
            img.set(x, y, x < 22 ? left : right);
        }
    }
    // Drawn after the sides so the top face covers the part of each side column that lies above
    // the lower diamond edge.
    fillDiamond(img, 0, base - height, [&](int, int) { return top; });
}

}  // namespace ks::wb
