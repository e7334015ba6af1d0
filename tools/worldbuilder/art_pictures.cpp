/*
 * Paints the builder's pictures as Images of 16-bit colours: land texels for tiles and square
 * textures, and static art picked by a StaticDef's kind, variant and colour. Grain, specks and
 * clump placement come from hash3 of fixed seeds, so each build paints the same pixels. isoBox and
 * fillDiamond give the isometric shapes that roofs, stairs, blocks, tables, boxes and floors
 * share. drawStaticArt sizes an Image for each kind and calls the private painters; for a kind it
 * does not handle, it returns a 4 x 4 square of the colour.
 */
#include "worldbuilder/art_pictures.h"

#include <algorithm>
#include <cmath>

#include "worldbuilder/cursor_art.h"
#include "worldbuilder/effect_art.h"
#include "worldbuilder/util.h"

namespace ks::wb {

using namespace tiles;

// Gives the colour of the texel at diamond position u, v; hashing salt, variant, u and v makes the
// same tile always paint the same grain.
uint16_t landTexel(LandLook look, int variant, int u, int v, int salt) {
    uint32_t h = hash3(uint64_t(salt) * 131 + variant, u, v);
    // h % 9 is 0 to 8, so n runs from -4 to 4, and the numerator handed to scale runs from 20 to
    // 28 against 24.
    int n = int(h % 9) - 4;  // grain
    uint16_t base = landColour(look, variant);
    switch (look) {
        case LandLook::Void: return solidRgb(0, 0, 0);
        case LandLook::Grass: {
            // About one hash in 23 paints a bright blade over the grass.
            if (h % 23 == 0) return solidRgb(90, 170, 60);
            return scale(base, 24 + n, 24);
        }
        // Integer halving keeps sand's grain to -2..2, giving numerators 24 to 28 over 26.
        case LandLook::Sand: return scale(base, 26 + n / 2, 26);
        case LandLook::Dirt: {
            if (h % 31 == 0) return solidRgb(90, 70, 50);
            return scale(base, 24 + n, 24);
        }
        case LandLook::Water: {
            // Diagonal stripes: two values of 16 are light, so at variant 0 and v 0 the texels at
            // u 0 and u 8 are light; each variant shifts the stripes by 7.
            int wave = (u * 2 + v + variant * 7) % 16;
            if (wave == 0 || wave == 1) return solidRgb(120, 160, 230);
            return scale(base, 26 + n / 2, 26);
        }
        case LandLook::Rock: {
            // The low hash bits jitter the crack line, and one value in 29 is dark.
            int crack = (u * 3 + v * 5 + int(h % 3)) % 29;
            if (crack == 0) return solidRgb(70, 66, 60);
            return scale(base, 24 + n, 24);
        }
        case LandLook::Cobble: {
            // Stones of 8 x 8 with dark joints, offset every other row.
            int su = (u + ((v / 8) % 2) * 4) % 8, sv = v % 8;
            if (su == 0 || sv == 0) return solidRgb(70, 68, 64);
            return scale(base, 24 + n / 2, 24);
        }
    }
    // Reached only when look is none of the listed values; magenta marks such a texel.
    return solidRgb(255, 0, 255);
}

Image drawLandTile(const LandDef& d) {
    Image img(44, 44);
    // The tile's id is the salt, so land tiles of the same look and variant still get different
    // grain.
    fillDiamond(img, 0, 0, [&](int u, int v) { return landTexel(d.look, d.variant, u, v, d.id); });
    return img;
}

Image drawTexture(LandLook look, int size, int id) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) img.set(x, y, landTexel(look, 0, x * 44 / size, y * 44 / size, id));
    return img;
}

// Draws a box standing on a diamond of width size whose bottom tip is at cx, groundBottom. The
// sides are drawn first, then the raised top, which covers their upper ends.
void isoBox(Image& img, int cx, int groundBottom, int size, int height, uint16_t top,
            uint16_t left, uint16_t right) {
    int half = size / 2;
    // Side faces: columns of the lower half of the diamond, extruded upward.
    for (int x = -half; x < half; ++x) {
        // edge is the lower outline of the ground diamond: it equals groundBottom at the two
        // middle columns and rises one pixel per column outward; each column is then filled height
        // + 1 pixels upward.
        int edge = groundBottom - (x < 0 ? -x - 1 : x);
        for (int y = edge - height; y <= edge; ++y) img.set(cx + x, y, x < 0 ? left : right);
    }
    // Top face: a diamond of the same size raised by height.
    int topY = groundBottom - size + 1 - height;
    for (int r = 0; r < size; ++r) {
        // Row widths grow by 2 up to size and then shrink again: for size 44, row 0 is 2 wide,
        // rows 21 and 22 are 44, and row 43 is 2.
        int w = r < half ? 2 * (r + 1) : 2 * (size - r);
        for (int i = 0; i < w; ++i) img.set(cx - w / 2 + i, topY + r, top);
    }
}

namespace {

void drawWallWest(Image& img, uint16_t c, bool wood) {
    int h = img.h;
    int yb = h - 22;  // left corner of the ground diamond
    // In the 126-pixel wall image yb is 104, so the face runs from (0,24) up to (22,2) and down to
    // (22,82) and (0,104), a parallelogram 80 pixels tall.
    std::vector<std::pair<int, int>> face = {{0, yb - 80}, {22, yb - 102}, {22, yb - 22}, {0, yb}};
    img.fillPolygon(face, c);
    // Mortar or plank lines, following the wall's slope.
    for (int k = 1; k < 10; ++k) img.line(0, yb - k * 8, 21, yb - 21 - k * 8, scale(c, 2, 3));
    if (!wood)
        for (int k = 0; k < 10; ++k) {
            // Joints start at x 4 on even courses and at x 10 on odd ones, repeating every 12
            // pixels and 7 pixels tall each, so the joints of neighbouring courses are staggered;
            // wood walls skip them.
            int off = (k % 2) * 6 + 4;
            for (int x = off; x < 22; x += 12) img.line(x, yb - x - k * 8, x, yb - x - k * 8 - 7, scale(c, 2, 3));
        }
    // The top of the wall, a little thickness toward the cell.
    std::vector<std::pair<int, int>> topFace = {{0, yb - 80}, {22, yb - 102}, {26, yb - 100}, {4, yb - 78}};
    img.fillPolygon(topFace, scale(c, 4, 3));
    // A line marks the wall's left edge from its top down to the ground corner.
    img.line(0, yb - 80, 0, yb, scale(c, 1, 2));
}

void drawTree(Image& img, const StaticDef& d) {
    int cx = img.w / 2, ground = img.h - 22;
    // A trunk is a 9-pixel column from 56 above the ground line to 1 below it, with bark specks
    // and a wider foot.
    if (d.kind == ArtKind::TreeTrunk) {
        uint16_t bark = d.colour;
        img.fillRect(cx - 4, ground - 56, 9, 58, bark);
        for (int y = ground - 54; y < ground; y += 5) img.set(cx - 2 + (y % 3), y, scale(bark, 2, 3));
        img.fillRect(cx - 6, ground - 2, 13, 3, scale(bark, 3, 4));
        return;
    }
    uint16_t leaf = d.colour;
    if (d.variant == 0) {
        // Oak: a round crown of overlapping clumps.
        static const int clumps[][3] = {{0, -92, 30}, {-18, -78, 20}, {18, -80, 21}, {-10, -108, 18},
                                        {12, -106, 18}, {0, -70, 18}};
        for (auto& c : clumps) img.fillEllipse(cx + c[0], ground + c[1], c[2], c[2] * 4 / 5, leaf);
        for (int i = 0; i < 60; ++i) {
            uint32_t h = hash3(d.id, i, 7);
            int x = cx - 30 + int(h % 60), y = ground - 118 + int((h >> 8) % 62);
            // Specks land only where a clump has already painted, so they shade the crown without
            // widening its outline; bit 20 picks one of two shades.
            if (img.get(x, y)) img.fillEllipse(x, y, 2, 2, (h >> 20) & 1 ? scale(leaf, 3, 2) : scale(leaf, 2, 3));
        }
    } else {
        // Pine: stacked triangles.
        for (int t = 0; t < 4; ++t) {
            // Each tier starts 20 pixels lower and 7 wider per side than the one before: tier 0 is
            // 20 wide at ground - 130, and tier 3 is 62 wide with its base at ground - 36. Later
            // tiers paint over the bottom of earlier ones, and the shades alternate.
            int top = ground - 130 + t * 20, half = 10 + t * 7;
            img.fillPolygon({{cx, top}, {cx + half, top + 34}, {cx - half, top + 34}},
                            t % 2 ? leaf : scale(leaf, 5, 4));
        }
    }
}

// frame is hashed into the flame heights and tip offsets, so each campfire frame shows a different
// flame while the logs stay the same.
void drawFire(Image& img, int frame) {
    int cx = img.w / 2, ground = img.h - 12;
    uint16_t log = solidRgb(100, 60, 30);
    img.line(cx - 12, ground, cx + 12, ground - 6, log);
    img.line(cx - 12, ground - 1, cx + 12, ground - 7, log);
    img.line(cx - 12, ground - 6, cx + 12, ground, log);
    img.line(cx - 12, ground - 7, cx + 12, ground - 1, log);
    for (int i = 0; i < 5; ++i) {
        uint32_t h = hash3(77, frame, i);
        // Five flames 4 pixels apart, each 14 to 27 pixels tall; the tip leans up to 2 pixels
        // either way.
        int fx = cx - 8 + i * 4, fh = 14 + int(h % 14);
        img.fillPolygon({{fx - 4, ground - 2}, {fx + 4, ground - 2}, {fx + int(h >> 8) % 5 - 2, ground - 2 - fh}},
                        i % 2 ? solidRgb(250, 200, 40) : solidRgb(240, 100, 20));
    }
    // The pale core is drawn last so it sits over the flames.
    img.fillEllipse(cx, ground - 6, 3, 3, solidRgb(255, 250, 200));
}

void drawGarmentIcon(Image& img, Garment g, uint16_t c) {
    uint16_t dark = scale(c, 2, 3);
    switch (g) {
        case Garment::Shirt:
            img.fillPolygon({{4, 4}, {12, 2}, {20, 4}, {26, 10}, {22, 14}, {20, 10}, {20, 26}, {6, 26}, {6, 10}, {4, 14}, {0, 10}}, c);
            img.line(10, 3, 13, 7, dark);
            img.line(16, 3, 13, 7, dark);
            break;
        case Garment::Pants:
            img.fillPolygon({{4, 2}, {20, 2}, {22, 28}, {15, 28}, {12, 10}, {9, 28}, {2, 28}}, c);
            img.line(4, 5, 20, 5, dark);
            break;
        case Garment::Skirt:
            img.fillPolygon({{7, 2}, {17, 2}, {23, 24}, {1, 24}}, c);
            break;
        case Garment::Shoes:
            img.fillPolygon({{2, 6}, {7, 6}, {8, 12}, {13, 14}, {13, 16}, {2, 16}}, c);
            img.fillPolygon({{14, 4}, {19, 4}, {20, 10}, {25, 12}, {25, 14}, {14, 14}}, dark);
            break;
        // Cloak and robe share one icon, as do the hair styles and the beard below.
        case Garment::Cloak:
        case Garment::Robe:
            img.fillPolygon({{8, 2}, {18, 2}, {26, 30}, {0, 30}}, c);
            img.line(13, 4, 13, 29, dark);
            break;
        case Garment::Cap:
            img.fillEllipse(12, 10, 10, 7, c);
            img.fillRect(1, 10, 23, 4, dark);
            break;
        case Garment::HairShort:
        case Garment::HairLong:
        case Garment::Ponytail:
        case Garment::Beard:
            // Nine strands alternate between the colour and a second shade; short hair ends at y
            // 12, the others at y 22.
            for (int i = 0; i < 9; ++i) img.line(3 + i * 2, 2, 2 + i * 2 + (i % 3), g == Garment::HairShort ? 12 : 22, i % 2 ? c : dark);
            break;
        case Garment::Backpack:
            img.fillEllipse(13, 16, 11, 12, c);
            img.fillRect(6, 6, 15, 8, dark);
            img.frameRect(9, 2, 9, 6, dark);
            break;
        case Garment::Sword:
            img.line(2, 30, 24, 4, c);
            img.line(3, 30, 25, 4, scale(c, 4, 3));
            img.line(4, 22, 10, 28, solidRgb(120, 90, 40));
            img.line(2, 30, 5, 27, solidRgb(90, 60, 30));
            break;
        case Garment::Halberd:
            img.line(2, 40, 22, 2, solidRgb(120, 80, 40));
            img.fillPolygon({{18, 2}, {28, 6}, {26, 14}, {20, 8}}, c);
            break;
        // Any other garment becomes a plain 20-pixel square of its colour.
        default:
            img.fillRect(2, 2, 20, 20, c);
            break;
    }
}



// A whole tree crown of `strips` cells' width, seen from the usual angle; its
// bottom row is the ground line of the cells it stands on.
Image drawCrown(int style, int strips, uint16_t leaf) {
    // Style 1 is a shorter crown (130 pixels) than the others (160); either way, the ground line
    // is 22 above the bottom.
    int w = 44 * strips, h = style == 1 ? 130 : 160, ground = h - 22;
    Image img(w, h);
    int cx = w / 2;
    // The seed depends on style only, so for one style and colour every strip is cut from the same
    // crown, and neighbouring strips join.
    uint32_t seed = uint32_t(style) * 977 + 5;
    int clumps = strips * 9;
    // Two passes: every clump's shade is painted before any clump, so no shade lies on top of a
    // neighbouring clump.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < clumps; ++i) {
            uint32_t r = hash3(seed, i, 1);
            // a is an angle of 0 to 6.27 radians and d a fraction from 0 to 0.99, placing each
            // clump inside an ellipse of radii rx and ry round the crown's centre.
            double a = (r % 628) / 100.0, d = ((r >> 10) % 100) / 100.0;
            int rx = w / 2 - 14, ry = style == 2 ? 38 : 34;
            int x = cx + int(std::cos(a) * d * rx), y = ground - (style == 1 ? 70 : 88) + int(std::sin(a) * d * ry);
            if (style == 2) y += int(d * 18);  // a willow hangs
            // Clump radius is 9 to 15.
            int rr = 9 + int((r >> 18) % 7);
            if (pass == 0) {
                img.fillEllipse(x + 2, y + 3, rr + 1, rr * 4 / 5 + 1, scale(leaf, 1, 2));  // shade under the clump
            } else {
                img.fillEllipse(x, y, rr, rr * 4 / 5, leaf);
                img.fillEllipse(x - rr / 3, y - rr / 3, rr / 2, rr * 2 / 5, scale(leaf, 5, 4));
            }
        }
    if (style == 2)  // hanging twigs
        for (int i = 0; i < strips * 8; ++i) {
            uint32_t r = hash3(seed, i, 2);
            // Twigs start anywhere from x 10 to w - 11 and hang 26 to 37 pixels.
            int x = 10 + int(r % uint32_t(w - 20)), y0 = ground - 60 + int((r >> 8) % 20);
            img.line(x, y0, x + 1, y0 + 26 + int((r >> 16) % 12), scale(leaf, 3, 4));
        }
    for (int i = 0; i < strips * 40; ++i) {
        uint32_t r = hash3(seed, i, 3);
        int x = int(r % uint32_t(w)), y = int((r >> 12) % uint32_t(h));
        // Specks touch only painted pixels, so the outline stays as the clumps made it.
        if (img.get(x, y)) img.set(x, y, (r >> 28) & 1 ? scale(leaf, 3, 2) : scale(leaf, 1, 2));
    }
    return img;
}

void drawBanner(Image& img, uint16_t cloth) {
    int g = img.h - 12;
    img.fillRect(img.w / 2 - 1, g - 96, 3, 98, solidRgb(110, 75, 40));  // pole
    img.fillEllipse(img.w / 2, g - 97, 3, 3, solidRgb(200, 170, 60));
    // Cloth in greys: the static's hue colours it, the pole keeps its colours.
    for (int y = 0; y < 52; ++y)
        for (int x = 0; x < 20; ++x) {
            // int truncates 2 * sin toward zero, so wave is mostly -1, 0 or 1; the two columns
            // next to the pole are 6 levels lower.
            int wave = int(2 * std::sin((x + y * 0.3) / 3.0));
            int level = 20 + wave * 2 - (x < 2 ? 6 : 0);
            if (y > 46 && (x % 5) > 2) continue;  // a fringed edge
            // For every 4 columns out from the pole the cloth drops a pixel, so it hangs lower
            // away from the pole.
            img.set(img.w / 2 + 2 + x, g - 92 + y + (x / 4), grey5(level));
        }
    (void)cloth;
}

void drawCrystal(Image& img, uint16_t c) {
    int g = img.h - 10, cx = img.w / 2;
    // The main shard comes first, then its right face in another shade, a pale highlight and a
    // small side shard at the foot.
    img.fillPolygon({{cx - 10, g}, {cx - 13, g - 30}, {cx, g - 56}, {cx + 12, g - 32}, {cx + 10, g}}, c);
    img.fillPolygon({{cx, g - 56}, {cx + 12, g - 32}, {cx + 10, g}, {cx + 1, g + 3}}, scale(c, 3, 4));
    img.line(cx - 4, g - 40, cx - 6, g - 12, solidRgb(240, 250, 255));
    img.fillPolygon({{cx + 8, g}, {cx + 12, g - 18}, {cx + 20, g - 10}, {cx + 18, g + 2}}, scale(c, 5, 6));
}

void drawMist(Image& img, uint16_t c) {
    for (int i = 0; i < 14; ++i) {
        uint32_t r = hash3(41, i, 0);
        // Fourteen puffs sit at fixed hashed places; those with i % 3 == 0 take a second shade.
        img.fillEllipse(10 + int(r % 46), 14 + int((r >> 8) % 18), 8 + int((r >> 16) % 6), 5, i % 3 ? c : scale(c, 7, 8));
    }
}
}  // namespace

Image drawStaticArt(const StaticDef& d) {
    // A def with colour 0 is painted magenta instead.
    uint16_t c = d.colour ? d.colour : solidRgb(200, 0, 200);
    switch (d.kind) {
        case ArtKind::Marker: {
            Image img(4, 4, c);
            return img;
        }
        case ArtKind::WallWest:
        case ArtKind::WallNorth: {
            // The height is 44 for the ground diamond, 80 for the wall and 2 to spare;
            // drawWallWest measures from the bottom.
            Image img(44, 44 + 80 + 2);
            // Wood walls are picked by id, and only they skip the brick joints.
            drawWallWest(img, c, d.id == kWoodWallWest || d.id == kWoodWallNorth);
            // The north wall is the west wall image mirrored.
            return d.kind == ArtKind::WallNorth ? img.mirrored() : img;
        }
        case ArtKind::WallCorner: {
            Image img(44, 44 + 84);
            // top works out to 0, so the post fills 88 of the 128 rows from the top; its left 5
            // columns and a 3-row cap take other shades.
            int top = img.h - 44 - 84;
            img.fillRect(17, top, 10, 88, scale(c, 5, 6));
            img.fillRect(17, top, 5, 88, scale(c, 7, 6));
            img.fillRect(17, top, 10, 3, scale(c, 4, 3));
            return img;
        }
        case ArtKind::Floor: {
            Image img(44, 44);
            fillDiamond(img, 0, 0, [&](int u, int v) {
                // Variant 0 is planks, with a joint row every 11 rows of v and shading per 6 x 11
                // block; variant 2 is trodden earth; any other variant is an 11 x 11 tile grid.
                if (d.variant == 0) return (v % 11 == 0) ? scale(c, 2, 3) : scale(c, 24 + int(hash3(5, u / 6, v / 11) % 5), 26);
                if (d.variant == 2) return scale(c, 20 + int(hash3(7, u / 2, v / 2) % 9), 24);  // trodden earth
                return (u % 11 == 0 || v % 11 == 0) ? scale(c, 2, 3) : scale(c, 24 + int(hash3(6, u / 11, v / 11) % 5), 26);
            });
            return img;
        }
        case ArtKind::Roof: {
            // Shingles in rows along the map's x axis, joints staggered.
            Image img(44, 44 + 6);
            // The box is 6 pixels high; with h 50 its top diamond starts at row 0, exactly where
            // fillDiamond at 0, 0 repaints it with shingles.
            isoBox(img, 22, img.h - 1, 44, 6, c, scale(c, 2, 3), scale(c, 1, 2));
            fillDiamond(img, 0, 0, [&](int u, int v) {
                if (v % 7 == 0) return scale(c, 3, 5);
                // Shingle joints fall every 8 along u, shifted by 4 on each following 7-row
                // course.
                if ((u + (v / 7) * 4) % 8 == 0) return scale(c, 4, 5);
                return scale(c, 26 + int(hash3(8, u / 8, v / 7) % 5), 28);
            });
            return img;
        }
        case ArtKind::Stairs: {
            Image img(44, 44 + 40);
            isoBox(img, 22, img.h - 1, 44, 40, scale(c, 7, 6), scale(c, 5, 6), scale(c, 2, 3));
            // Three step edges 10 pixels apart cross the left face.
            for (int k = 1; k < 4; ++k) img.line(0, img.h - 23 - k * 10, 21, img.h - 2 - k * 10, scale(c, 1, 2));
            return img;
        }
        case ArtKind::Block: {
            Image img(44, 44 + 80);
            isoBox(img, 22, img.h - 1, 44, 80, scale(c, 7, 6), scale(c, 5, 6), scale(c, 2, 3));
            return img;
        }
        case ArtKind::Table: {
            Image img(44, 44 + 24);
            // Four 2-pixel legs, 22 tall; the 40-wide top is 4 high, with its bottom tip 21 rows
            // above the image bottom.
            for (int lx : {8, 20, 24, 36}) img.fillRect(lx, img.h - 34, 2, 22, scale(c, 2, 3));
            isoBox(img, 22, img.h - 21, 40, 4, scale(c, 6, 5), scale(c, 4, 5), scale(c, 3, 5));
            return img;
        }
        case ArtKind::LampPost: {
            Image img(20, 22 + 100);
            int g = img.h - 1;
            img.fillRect(8, g - 92, 4, 92, c);
            img.fillRect(5, g - 4, 10, 4, c);
            img.fillRect(4, g - 104, 12, 12, solidRgb(250, 230, 120));
            img.frameRect(4, g - 104, 12, 12, c);
            return img;
        }
        case ArtKind::TreeTrunk: {
            Image img(24, 22 + 60);
            drawTree(img, d);
            return img;
        }
        case ArtKind::TreeLeaves: {
            Image img(80, 22 + 136);
            drawTree(img, d);
            return img;
        }
        case ArtKind::Bush: {
            Image img(44, 48);
            static const int clumps[][3] = {{22, 30, 16}, {12, 32, 10}, {32, 32, 10}, {16, 22, 10}, {28, 21, 11}, {22, 16, 9}};
            for (int i = 0; i < 6; ++i)
                img.fillEllipse(clumps[i][0], clumps[i][1], clumps[i][2], clumps[i][2] * 4 / 5, i % 2 ? scale(c, 5, 4) : c);
            for (int i = 0; i < 40; ++i) {
                uint32_t h = hash3(21, i, 3);
                int x = 6 + int(h % 32), y = 10 + int((h >> 8) % 30);
                if (img.get(x, y)) img.set(x, y, scale(c, 2, 3));
            }
            return img;
        }
        case ArtKind::Flowers: {
            Image img(40, 30);
            for (int i = 0; i < 14; ++i) {
                uint32_t h = hash3(9, i, 1);
                int x = 4 + int(h % 32), y = 8 + int((h >> 8) % 16);
                img.line(x, y, x, y + 6, solidRgb(40, 120, 40));
                img.fillEllipse(x, y, 2, 2, i % 3 == 0 ? solidRgb(250, 240, 80) : i % 3 == 1 ? c : solidRgb(240, 240, 250));
            }
            return img;
        }
        case ArtKind::Fire: {
            Image img(36, 44);
            // The def's variant is the frame drawn.
            drawFire(img, d.variant);
            return img;
        }
        case ArtKind::Rock: {
            // A nonzero variant gives the 40-pixel rock, 34 high; otherwise the rock is 28 by 25.
            int s = d.variant ? 40 : 28;
            Image img(s, s * 3 / 4 + 4);
            int h = img.h;
            img.fillPolygon({{2, h - 4}, {s / 5, h / 3}, {s / 2, 2}, {s * 4 / 5, h / 4}, {s - 2, h - 6}, {s / 2, h - 1}}, c);
            img.fillPolygon({{s / 2, 2}, {s * 4 / 5, h / 4}, {s - 2, h - 6}, {s / 2, h - 1}}, scale(c, 3, 4));
            return img;
        }
        case ArtKind::Box:
        case ArtKind::Crate:
        case ArtKind::Chest: {
            Image img(30, 34);
            isoBox(img, 15, img.h - 1, 28, 12, scale(c, 6, 5), scale(c, 5, 6), scale(c, 2, 3));
            // Crates get three vertical slats on the left face, and chests a band across the front
            // edges.
            if (d.kind == ArtKind::Crate)
                for (int k = 0; k < 3; ++k) img.line(1 + k * 5, 22 + k * 2 - 6, 1 + k * 5, 30 + k * 2 - 6, scale(c, 1, 2));
            if (d.kind == ArtKind::Chest) img.line(1, 20, 14, 27, solidRgb(200, 180, 60)), img.line(15, 27, 28, 20, solidRgb(200, 180, 60));
            return img;
        }
        case ArtKind::Backpack:
        case ArtKind::Bag:
        case ArtKind::Pouch: {
            // Pouch 16, bag 22, backpack 26 pixels across.
            int s = d.kind == ArtKind::Pouch ? 16 : d.kind == ArtKind::Bag ? 22 : 26;
            Image img(s + 2, s + 4);
            img.fillEllipse(img.w / 2, img.h - s / 2 - 1, s / 2, s / 2, c);
            img.fillRect(img.w / 2 - s / 4, 2, s / 2, s / 3, scale(c, 3, 4));
            if (d.kind == ArtKind::Backpack) img.fillRect(img.w / 2 - s / 3, img.h - s * 2 / 3, s * 2 / 3, 4, scale(c, 2, 3));
            return img;
        }
        case ArtKind::Coins:
        case ArtKind::Apples: {
            // Variant 0 draws one piece, variant 1 three, and any other six.
            int n = d.variant == 0 ? 1 : d.variant == 1 ? 3 : 6;
            Image img(26, 18);
            for (int i = 0; i < n; ++i) {
                // Three pieces to a row, each row 4 pixels higher, with odd pieces 1 pixel higher:
                // piece 4 sits at x 13, y 7.
                int x = 7 + (i % 3) * 6, y = 11 - (i / 3) * 4 - (i % 2);
                if (d.kind == ArtKind::Coins) {
                    img.fillEllipse(x, y, 5, 3, scale(c, 3, 4));
                    img.fillEllipse(x, y - 1, 4, 2, c);
                } else {
                    img.fillEllipse(x, y, 4, 4, c);
                    img.set(x, y - 4, solidRgb(60, 120, 40));
                    img.set(x - 1, y - 2, solidRgb(250, 150, 150));
                }
            }
            return img;
        }
        case ArtKind::Candle: {
            Image img(8, 22);
            img.fillRect(2, 8, 4, 14, c);
            img.fillEllipse(4, 4, 2, 3, solidRgb(250, 200, 50));
            return img;
        }
        case ArtKind::Lantern: {
            Image img(16, 24);
            img.fillRect(3, 6, 10, 14, solidRgb(250, 220, 110));
            img.frameRect(2, 5, 12, 16, solidRgb(60, 60, 60));
            img.frameRect(5, 1, 6, 5, solidRgb(60, 60, 60));
            return img;
        }
        case ArtKind::Torch: {
            Image img(14, 30);
            img.line(6, 29, 8, 10, solidRgb(110, 70, 30));
            img.line(7, 29, 9, 10, solidRgb(110, 70, 30));
            img.fillPolygon({{4, 11}, {12, 11}, {8, 1}}, c);
            return img;
        }
        case ArtKind::Scroll: {
            Image img(22, 12);
            img.fillRect(3, 3, 16, 7, c);
            img.fillEllipse(3, 6, 2, 4, scale(c, 3, 4));
            img.fillEllipse(19, 6, 2, 4, scale(c, 3, 4));
            // The line's red rises by 20 with each variant: variant 2 gives 120.
            img.line(5, 5, 16, 5, solidRgb(80 + d.variant * 20, 40, 40));
            return img;
        }
        case ArtKind::Book:
        case ArtKind::Spellbook: {
            Image img(18, 22);
            img.fillRect(2, 2, 14, 18, c);
            img.fillRect(2, 2, 3, 18, scale(c, 2, 3));
            img.fillRect(15, 3, 2, 16, solidRgb(230, 225, 200));
            if (d.kind == ArtKind::Spellbook) img.fillEllipse(10, 10, 3, 3, solidRgb(230, 200, 60));
            return img;
        }
        case ArtKind::Map: {
            Image img(24, 18);
            img.fillRect(1, 1, 22, 16, c);
            img.line(4, 12, 10, 6, solidRgb(90, 60, 40));
            img.line(10, 6, 18, 10, solidRgb(90, 60, 40));
            img.fillEllipse(18, 10, 1, 1, solidRgb(200, 30, 30));
            return img;
        }
        case ArtKind::Sword:
        case ArtKind::Halberd:
        case ArtKind::Garment: {
            // For garments, the variant itself is cast to the Garment to draw.
            Garment g = d.kind == ArtKind::Sword ? Garment::Sword
                        : d.kind == ArtKind::Halberd ? Garment::Halberd : Garment(d.variant);
            // The halberd icon needs a taller 30 by 42 image; every other icon gets 28 by 32.
            Image img(g == Garment::Halberd ? 30 : 28, g == Garment::Halberd ? 42 : 32);
            drawGarmentIcon(img, g, c);
            return img;
        }
        case ArtKind::Corpse: {
            Image img(44, 24);
            img.fillEllipse(22, 14, 16, 6, c);
            img.fillEllipse(7, 12, 5, 5, scale(c, 5, 4));
            return img;
        }
        case ArtKind::Cursor: {
            Image img(kCursorSide, kCursorSide);
            drawCursor(img, d.variant);
            return img;
        }
        case ArtKind::Effect: return drawEffectArt(d.variant);
        case ArtKind::Crown: {
            // The variant packs the crown style above the strip index: variant 33 is style 2,
            // strip 1, cut from x 44 to 87 of the whole willow crown.
            int style = d.variant / 16, strip = d.variant % 16;
            int strips = style == 1 ? kCrownSmallStrips : style == 2 ? kCrownWillowStrips : kCrownBroadStrips;
            // The whole crown is painted each time, and only one 44-pixel strip is kept.
            Image crown = drawCrown(style, strips, c);
            return crown.crop(strip * 44, 0, 44, crown.h);
        }
        case ArtKind::Banner: {
            Image img(44, 120);
            drawBanner(img, c);
            return img;
        }
        case ArtKind::Crystal: {
            Image img(44, 76);
            drawCrystal(img, c);
            return img;
        }
        case ArtKind::Mist: {
            Image img(66, 44);
            drawMist(img, c);
            return img;
        }
    }
    // Reached only for a kind with no case above.
    return Image(4, 4, c);
}

}  // namespace ks::wb
