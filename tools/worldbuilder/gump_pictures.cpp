/*
 * Paints placeholder gump art into Image objects: parchment panels, bevelled buttons and fields,
 * frame and bar pieces, status and paperdoll sheets, figures, icons and a painted title screen.
 * CGumpPainter::open loads the four text rasters that every text-drawing method here uses, so it
 * comes before any picture with words. Most methods build a fresh Image and layer parchment,
 * bevels, frames and polygons from file-local helpers, then text on top. panel is the shared base
 * for portrait, the status pictures, paperdoll, choiceList and overlayPanel. The paperdoll body
 * and garments share one 170 x 240 frame, mostly in grey tones.
 */
#include "worldbuilder/gump_pictures.h"

#include <algorithm>
#include <cmath>

#include "worldbuilder/paint.h"
#include "worldbuilder/util.h"

namespace ks::wb {

namespace {
const uint16_t kParchment = solidRgb(228, 212, 168);
const uint16_t kBorder = solidRgb(96, 64, 36);
const uint16_t kInk = solidRgb(56, 36, 20);
const uint16_t kButtonFace = solidRgb(150, 120, 80);
const uint16_t kSkin = grey5(24);

void parchment(Image& img, int x, int y, int w, int h) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            // The hash takes xx / 2 and yy / 2, so each 2 x 2 block of non-negative pixels gets
            // one value and the grain is two pixels coarse.
            uint32_t hs = hash3(11, xx / 2, yy / 2);
            // hs % 4 is 0..3, so the scale numerator runs 28..31 over 30, a light speckle around
            // the base parchment colour.
            img.set(xx, yy, scale(kParchment, 28 + int(hs % 4), 30));
        }
}
}  // namespace

bool CGumpPainter::open(std::string& error) {
    // The && chain stops at the first font that fails to open; later fonts stay unopened and error
    // comes from that failing call.
    return title_.open("DejaVuSerif-Bold.ttf", 15, error) &&
           text_.open("DejaVuSans-Bold.ttf", 11, error) &&
           small_.open("DejaVuSans.ttf", 10, error) &&
           big_.open("DejaVuSerif-Bold.ttf", 40, error);
}

Image CGumpPainter::panel(int w, int h, const std::string& title) {
    Image img(w, h);
    parchment(img, 0, 0, w, h);
    // Three outlines at insets 0, 1 and 3 leave the parchment showing at inset 2 between them.
    img.frameRect(0, 0, w, h, kBorder);
    img.frameRect(1, 1, w - 2, h - 2, scale(kBorder, 3, 2));
    img.frameRect(3, 3, w - 6, h - 6, scale(kBorder, 4, 3));
    if (!title.empty()) {
        int th = title_.ascender() + title_.descender();
        // The title is drawn only when the panel is tall enough for one text line plus its 5-pixel
        // top offset and a pixel below.
        if (h >= th + 6) title_.drawCentred(img, 0, 5, w, th, title, kInk);
    }
    return img;
}

Image CGumpPainter::button(int w, int h, const std::string& label, int state) {
    Image img(w, h);
    // Pressed darkens the face to 4/5 and hovered lightens it to 6/5; any other state keeps the
    // plain face.
    uint16_t face = state == 1 ? scale(kButtonFace, 4, 5) : state == 2 ? scale(kButtonFace, 6, 5) : kButtonFace;
    img.bevel(0, 0, w, h, face, state == 1);
    img.frameRect(0, 0, w, h, solidRgb(40, 25, 10));
    // Pressed labels shift one pixel right and down along with the sunk bevel.
    int d = state == 1 ? 1 : 0;
    text_.drawCentred(img, d, d, w, h, label, solidRgb(250, 240, 210), solidRgb(40, 25, 10));
    return img;
}

Image CGumpPainter::field(int w, int h, int state) {
    Image img(w, h);
    uint16_t face = state == 2 ? solidRgb(180, 175, 165) : state == 1 ? solidRgb(255, 250, 220) : solidRgb(245, 240, 225);
    // The bevel is drawn sunk (true) in every state, unlike button.
    img.bevel(0, 0, w, h, face, true, 1);
    if (state == 1) img.frameRect(0, 0, w, h, solidRgb(200, 150, 40));
    return img;
}

Image CGumpPainter::titleScreen() {
    using namespace paint;
    // A dusk landscape painted in floating point, then dithered down to 5-5-5
    // so the long sky gradient shows no bands.
    constexpr int W = 640, H = 480, kHorizon = 318;
    Canvas c(W, H);
    const Rgb zenith = rgb8(14, 20, 62), dusk = rgb8(120, 74, 116), glow = rgb8(240, 150, 90);
    const float moonX = 486, moonY = 128, moonR = 22;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // t is 0 at the top and reaches 1 at the horizon row 318, so the gradients below end
            // at the skyline.
            float t = float(y) / kHorizon;
            Rgb sky = mix(zenith, dusk, smoothstep(0.f, 0.85f, t));
            sky = mix(sky, glow, smoothstep(0.62f, 1.f, t) * 0.7f);
            float d = std::hypot(x - moonX, y - moonY);
            // Multiplying by (d > moonR) zeroes the halo inside the disc; at 40 pixels past the
            // rim the added glow is 0.5 * e^-1, about 0.18 of the halo colour.
            sky = sky + rgb8(60, 60, 50) * (0.5f * std::exp(-(d - moonR) / 40.f) * (d > moonR));
            // Inside the disc the face darkens toward the rim by up to 40 percent of the way to
            // the second colour.
            if (d <= moonR) sky = mix(rgb8(250, 244, 220), rgb8(214, 206, 186), smoothstep(0, moonR, d) * 0.4f);
            else if (t < 0.7f && hash01(uint32_t(y * W + x) * 2654435761u) > 0.9975f)
                sky = mix(sky, rgb8(235, 235, 255), 0.9f - t);
            c.put(x, y, sky);
        }
    // Far mountains in haze, then near hills, then the dark meadow.
    auto ridge = [&](uint32_t seed, float base, float height, float scale, Rgb top, Rgb low) {
        for (int x = 0; x < W; ++x) {
            // Each column's crest sits height * ridged(...) above base; the lambda then fills from
            // the crest, clamped to row 0, to the bottom, so later calls overwrite earlier layers.
            int crest = int(base - height * ridged(x / scale, seed));
            for (int y = std::max(crest, 0); y < H; ++y) c.put(x, y, mix(top, low, smoothstep(float(crest), H, y)));
        }
    };
    // The far ridge is drawn first so the keep and the near hills cover it.
    ridge(7, 300, 90, 140, rgb8(72, 62, 104), rgb8(40, 40, 70));
    // A keep behind the near hills, lights in its windows.
    const Rgb stone = rgb8(24, 22, 40), lamp = rgb8(255, 200, 110);
    auto block = [&](int x0, int y0, int x1, int y1, Rgb col) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) c.put(x, y, col);
    };
    // The keep: a central wall from x 150 to 213 and two taller towers, all ending at y 340.
    block(150, 236, 214, 340, stone);
    block(140, 206, 162, 340, stone);
    block(202, 214, 222, 340, stone);
    // Four 3-pixel merlons, 6 apart, on top of the left tower; the next loop does the right tower.
    for (int k = 0; k < 4; ++k) block(140 + k * 6, 200, 143 + k * 6, 206, stone);
    for (int k = 0; k < 4; ++k) block(202 + k * 6, 208, 205 + k * 6, 214, stone);
    // Six 5-pixel merlons at a 10-pixel pitch along the top of the central wall.
    for (int k = 0; k < 6; ++k) block(152 + k * 10, 230, 157 + k * 10, 236, stone);
    block(148, 220, 152, 227, lamp);
    block(178, 250, 182, 258, lamp);
    block(209, 232, 213, 238, lamp);
    // Drawn after the keep so the near hills hide its base wherever their crest lies above y 340.
    ridge(19, 340, 55, 90, rgb8(34, 52, 56), rgb8(18, 30, 28));
    for (int x = 0; x < W; ++x) {
        // The meadow's top edge dips up to 22 pixels above y 392 following a slow noise.
        int top = int(392 - 22 * fbm(x / 160.f, 23));
        for (int y = top; y < H; ++y) {
            float n = fbm(x / 9.f + y * 0.37f, 31, 3);
            // n gives per-pixel texture: brightness runs from 0.85 upward by 0.3 * n over the
            // top-to-bottom gradient.
            c.put(x, y, mix(rgb8(26, 44, 24), rgb8(8, 16, 10), smoothstep(float(top), H, y)) * (0.85f + 0.3f * n));
        }
    }
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    Image img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float* p = c.at(x, y);
            // The 4 x 4 Bayer entry 0..15 becomes an offset in (0, 1), so truncation rounds up on
            // a fixed pattern instead of always down.
            float bias = (kBayer[y & 3][x & 3] + 0.5f) / 16.f;
            // Example: v = 0.5 gives 15.5 + bias, which truncates to 16 when bias exceeds 0.5 and
            // to 15 otherwise, so a mid value alternates in the pattern.
            auto q = [&](float v) { return std::clamp(int(v * 31 + bias), 0, 31); };
            // Red goes in bits 10..14, green 5..9 and blue 0..4.
            img.set(x, y, solid(uint16_t(q(p[0]) << 10 | q(p[1]) << 5 | q(p[2]))));
        }
    // The title text is drawn after dithering, straight onto the 5-5-5 image.
    big_.drawCentred(img, 0, 36, 640, 60, "Elvara Online", solidRgb(244, 214, 126), solidRgb(40, 20, 10));
    return img;
}

Image CGumpPainter::overlayPanel(int w, int h, int px, int py, int pw, int ph, const std::string& title) {
    Image img(w, h);
    // Only the panel is blitted; everything outside (px, py, pw, ph) keeps the fresh Image's
    // contents.
    img.blit(panel(pw, ph, title), px, py);
    return img;
}

void CGumpPainter::label(Image& img, int x, int y, const std::string& text) {
    text_.draw(img, x, y, text, kInk);
}

Image CGumpPainter::checkBox(bool checked, bool hovered) {
    Image img(16, 16);
    img.bevel(0, 0, 16, 16, hovered ? solidRgb(255, 250, 220) : solidRgb(240, 235, 215), true, 1);
    img.frameRect(0, 0, 16, 16, kBorder);
    if (checked) {
        // Each stroke of the X is two parallel one-pixel lines, giving a 2-pixel-wide cross.
        img.line(3, 3, 12, 12, kInk);
        img.line(4, 3, 12, 11, kInk);
        img.line(12, 3, 3, 12, kInk);
        img.line(12, 4, 4, 12, kInk);
    }
    return img;
}

Image CGumpPainter::rowBox(int w, int h, int state) {
    Image img(w, h);
    uint16_t face = state == 1 ? solidRgb(250, 230, 150) : state == 2 ? solidRgb(240, 240, 250) : solidRgb(235, 225, 195);
    img.bevel(0, 0, w, h, face, true, 1);
    return img;
}

Image CGumpPainter::thumb(int w, int h, bool pressed) {
    Image img(w, h);
    img.bevel(0, 0, w, h, pressed ? solidRgb(170, 140, 60) : solidRgb(200, 170, 80), pressed, 2);
    img.frameRect(0, 0, w, h, solidRgb(60, 40, 10));
    return img;
}

Image CGumpPainter::portrait(int w, int h, const std::string& caption) {
    Image img = panel(w, h, "");
    // The head is a circle of radius w / 5 centred a third of the way down.
    img.fillEllipse(w / 2, h / 3, w / 5, w / 5, kSkin);
    // The body starts at the head's bottom and is as wide as the head; for w = 100 it spans x
    // 30..69.
    img.fillRect(w / 2 - w / 5, h / 3 + w / 5, 2 * w / 5, h / 3, solidRgb(120, 80, 60));
    small_.drawCentred(img, 0, h - 16, w, 14, caption, kInk);
    return img;
}

Image CGumpPainter::plinth(int w, int h, bool female) {
    Image img(w, h);
    img.fillEllipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, female ? solidRgb(120, 90, 110) : solidRgb(90, 90, 120));
    // The lighter top is 5 pixels smaller and lifted 2 pixels, leaving the darker rim showing
    // mostly below.
    img.fillEllipse(w / 2, h / 2 - 2, w / 2 - 6, h / 2 - 5, solidRgb(150, 140, 120));
    return img;
}

Image CGumpPainter::lockIcon() {
    Image img(16, 16);
    // The body (x 3..12, y 7..14) is filled before the shackle outline, so the shackle's lower
    // rows are drawn over it.
    img.fillRect(3, 7, 10, 8, solidRgb(200, 170, 60));
    img.frameRect(5, 2, 6, 7, solidRgb(90, 80, 60));
    // Two ink pixels make the keyhole.
    img.set(8, 10, kInk);
    img.set(8, 11, kInk);
    return img;
}

Image CGumpPainter::framePiece(int w, int h, int i, uint16_t face) {
    Image img(w, h);
    // The centre piece has no border, only the face.
    if (i == 4) {
        img.fillRect(0, 0, w, h, face);
        return img;
    }
    img.fillRect(0, 0, w, h, face);
    // Pieces run row by row: i = 0 gets a top and left border, i = 5 only a right border, i = 8
    // bottom and right.
    int col = i % 3, row = i / 3;
    uint16_t b = kBorder;
    if (row == 0) img.fillRect(0, 0, w, 3, b);
    if (row == 2) img.fillRect(0, h - 3, w, 3, b);
    if (col == 0) img.fillRect(0, 0, 3, h, b);
    if (col == 2) img.fillRect(w - 3, 0, 3, h, b);
    return img;
}

Image CGumpPainter::barPiece(int w, int h, int i) {
    Image img(w, h, solidRgb(200, 185, 150));
    img.fillRect(0, 0, w, 2, kBorder);
    img.fillRect(0, h - 2, w, 2, kBorder);
    // Only the end pieces get a 2-pixel end cap; the middle piece keeps just top and bottom edges
    // so it tiles.
    if (i == 0) img.fillRect(0, 0, 2, h, kBorder);
    if (i == 2) img.fillRect(w - 2, 0, 2, h, kBorder);
    return img;
}

Image CGumpPainter::arrow(int w, int h, bool up) {
    Image img(w, h);
    if (up) img.fillPolygon({{w / 2, 0}, {w, h}, {0, h}}, kBorder);
    else img.fillPolygon({{0, 0}, {w, 0}, {w / 2, h}}, kBorder);
    return img;
}

Image CGumpPainter::arrowButton(int w, int h, bool first, bool horizontal) {
    Image img(w, h);
    img.bevel(0, 0, w, h, kButtonFace, false, 1);
    uint16_t c = solidRgb(250, 240, 210);
    if (horizontal) {
        // The triangle is inset 3 pixels at the tip and 4 at the base from the button's edges.
        if (first) img.fillPolygon({{3, h / 2}, {w - 4, 3}, {w - 4, h - 3}}, c);
        else img.fillPolygon({{w - 3, h / 2}, {4, 3}, {4, h - 3}}, c);
    } else {
        if (first) img.fillPolygon({{w / 2, 3}, {w - 3, h - 4}, {3, h - 4}}, c);
        else img.fillPolygon({{3, 4}, {w - 3, 4}, {w / 2, h - 3}}, c);
    }
    return img;
}

Image CGumpPainter::statusSheet() {
    Image img = panel(270, 145, "Status");
    // Each entry is {x, y, text}; x and y are parsed with atoi when drawn.
    const char* labels[][3] = {{"12", "62", "Str"}, {"12", "74", "Dex"}, {"12", "86", "Int"},
                               {"12", "98", "Sex"}, {"12", "109", "AR"}, {"130", "62", "Hits"},
                               {"130", "74", "Stam"}, {"130", "86", "Mana"}, {"130", "98", "Gold"},
                               {"130", "109", "Weight"}, {"12", "43", "Name"}};
    for (auto& l : labels) small_.draw(img, std::atoi(l[0]), std::atoi(l[1]), l[2], kInk);
    // A small bevelled button in the lower right corner with a "_" label.
    img.bevel(240, 112, 24, 25, kButtonFace, false, 1);
    small_.drawCentred(img, 240, 112, 24, 25, "_", solidRgb(250, 240, 210));
    return img;
}

Image CGumpPainter::statusBar(const std::string& text, bool war) {
    Image img = panel(170, 54, "");
    // The war-mode outline sits 4 pixels in, over the panel's inner frame.
    if (war) img.frameRect(4, 4, 162, 46, solidRgb(200, 40, 30));
    for (int i = 0; i < 3; ++i) {
        static const char* names[3] = {"H", "S", "M"};
        // Letters are stacked 13 pixels apart from y 10.
        small_.draw(img, 14, 10 + i * 13, names[i], kInk);
    }
    if (!text.empty()) small_.draw(img, 146, 4, text, solidRgb(200, 40, 30));
    return img;
}

Image CGumpPainter::paperdoll(bool own) {
    Image img = panel(262, 324, "");
    // The inset area is 170 x 240, the same size as the figure pictures, with a one-pixel frame
    // around it.
    img.fillRect(8, 19, 170, 240, scale(kParchment, 9, 10));
    img.frameRect(7, 18, 172, 242, scale(kBorder, 4, 3));
    if (!own) small_.draw(img, 190, 300, "", kInk);
    return img;
}

Image CGumpPainter::icon(int w, int h, const std::string& text) {
    Image img(w, h);
    img.bevel(0, 0, w, h, solidRgb(190, 160, 110), false, 1);
    small_.drawCentred(img, 0, 0, w, h, text, kInk);
    return img;
}

namespace {
// The front-view figure shared by the body and every paperdoll picture:
// 170 x 240, centre x 85.
constexpr int kFigW = 170, kFigH = 240, kCx = 85;

void drawBody(Image& img, bool female) {
    // Skin and shade are greys, like most garment colours.
    uint16_t skin = kSkin, shade = grey5(20);
    // The head is centred at y 30, the neck rectangle below it joins it to the torso from y 54.
    img.fillEllipse(kCx, 30, 15, 18, skin);
    img.fillRect(kCx - 5, 46, 11, 8, shade);
    if (female) {
        // The female torso narrows at the waist (y 120) and widens to the hips at y 128; the male
        // torso is a plain trapezoid down to y 125.
        img.fillPolygon({{kCx - 22, 54}, {kCx + 22, 54}, {kCx + 18, 120}, {kCx + 24, 128}, {kCx - 24, 128}, {kCx - 18, 120}}, skin);
    } else {
        img.fillPolygon({{kCx - 26, 54}, {kCx + 26, 54}, {kCx + 20, 125}, {kCx - 20, 125}}, skin);
    }
    // Arms.
    img.fillPolygon({{kCx - 26, 56}, {kCx - 18, 58}, {kCx - 30, 140}, {kCx - 38, 138}}, skin);
    img.fillPolygon({{kCx + 26, 56}, {kCx + 18, 58}, {kCx + 30, 140}, {kCx + 38, 138}}, skin);
    // Hands are shaded ellipses at the ends of the arms.
    img.fillEllipse(kCx - 34, 145, 5, 7, shade);
    img.fillEllipse(kCx + 34, 145, 5, 7, shade);
    // Legs.
    img.fillPolygon({{kCx - 20, 122}, {kCx - 1, 122}, {kCx - 5, 222}, {kCx - 17, 222}}, skin);
    img.fillPolygon({{kCx + 1, 122}, {kCx + 20, 122}, {kCx + 17, 222}, {kCx + 5, 222}}, skin);
    // Feet are shaded blocks under the legs, ending at y 227.
    img.fillRect(kCx - 19, 220, 14, 8, shade);
    img.fillRect(kCx + 5, 220, 14, 8, shade);
    // Eyes and mouth (not grey, so skin hues leave them as they are).
    img.set(kCx - 6, 28, solidRgb(30, 30, 90));
    img.set(kCx + 6, 28, solidRgb(30, 30, 90));
    img.line(kCx - 4, 38, kCx + 4, 38, solidRgb(150, 60, 60));
}

void drawGarment(Image& img, Garment g, bool female) {
    // c is the main garment grey and d the darker grey for trims, shoes and cloaks.
    uint16_t c = grey5(22), d = grey5(15);
    switch (g) {
        case Garment::Shirt:
            img.fillPolygon({{kCx - 28, 52}, {kCx + 28, 52}, {kCx + 22, 124}, {kCx - 22, 124}}, c);
            img.fillPolygon({{kCx - 28, 52}, {kCx - 18, 56}, {kCx - 27, 104}, {kCx - 36, 101}}, c);
            img.fillPolygon({{kCx + 28, 52}, {kCx + 18, 56}, {kCx + 27, 104}, {kCx + 36, 101}}, c);
            img.line(kCx, 54, kCx, 70, d);
            break;
        case Garment::Pants:
            // The seven-point outline cuts a notch up to y 134 between the legs.
            img.fillPolygon({{kCx - 22, 118}, {kCx + 22, 118}, {kCx + 19, 218}, {kCx + 3, 218}, {kCx, 134}, {kCx - 3, 218}, {kCx - 19, 218}}, c);
            img.fillRect(kCx - 22, 118, 44, 4, d);
            break;
        case Garment::Skirt:
            img.fillPolygon({{kCx - 22, 116}, {kCx + 22, 116}, {kCx + 36, 196}, {kCx - 36, 196}}, c);
            break;
        case Garment::Shoes:
            img.fillRect(kCx - 21, 216, 17, 13, d);
            img.fillRect(kCx + 4, 216, 17, 13, d);
            break;
        case Garment::Cloak:
            img.fillPolygon({{kCx - 30, 50}, {kCx + 30, 50}, {kCx + 46, 226}, {kCx - 46, 226}}, d);
            break;
        case Garment::Robe:
            img.fillPolygon({{kCx - 28, 50}, {kCx + 28, 50}, {kCx + 40, 224}, {kCx - 40, 224}}, c);
            img.fillPolygon({{kCx - 28, 52}, {kCx - 18, 56}, {kCx - 30, 136}, {kCx - 40, 132}}, c);
            img.fillPolygon({{kCx + 28, 52}, {kCx + 18, 56}, {kCx + 30, 136}, {kCx + 40, 132}}, c);
            img.line(kCx, 54, kCx, 220, d);
            break;
        case Garment::Cap:
            img.fillEllipse(kCx, 18, 17, 9, c);
            img.fillRect(kCx - 19, 18, 38, 4, d);
            break;
        case Garment::HairShort:
            img.fillEllipse(kCx, 18, 16, 10, c);
            break;
        case Garment::HairLong:
            img.fillEllipse(kCx, 18, 17, 11, c);
            // Long hair falls 52 pixels for the female figure and 40 for the male.
            img.fillRect(kCx - 17, 18, 6, female ? 52 : 40, c);
            img.fillRect(kCx + 12, 18, 6, female ? 52 : 40, c);
            break;
        case Garment::Ponytail:
            img.fillEllipse(kCx, 18, 16, 10, c);
            img.fillEllipse(kCx + 16, 34, 5, 14, c);
            break;
        case Garment::Beard:
            img.fillPolygon({{kCx - 13, 34}, {kCx + 13, 34}, {kCx + 6, 56}, {kCx - 6, 56}}, c);
            // The mouth line is redrawn over the beard so it stays visible.
            img.line(kCx - 4, 38, kCx + 4, 38, solidRgb(150, 60, 60));
            break;
        case Garment::Backpack:
            img.fillEllipse(kCx + 44, 90, 14, 22, solidRgb(140, 95, 50));
            img.fillRect(kCx + 32, 72, 24, 8, solidRgb(110, 70, 35));
            break;
        case Garment::Sword:
            img.fillRect(kCx + 33, 60, 4, 80, solidRgb(210, 210, 220));
            img.fillRect(kCx + 27, 136, 16, 4, solidRgb(150, 120, 40));
            img.fillRect(kCx + 33, 140, 4, 12, solidRgb(100, 70, 30));
            break;
        case Garment::Halberd:
            img.fillRect(kCx + 33, 10, 3, 200, solidRgb(120, 80, 40));
            img.fillPolygon({{kCx + 36, 14}, {kCx + 54, 20}, {kCx + 52, 40}, {kCx + 36, 34}}, solidRgb(200, 200, 210));
            break;
        case Garment::Torch:
            img.fillRect(kCx - 36, 118, 4, 34, solidRgb(110, 70, 30));
            img.fillPolygon({{kCx - 42, 120}, {kCx - 26, 120}, {kCx - 34, 96}}, solidRgb(250, 170, 40));
            break;
        case Garment::Lantern:
            img.fillRect(kCx - 42, 148, 14, 18, solidRgb(250, 220, 110));
            img.frameRect(kCx - 43, 147, 16, 20, solidRgb(60, 60, 60));
            break;
        case Garment::Candle:
            img.fillRect(kCx - 37, 128, 5, 16, solidRgb(240, 235, 200));
            img.fillEllipse(kCx - 35, 124, 2, 3, solidRgb(250, 200, 50));
            break;
        case Garment::Helmet:
            img.fillEllipse(kCx, 18, 18, 13, c);
            img.fillRect(kCx - 18, 18, 36, 5, d);
            img.fillRect(kCx - 2, 18, 4, 16, d);
            break;
        case Garment::Tunic:
            img.fillPolygon({{kCx - 30, 52}, {kCx + 30, 52}, {kCx + 25, 132}, {kCx - 25, 132}}, d);
            img.fillRect(kCx - 25, 112, 50, 6, solidRgb(110, 72, 38));
            break;
        case Garment::Gloves:
            img.fillEllipse(kCx - 34, 132, 7, 9, d);
            img.fillEllipse(kCx + 34, 132, 7, 9, d);
            break;
        // Mount and None draw nothing here; paperdollItem then marks the picture.
        case Garment::Mount:
        case Garment::None:
            break;
    }
}
}  // namespace

Image CGumpPainter::bodyFigure(bool female) {
    Image img(kFigW, kFigH);
    drawBody(img, female);
    return img;
}

Image CGumpPainter::paperdollItem(Garment g, bool female) {
    Image img(kFigW, kFigH);
    drawGarment(img, g, female);
    // When drawGarment left every pixel at 0, as for Mount and None, one grey pixel is set at the
    // top centre.
    if (std::all_of(img.px.begin(), img.px.end(), [](uint16_t c) { return c == 0; }))
        img.set(kCx, 0, grey5(16));  // never an empty picture
    return img;
}

Image CGumpPainter::container(int w, int h, const std::string& title) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set(x, y, scale(solidRgb(120, 80, 45), 26 + int(hash3(12, x / 3, y) % 5), 30));
    img.frameRect(0, 0, w, h, solidRgb(50, 30, 15));
    img.frameRect(2, 2, w - 4, h - 4, solidRgb(170, 120, 70));
    // The title is drawn without the panel's centred title font, at a fixed (8, 4).
    text_.draw(img, 8, 4, title, solidRgb(250, 235, 200), solidRgb(40, 25, 10));
    return img;
}

Image CGumpPainter::book(int w, int h, uint16_t cover) {
    Image img(w, h, cover);
    // Each page is w / 2 - 10 wide; for w = 200 the left page spans x 8..97 and the right
    // 102..191.
    parchment(img, 8, 8, w / 2 - 10, h - 16);
    parchment(img, w / 2 + 2, 8, w / 2 - 10, h - 16);
    // The spine fills x 98..101 in that example, the 4 pixels between the pages, at two thirds of
    // the cover colour.
    img.fillRect(w / 2 - 2, 6, 4, h - 12, scale(cover, 2, 3));
    return img;
}

Image CGumpPainter::spellIcon(int i) {
    Image img(40, 40);
    // Each channel is 60 + (i * k) % 180, so 60..239; i = 0 gives (60, 60, 60) and i = 1 gives
    // (97, 131, 173).
    uint16_t c = solidRgb(60 + (i * 37) % 180, 60 + (i * 71) % 180, 60 + (i * 113) % 180);
    img.bevel(0, 0, 40, 40, c, false, 2);
    // Icons are labelled from 1, so index i shows i + 1.
    small_.drawCentred(img, 0, 0, 40, 40, std::to_string(i + 1), solidRgb(255, 255, 255), solidRgb(10, 10, 10));
    return img;
}

Image CGumpPainter::tab(int w, int h, bool current) {
    Image img(w, h);
    // Tabs other than the current one are darkened to 4/5.
    img.bevel(0, 0, w, h, current ? kParchment : scale(kParchment, 4, 5), false, 1);
    img.frameRect(0, 0, w, h, kBorder);
    return img;
}

Image CGumpPainter::radarFrame(int size) {
    Image img(size, size);
    img.fillRect(0, 0, size, size, solidRgb(70, 55, 40));
    img.frameRect(0, 0, size, size, solidRgb(30, 20, 10));
    // The map area: a diamond of the key colour.
    int c = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::abs(x - c) + std::abs(y - c) < c - 6) img.set(x, y, 0x0421);
    return img;
}

Image CGumpPainter::pin() {
    Image img(9, 9);
    img.fillEllipse(4, 4, 4, 4, solidRgb(200, 30, 30));
    // One pale pixel up and left of centre as a highlight.
    img.set(3, 3, solidRgb(255, 200, 200));
    return img;
}

Image CGumpPainter::mapSheet(int w, int h) {
    Image img(w, h);
    parchment(img, 0, 0, w, h);
    img.frameRect(0, 0, w, h, kBorder);
    return img;
}

Image CGumpPainter::lightning(int i) {
    Image img(60, 240);
    // The seed is i + 900, so the same i always gives the same bolt.
    Rng r(uint64_t(i) + 900);
    int x = 30, y = 0;
    while (y < 239) {
        // x wanders by up to 8 each step and stays in 3..56, so the doubled line at x + 1 stays
        // inside the 60-pixel width; y is capped at row 239.
        int nx = std::clamp(x + r.range(-8, 8), 3, 56), ny = std::min(239, y + r.range(8, 20));
        img.line(x, y, nx, ny, solidRgb(240, 240, 255));
        // The second, bluer line one pixel right gives the bolt a 2-pixel width.
        img.line(x + 1, y, nx + 1, ny, solidRgb(160, 170, 255));
        x = nx;
        y = ny;
    }
    return img;
}

Image CGumpPainter::creaturePicture(int i) {
    Image img(60, 60);
    // The red channel rises by 10 per index.
    img.bevel(0, 0, 60, 60, solidRgb(100 + i * 10, 90, 70), false, 2);
    img.fillEllipse(30, 34, 18, 12, solidRgb(160, 130, 90));
    // A smaller ellipse up and right of the body forms the head.
    img.fillEllipse(46, 24, 8, 7, solidRgb(160, 130, 90));
    return img;
}

}  // namespace ks::wb

// ---------------------------------------------------------------------------
// Controls

namespace ks::wb {

namespace {
const uint16_t kListFace = solidRgb(232, 222, 192);
const uint16_t kWell = solidRgb(246, 240, 222);

// A raised box with a dark outline and a two-pixel bevel.
Image raisedBox(int w, int h, uint16_t face) {
    Image img(w, h);
    img.bevel(0, 0, w, h, face, false, 2);
    img.frameRect(0, 0, w, h, kBorder);
    return img;
}

// A sunk well with a dark inner line along its top and left.
void sunkWell(Image& img, int x, int y, int w, int h, uint16_t face) {
    img.bevel(x, y, w, h, face, true, 1);
    // The two 1-pixel lines at two thirds of the face sit just inside the bevel on the top and
    // left.
    img.fillRect(x + 1, y + 1, w - 2, 1, scale(face, 2, 3));
    img.fillRect(x + 1, y + 1, 1, h - 2, scale(face, 2, 3));
}

void arrowButtonAt(Image& img, int x, int y, int w, int h, bool up) {
    img.bevel(x, y, w, h, kButtonFace, false, 2);
    img.frameRect(x, y, w, h, solidRgb(40, 25, 10));
    uint16_t c = solidRgb(250, 240, 210);
    // half is a third of the smaller side; for a 15 x 15 button half = 5 and the up triangle runs
    // from y + 4 to y + 10, 10 pixels wide at its base.
    int cx = x + w / 2, half = std::min(w, h) / 3;
    int top = y + h / 2 - half / 2, bottom = y + h / 2 + half / 2;
    if (up) img.fillPolygon({{cx, top - 1}, {cx + half, bottom + 1}, {cx - half, bottom + 1}}, c);
    else img.fillPolygon({{cx - half, top - 1}, {cx + half, top - 1}, {cx, bottom + 1}}, c);
}
}  // namespace

Image CGumpPainter::listFramePiece(int i) {
    Image box = raisedBox(36, 36, kListFace);
    // Cropping one 36 x 36 box keeps the bevel and outline continuous across the nine pieces; i =
    // 4 is the middle 12 x 12 at (12, 12).
    return box.crop((i % 3) * 12, (i / 3) * 12, 12, 12);
}

Image CGumpPainter::highlightCap(bool right) {
    Image img(3, 15);
    const uint16_t bar = solidRgb(60, 100, 190), edge = solidRgb(150, 180, 240);
    // The body of the cap spans rows 1..13; rows 0 and 14 are only 2 pixels wide, away from the
    // outer side, leaving the outer corners empty.
    img.fillRect(0, 1, 3, 13, bar);
    img.fillRect(right ? 0 : 1, 0, 2, 1, bar);
    img.fillRect(right ? 0 : 1, 14, 2, 1, bar);
    // A one-pixel lighter line runs down column 1 on the left cap and column 0 on the right cap.
    img.fillRect(right ? 0 : 1, 1, 1, 13, edge);
    return img;
}

Image CGumpPainter::choiceList(int w, int h, const std::string& title, int wellRight, int trackX, int upLeft,
                               int upTop, int upRight, int upBottom, int downLeft, int downTop, int downRight,
                               int downBottom) {
    Image img = panel(w, h, "");
    // The title is centred in the width to the left of the up button.
    title_.drawCentred(img, 0, 6, upLeft, 20, title, kInk);
    // The name well spans x 30 to wellRight and y 30 to 257.
    sunkWell(img, 30, 30, wellRight - 30, 228, kWell);
    // The thumb track well spans y 34 to 251 and is 14 wide, with a groove down its middle column
    // at trackX + 7.
    sunkWell(img, trackX, 34, 14, 218, scale(kButtonFace, 4, 5));
    img.line(trackX + 7, 38, trackX + 7, 247, scale(kButtonFace, 1, 2));
    // The button bounds are inclusive, hence the + 1 on width and height.
    arrowButtonAt(img, upLeft, upTop, upRight - upLeft + 1, upBottom - upTop + 1, true);
    arrowButtonAt(img, downLeft, downTop, downRight - downLeft + 1, downBottom - downTop + 1, false);
    return img;
}

Image CGumpPainter::textButtonPiece(int i, bool pressed) {
    // The whole bar is drawn once and cut, so the pieces join without seams.
    const int w = 24, h = 22;
    Image bar(3 * w, h);
    uint16_t face = pressed ? scale(kButtonFace, 4, 5) : kButtonFace;
    bar.bevel(0, 0, 3 * w, h, face, pressed, 2);
    bar.frameRect(0, 0, 3 * w, h, solidRgb(40, 25, 10));
    // Rounded ends: the outer corner pixels are left out.
    for (int x : {0, 3 * w - 1})
        for (int y : {0, h - 1}) bar.set(x, y, 0);
    // i picks the 24-pixel slice at x = i * 24; only pieces 0 and 2 include cleared corners.
    return bar.crop(i * w, 0, w, h);
}

Image CGumpPainter::disabledCheckBox(bool checked) {
    Image img(16, 16);
    const uint16_t face = solidRgb(200, 196, 186), mark = solidRgb(140, 136, 128);
    // Same sunk bevel and X as checkBox, but in muted greys and with no hover state.
    img.bevel(0, 0, 16, 16, face, true, 1);
    img.frameRect(0, 0, 16, 16, solidRgb(150, 140, 125));
    if (checked) {
        img.line(3, 3, 12, 12, mark);
        img.line(4, 3, 12, 11, mark);
        img.line(12, 3, 3, 12, mark);
        img.line(12, 4, 4, 12, mark);
    }
    return img;
}

}  // namespace ks::wb
