// Gump art of the message windows and pickers: framed parchment backgrounds
// with sunk wells where the client writes its texts, check and cross buttons,
// the progress window's trough, the prompt bar with its close box, the amount
// window with its marks and slider groove, the bar pieces of the question
// menu, the round OK gem and a hanging sign board.

#include <cmath>
#include <string>

#include "worldbuilder/gump_art.h"
#include "worldbuilder/util.h"

namespace ks::wb {

namespace {

const uint16_t kWood = solidRgb(92, 58, 30);
const uint16_t kWoodDark = solidRgb(52, 32, 16);
const uint16_t kGold = solidRgb(212, 172, 70);
const uint16_t kParchment = solidRgb(232, 216, 174);
const uint16_t kWell = solidRgb(222, 204, 160);

// Parchment with a little grain, deterministic.
uint16_t grain(uint16_t base, int x, int y) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    return scale(base, 29 + int(h % 3), 30);
}

bool outsideRoundedCorner(int x, int y, int w, int h, int r) {
    int cx = x < r ? r : x >= w - r ? w - r - 1 : x;
    int cy = y < r ? r : y >= h - r ? h - r - 1 : y;
    int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy > r * r;
}

// A framed parchment panel: rounded corners, a wooden rim, a gold inner line
// and studs in the corners.
Image framedPanel(int w, int h) {
    Image img(w, h);
    constexpr int kRadius = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (outsideRoundedCorner(x, y, w, h, kRadius)) continue;
            int edge = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
            uint16_t c = edge < 1 ? kWoodDark : edge < 4 ? (edge == 2 ? scale(kWood, 5, 4) : kWood)
                       : edge == 4                    ? kWoodDark
                       : edge == 6                    ? kGold
                                                      : grain(kParchment, x, y);
            img.set(x, y, c);
        }
    for (int cx : {9, w - 10})
        for (int cy : {9, h - 10}) {
            img.fillEllipse(cx, cy, 3, 3, kWoodDark);
            img.fillEllipse(cx, cy, 2, 2, kGold);
            img.set(cx - 1, cy - 1, solidRgb(250, 230, 150));
        }
    return img;
}

// A shallow sunk well for text, left..right-1 by top..bottom-1.
void well(Image& img, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) img.set(x, y, grain(kWell, x, y));
    uint16_t dark = scale(kWell, 3, 4), light = scale(kWell, 9, 8);
    img.fillRect(left, top, right - left, 1, dark);
    img.fillRect(left, top, 1, bottom - top, dark);
    img.fillRect(left, bottom - 1, right - left, 1, light);
    img.fillRect(right - 1, top, 1, bottom - top, light);
}

// A small ornament: a gold diamond between two short rules.
void ornament(Image& img, int cx, int y) {
    img.fillPolygon({{cx, y - 4}, {cx + 5, y}, {cx, y + 4}, {cx - 5, y}}, kGold);
    img.fillPolygon({{cx, y - 2}, {cx + 2, y}, {cx, y + 2}, {cx - 2, y}}, kWoodDark);
    img.fillRect(cx - 30, y, 22, 1, kWood);
    img.fillRect(cx + 9, y, 22, 1, kWood);
}

// A bevelled button with a check (yes, OK) or a cross (no, cancel); state 0
// normal, 1 pressed, 2 hovered.
Image symbolButton(int w, int h, bool check, int state) {
    Image img(w, h);
    uint16_t face = check ? solidRgb(78, 120, 60) : solidRgb(140, 60, 44);
    if (state == 1) face = scale(face, 4, 5);
    if (state == 2) face = scale(face, 6, 5);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!outsideRoundedCorner(x, y, w, h, 4)) img.set(x, y, kWoodDark);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            if (outsideRoundedCorner(x - 1, y - 1, w - 2, h - 2, 3)) continue;
            bool top = y < 3, bottom = y >= h - 3;
            uint16_t c = state == 1 ? (top ? scale(face, 1, 2) : bottom ? scale(face, 3, 2) : face)
                                    : (top ? scale(face, 3, 2) : bottom ? scale(face, 1, 2) : face);
            img.set(x, y, c);
        }
    int d = state == 1 ? 1 : 0;
    int cx = w / 2 + d, cy = h / 2 + d;
    uint16_t ink = solidRgb(250, 240, 210);
    for (int t = -1; t <= 1; ++t) {
        if (check) {
            img.line(cx - 6, cy + t, cx - 2, cy + 4 + t, ink);
            img.line(cx - 2, cy + 4 + t, cx + 6, cy - 5 + t, ink);
        } else {
            img.line(cx - 5 + t, cy - 5, cx + 5 + t, cy + 5, ink);
            img.line(cx + 5 + t, cy - 5, cx - 5 + t, cy + 5, ink);
        }
    }
    return img;
}

// The round OK gem: a polished green stone in a gold setting.
Image gem(int size, bool pressed) {
    Image img(size, size);
    double r = size / 2.0 - 0.5, c = size / 2.0 - 0.5;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double dx = x - c, dy = y - c, d = std::sqrt(dx * dx + dy * dy);
            if (d > r) continue;
            if (d > r - 3) {
                img.set(x, y, d > r - 1 ? kWoodDark : scale(kGold, dy < 0 ? 6 : 4, 5));
                continue;
            }
            int light = int(24 - (dx + dy) * 1.4 - d * 0.6);
            if (pressed) light -= 6;
            light = std::clamp(light, 4, 31);
            img.set(x, y, solid(uint16_t((light / 4) << 10 | light << 5 | (light / 3))));
        }
    int o = pressed ? 1 : 0;
    img.fillEllipse(int(c) - 4 + o, int(c) - 4 + o, 2, 2, solidRgb(220, 255, 220));
    return img;
}

// Piece i (0 left, 1 middle, 2 right) of the question menu's 20-pixel bars.
Image barPiece(int i) {
    int w = i == 1 ? 8 : 6, h = 20;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool rim = y < 2 || y >= h - 2 || (i == 0 && x < 2) || (i == 2 && x >= w - 2);
            bool gold = !rim && (y == 2 || y == h - 3 || (i == 0 && x == 2) || (i == 2 && x == w - 3));
            img.set(x, y, rim ? kWood : gold ? kGold : grain(kWell, x + i * 8, y));
        }
    if (i == 0) img.set(0, 0, 0), img.set(0, h - 1, 0);
    if (i == 2) img.set(w - 1, 0, 0), img.set(w - 1, h - 1, 0);
    return img;
}

// Piece i (0 left, 1 middle, 2 right) of a slider's groove: a dark slot
// across the middle of 16 rows, for thumbs 16 high.
Image groovePiece(int i) {
    int w = i == 1 ? 8 : 4, h = 16;
    Image img(w, h);
    for (int y = 5; y < 11; ++y)
        for (int x = 0; x < w; ++x) {
            bool end = (i == 0 && x == 0) || (i == 2 && x == w - 1);
            if (end && (y == 5 || y == 10)) continue;
            uint16_t c = y == 5 ? kWoodDark : y == 10 ? scale(kWell, 9, 8) : scale(kWoodDark, 3 + (y - 6), 4);
            if (end) c = kWoodDark;
            img.set(x, y, c);
        }
    return img;
}

// The text entry prompt's bar: a field well across the top and a small
// close box under its right end.
Image promptBar() {
    constexpr int w = 160, h = 36;
    Image img = framedPanel(w, h - 2);
    Image full(w, h);
    full.blit(img, 0, 0);
    well(full, 19, 3, 141, 21);
    // The close box (the client's close area is (122, 18)-(136, 33)).
    full.fillRect(122, 20, 15, 14, kWoodDark);
    full.bevel(123, 21, 13, 12, solidRgb(140, 60, 44), false, 1);
    uint16_t ink = solidRgb(250, 240, 210);
    full.line(126, 24, 132, 30, ink);
    full.line(132, 24, 126, 30, ink);
    return full;
}

// A 12 x 12 mark at (x, y): a bevelled square with a check (green) or a
// cross (red), for the small areas a window takes clicks in.
void smallMark(Image& img, int x, int y, bool check) {
    img.fillRect(x, y, 12, 12, kWoodDark);
    img.bevel(x + 1, y + 1, 10, 10, check ? solidRgb(78, 120, 60) : solidRgb(140, 60, 44), false, 1);
    uint16_t ink = solidRgb(250, 240, 210);
    if (check) {
        img.line(x + 3, y + 6, x + 5, y + 8, ink);
        img.line(x + 5, y + 8, x + 9, y + 3, ink);
        img.line(x + 3, y + 5, x + 5, y + 7, ink);
        img.line(x + 5, y + 7, x + 9, y + 2, ink);
    } else {
        img.line(x + 3, y + 3, x + 8, y + 8, ink);
        img.line(x + 8, y + 3, x + 3, y + 8, ink);
    }
}

// The amount window (gump 35). The client lays it out in fixed places: the
// item in a 50 x 50 box at (15, 17), the amount written at (15, 68), the
// close area (68, 17)-(79, 28), the accept area (68, 70)-(79, 81), and a
// 10 x 14 thumb sliding at y 88 from x 15 to the track's end at 80.
Image amountWindow() {
    Image img = framedPanel(112, 112);
    well(img, 14, 16, 66, 68);  // the item
    well(img, 13, 69, 66, 84);  // the amount
    smallMark(img, 68, 17, false);
    smallMark(img, 68, 70, true);
    // The slider's groove under the thumb's middle, with end stops.
    img.fillRect(15, 93, 65, 1, kWoodDark);
    for (int y = 94; y < 98; ++y) img.fillRect(15, y, 65, 1, scale(kWoodDark, 3 + (y - 94), 4));
    img.fillRect(15, 98, 65, 1, scale(kWell, 9, 8));
    for (int x : {14, 80}) img.fillRect(x, 90, 1, 11, kWoodDark);
    return img;
}

// A weathered board hanging from two chains; its face is the text area.
Image signBoard() {
    constexpr int w = 200, h = 200;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int plank = y / 40;
            uint32_t hs = uint32_t(x / 6) * 2654435761u ^ uint32_t(plank) * 40503u ^ uint32_t(y) * 7u;
            int tone = 27 + int(hs % 4) - (y % 40 == 0 ? 6 : 0);
            img.set(x, y, scale(solidRgb(226, 196, 146), tone, 30));
        }
    for (int y = 0; y < h; ++y) img.set(0, y, kWood), img.set(w - 1, y, kWoodDark);
    for (int x = 0; x < w; ++x) img.set(x, 0, kWood), img.set(x, h - 1, kWoodDark);
    for (int cx : {24, w - 25})
        for (int cy : {20, h - 20}) {
            img.fillEllipse(cx, cy, 2, 2, kWoodDark);
            img.set(cx - 1, cy - 1, solidRgb(150, 150, 150));
        }
    return img;
}

}  // namespace

void addMessageArt(CGumpPainter& p, const GumpAdder& add) {
    // Small message and yes/no background: text well (33, 30)-(148, 63),
    // buttons at (37, 75), (65, 75) and (100, 75).
    {
        Image img = framedPanel(180, 108);
        well(img, 28, 25, 154, 69);
        add(2070, img);
    }
    for (int s = 0; s < 3; ++s) {
        add(2071 + s, symbolButton(44, 24, false, s));
        add(2074 + s, symbolButton(44, 24, true, s));
    }

    // Large message background, placed at (121, 102): text well (62, 46)-(330,
    // 170), the button at (161, 190).
    {
        Image img = framedPanel(400, 226);
        ornament(img, 200, 24);
        well(img, 56, 40, 337, 177);
        add(1140, img);
    }
    for (int s = 0; s < 3; ++s) {
        add(1144 + s, p.button(78, 26, "Cancel", s));
        add(1147 + s, p.button(78, 26, "OK", s));
    }

    // Progress: the text band (36, 35)-(142, 56) over the bar's trough at (34, 59).
    {
        Image img = framedPanel(178, 84);
        well(img, 31, 30, 147, 58);
        img.fillRect(32, 57, 114, 15, kWoodDark);
        img.fillRect(33, 58, 112, 13, scale(kWoodDark, 1, 2));
        add(2060, img);
    }

    add(21, promptBar());
    add(35, amountWindow());
    for (int i = 0; i < 3; ++i) add(5210 + i, barPiece(i));
    for (int i = 0; i < 3; ++i) add(5216 + i, groovePiece(i));
    add(5050, gem(26, false));
    add(5051, gem(26, true));
    add(kSignBoardArt, signBoard());
}

}  // namespace ks::wb
