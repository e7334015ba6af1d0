#pragma once
// A 16-bit 5-5-5 image (0 = transparent) and the small drawing routines the
// art, gump and animation writers share.

#include <cstdint>
#include <functional>
#include <vector>

#include "worldbuilder/util.h"

namespace ks::wb {

struct Image {
    int w = 0, h = 0;
    std::vector<uint16_t> px;

    Image() = default;
    Image(int width, int height, uint16_t fill = 0)
        : w(width), h(height), px(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0), fill) {}

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    uint16_t get(int x, int y) const { return inside(x, y) ? px[size_t(y) * w + x] : 0; }
    void set(int x, int y, uint16_t c) {
        if (inside(x, y)) px[size_t(y) * w + x] = c;
    }

    void fillRect(int x, int y, int rw, int rh, uint16_t c);
    void frameRect(int x, int y, int rw, int rh, uint16_t c);
    // A raised (or sunk) bevelled box: light top-left edge, dark bottom-right edge.
    void bevel(int x, int y, int rw, int rh, uint16_t face, bool sunk = false, int depth = 2);
    void line(int x0, int y0, int x1, int y1, uint16_t c);
    void fillEllipse(int cx, int cy, int rx, int ry, uint16_t c);
    // Fills a convex or concave polygon by the even-odd rule (scanline centres).
    void fillPolygon(const std::vector<std::pair<int, int>>& pts, uint16_t c);
    // Calls f(x, y) for every pixel and stores its result where it is not 0.
    void paint(const std::function<uint16_t(int, int)>& f);
    // Copies `src` at (x, y), skipping its transparent pixels.
    void blit(const Image& src, int x, int y);
    // Mirrors left to right.
    Image mirrored() const;
    // The part of the image inside (x, y, w, h).
    Image crop(int x, int y, int cw, int ch) const;
};

// The 44 x 44 land diamond: true for the 1012 pixels the land format stores.
bool inLandDiamond(int x, int y);

// A 44 x 44 isometric diamond face at (ox, oy) of `img`, filled by f(u, v)
// where u, v run 0..43 over the diamond.
void fillDiamond(Image& img, int ox, int oy, const std::function<uint16_t(int, int)>& f);

// An isometric block: a top diamond face raised by `height` pixels over two
// side faces (left and right), the way walls and crates are drawn.
// Width is 44 pixels; the image must be at least 44 + height pixels high;
// the bottom point of the block lies on the image's last row.
void drawIsoBox(Image& img, int height, uint16_t top, uint16_t left, uint16_t right);

}  // namespace ks::wb
