#include "worldbuilder/gump_art_creation.h"

#include <cstdlib>
#include <string>

#include "worldbuilder/art_encode.h"
#include "worldbuilder/util.h"

namespace ks::wb {
namespace {

// The paperdoll figure pictures are 170 x 240 with the head centred at
// (85, 30); hair and beards are drawn to fit them, in greys so the chosen hue
// colours them.
constexpr int kFigW = 170, kFigH = 240, kCx = 85;
const uint16_t kTrack = solidRgb(120, 90, 55);

class CArt {
public:
    CArt(CIndexedFile& file, CGumpPainter& p) : file_(file), p_(p) {}
    CGumpPainter& painter() { return p_; }
    void add(int id, const Image& img) { file_.add(id, encodeGump(img), gumpExtra(img)); }
    // Normal, pressed and (with three states) hover pictures from id on.
    void button(int id, int w, int h, const std::string& label, int states) {
        for (int s = 0; s < states; ++s) add(id + s, p_.button(w, h, label, s));
    }

private:
    CIndexedFile& file_;
    CGumpPainter& p_;
};

// A sunk well behind a box of the screen (points relative to the picture).
void well(CGumpPainter& p, Image& img, int x, int y, int w, int h) { img.blit(p.field(w, h, 0), x, y); }

// A slider track: a groove from x to xEnd, centred on a thumb of 14 rows at y.
void track(Image& img, int x, int xEnd, int y) {
    img.fillRect(x, y + 5, xEnd - x, 4, kTrack);
    img.line(x, y + 5, xEnd - 1, y + 5, scale(kTrack, 1, 2));
}

Image statisticsScreen(CGumpPainter& p) {
    // At (120, 102).
    Image img = p.panel(400, 244, "New Character");
    p.label(img, 30, 30, "Name");
    p.label(img, 30, 50, "Password");
    p.label(img, 30, 77, "Profession");
    const char* stats[3] = {"Strength", "Dexterity", "Intelligence"};
    const int rowY[3] = {112, 142, 173};
    for (int i = 0; i < 3; ++i) {
        p.label(img, 59, rowY[i] - 12, stats[i]);
        track(img, 59, 149, rowY[i] + 6);
        well(p, img, 152, rowY[i] - 1, 30, 14);
    }
    return img;
}

Image skillsScreen(CGumpPainter& p) {
    // At (98, 101).
    Image img = p.panel(372, 236, "Skills");
    const int rowY[3] = {49, 93, 138};
    const int valueX[3] = {301, 302, 303}, valueY[3] = {58, 103, 149};
    for (int i = 0; i < 3; ++i) {
        p.label(img, 20, rowY[i] + 4, "Skill " + std::to_string(i + 1));
        well(p, img, 130, rowY[i] - 1, 168, 22);
        track(img, 130, 296, rowY[i] + 19);
        well(p, img, valueX[i] - 1, valueY[i] - 1, 38, 16);
    }
    return img;
}

Image appearanceScreen(CGumpPainter& p) {
    // At (108, 0); the preview stands in the middle.
    Image img = p.panel(400, 316, "");
    p.label(img, 12, 10, "Appearance");
    p.label(img, 46, 187, "Hair");
    p.label(img, 260, 187, "Beard");
    well(p, img, 45, 229, 108, 16);
    well(p, img, 259, 229, 108, 16);
    p.label(img, 6, 251, "Colour");
    p.label(img, 6, 271, "Shade");
    track(img, 46, 148, 251);
    track(img, 51, 143, 271);
    track(img, 262, 365, 251);
    track(img, 268, 359, 271);
    p.label(img, 262, 290, "Skin");
    track(img, 159, 251, 270);
    track(img, 154, 256, 290);
    return img;
}

Image startScreen(CGumpPainter& p) {
    // At (119, 113).
    Image img = p.panel(384, 206, "");
    p.label(img, 36, 8, "Starting Place");
    p.label(img, 104, 44, "Town");
    well(p, img, 104, 57, 182, 18);
    p.label(img, 104, 120, "Location");
    well(p, img, 104, 133, 182, 18);
    return img;
}

Image plinth(bool female) {
    Image img(64, 22);
    img.fillEllipse(32, 11, 31, 10, female ? solidRgb(110, 80, 100) : solidRgb(80, 80, 110));
    img.fillEllipse(32, 9, 27, 7, solidRgb(160, 150, 128));
    return img;
}

// --- hair and beards (grey, hued when drawn) ----------------------------------

uint16_t strand(int x, int y, int base) { return grey5(base + int(hash3(31, x / 2, y) % 4)); }

bool inEllipse(int x, int y, int cx, int cy, int rx, int ry) {
    double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// The hair over the crown, to the ears.
void crown(Image& img) {
    img.paint([](int x, int y) -> uint16_t {
        bool cap = inEllipse(x, y, kCx, 26, 17, 17) && (y < 21 || (std::abs(x - kCx) > 11 && y < 32));
        return cap ? strand(x, y, 18) : 0;
    });
}

Image hair(int style, bool female) {
    Image img(kFigW, kFigH);
    if (style == 3) {  // none: an empty picture of one pixel
        img.set(kCx, 0, grey5(16));
        return img;
    }
    crown(img);
    int fall = female ? 74 : 60;  // where long hair ends
    if (style == 1)
        img.paint([fall](int x, int y) -> uint16_t {
            bool side = y >= 18 && y < fall && ((x >= kCx - 19 && x <= kCx - 12) || (x >= kCx + 12 && x <= kCx + 19));
            return side ? strand(x, y, 17) : 0;
        });
    if (style == 2) {
        img.paint([](int x, int y) -> uint16_t { return inEllipse(x, y, kCx + 17, 30, 5, 6) ? grey5(14) : 0; });
        img.paint([fall](int x, int y) -> uint16_t {
            return inEllipse(x, y, kCx + 19, 34 + (fall - 34) / 2, 4, (fall - 34) / 2) ? strand(x, y, 17) : 0;
        });
    }
    if (female)  // a fringe
        img.paint([](int x, int y) -> uint16_t {
            return y >= 14 && y < 19 && std::abs(x - kCx) < 13 ? strand(x, y, 19) : 0;
        });
    return img;
}

Image beard(int style) {
    Image img(kFigW, kFigH);
    switch (style) {
    case 1:  // goatee
        img.paint([](int x, int y) -> uint16_t {
            return inEllipse(x, y, kCx, 45, 5, 5) && y > 40 ? strand(x, y, 16) : 0;
        });
        break;
    case 2:  // long beard
        img.fillPolygon({{kCx - 14, 34}, {kCx + 14, 34}, {kCx + 9, 62}, {kCx, 72}, {kCx - 9, 62}}, grey5(16));
        img.fillRect(kCx - 4, 37, 9, 2, 0);
        break;
    case 3:  // short beard
        img.paint([](int x, int y) -> uint16_t {
            return inEllipse(x, y, kCx, 38, 15, 11) && y >= 33 && !(y >= 37 && y <= 39 && std::abs(x - kCx) < 5)
                       ? strand(x, y, 16)
                       : 0;
        });
        break;
    case 4:  // moustache
        img.fillRect(kCx - 8, 35, 17, 2, grey5(15));
        img.set(kCx - 9, 37, grey5(15));
        img.set(kCx + 9, 37, grey5(15));
        break;
    default: img.set(kCx, 0, grey5(16)); break;
    }
    return img;
}

// The starting clothes are worn unhued, so they get their colours here: each
// pixel's grey level scales the cloth colour.
Image dyed(Image img, int r, int g, int b) {
    for (uint16_t& c : img.px) {
        if (!c) continue;
        int level = red5(c);
        c = solidRgb(r * level / 24, g * level / 24, b * level / 24);
    }
    return img;
}

}  // namespace

void addCreationArt(CIndexedFile& file, CGumpPainter& p) {
    CArt a(file, p);
    // Statistics screen.
    a.add(1200, statisticsScreen(p));
    a.add(1201, p.field(160, 18, 0));
    a.add(1205, p.field(160, 18, 0));
    a.add(1209, p.thumb(10, 14, false));
    a.add(1210, p.thumb(10, 14, true));
    a.button(1212, 110, 22, "Profession...", 2);
    a.button(1215, 80, 24, "Next", 2);
    a.button(1218, 80, 24, "Back", 2);
    // Skills screen.
    a.add(1230, skillsScreen(p));
    a.button(1232, 80, 24, "Next", 3);
    a.button(1235, 80, 24, "Back", 3);
    for (int i = 0; i < 3; ++i) a.button(1238 + 3 * i, 24, 18, "v", 3);
    // Appearance screen.
    a.add(1260, appearanceScreen(p));
    a.add(1261, p.portrait(60, 110, "Hero"));
    a.add(1262, p.portrait(60, 110, "Heroine"));
    a.add(1263, plinth(false));
    a.add(1264, plinth(true));
    a.button(1265, 80, 24, "Back", 3);
    a.button(1268, 80, 24, "Next", 3);
    a.button(1271, 70, 18, "Sex", 3);
    a.button(1274, 94, 20, "Hair style", 3);
    a.button(1277, 94, 20, "Beard style", 3);
    // Start screen.
    a.add(1300, startScreen(p));
    a.button(1301, 80, 24, "Back", 2);
    a.button(1304, 80, 24, "Create", 2);
    a.button(1307, 110, 20, "Choose town", 2);
    a.button(1310, 110, 20, "Choose place", 2);

    // The preview: hair by style for each sex, beards, and the starting clothes.
    for (int style = 0; style < 4; ++style) {
        a.add(50700 + style, hair(style, false));
        a.add(60700 + style, hair(style, true));
    }
    for (int style = 0; style < 5; ++style) a.add(50799 + style, beard(style));
    a.add(50622, dyed(p.paperdollItem(Garment::Cloak, false), 120, 40, 40));
    a.add(50434, dyed(p.paperdollItem(Garment::Shirt, false), 200, 190, 150));
    a.add(60434, dyed(p.paperdollItem(Garment::Shirt, true), 200, 190, 150));
    a.add(50431, dyed(p.paperdollItem(Garment::Pants, false), 90, 70, 120));
    a.add(60449, dyed(p.paperdollItem(Garment::Skirt, true), 90, 70, 120));
    a.add(50480, dyed(p.paperdollItem(Garment::Shoes, false), 110, 70, 40));
    a.add(60480, dyed(p.paperdollItem(Garment::Shoes, true), 110, 70, 40));
}

}  // namespace ks::wb
