// Gump art of the macro editor: the Ctrl/Alt/Shift boxes (5002 empty, 5003
// ticked; the empty box is also the end cap other windows show where a
// list cannot scroll further), the greyed field bar of disabled choices, the
// lit key box of the row that waits for a key, greyed boxes of the empty row,
// and the delete button with its red cross.

#include "worldbuilder/gump_art.h"
#include "worldbuilder/util.h"

namespace ks::wb {

namespace {

const uint16_t kWood = solidRgb(92, 58, 30);
const uint16_t kWoodDark = solidRgb(52, 32, 16);

// Piece i (0 left, 1 middle, 2 right) of a 20-pixel field bar: a rim, a
// line inside it and the well, the way the normal bar (5210) is drawn.
Image fieldBarPiece(int i, uint16_t rim, uint16_t line, uint16_t well) {
    int w = i == 1 ? 8 : 6, h = 20;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool edge = y < 2 || y >= h - 2 || (i == 0 && x < 2) || (i == 2 && x >= w - 2);
            bool inner = !edge && (y == 2 || y == h - 3 || (i == 0 && x == 2) || (i == 2 && x == w - 3));
            img.set(x, y, edge ? rim : inner ? line : well);
        }
    if (i == 0) img.set(0, 0, 0), img.set(0, h - 1, 0);
    if (i == 2) img.set(w - 1, 0, 0), img.set(w - 1, h - 1, 0);
    return img;
}

// A 16-pixel square sunk box with or without its tick.
Image box(bool checked, uint16_t face, uint16_t rim, uint16_t tick) {
    Image img(16, 16);
    img.bevel(0, 0, 16, 16, face, true, 1);
    img.frameRect(0, 0, 16, 16, rim);
    if (checked) {
        img.line(3, 8, 6, 11, tick), img.line(3, 9, 6, 12, tick);
        img.line(6, 11, 12, 4, tick), img.line(6, 12, 12, 5, tick);
    }
    return img;
}

Image deleteButton() {
    Image img(20, 18);
    img.bevel(0, 0, 20, 18, kWood, false, 2);
    img.frameRect(0, 0, 20, 18, kWoodDark);
    uint16_t red = solidRgb(200, 40, 30), dark = solidRgb(120, 20, 15);
    for (int d = 0; d < 2; ++d) {
        img.line(5 + d, 4, 14 + d, 13, red);
        img.line(14 + d, 4, 5 + d, 13, red);
    }
    img.line(5, 5, 13, 13, dark);
    img.line(14, 5, 6, 13, dark);
    return img;
}

}  // namespace

void addMacroArt(const GumpAdder& add) {
    for (int i = 0; i < 3; ++i) {
        add(5213 + i, fieldBarPiece(i, solidRgb(120, 112, 100), solidRgb(160, 152, 140), solidRgb(196, 190, 178)));
        add(5220 + i, fieldBarPiece(i, kWood, solidRgb(250, 210, 90), solidRgb(250, 238, 200)));
    }
    const uint16_t face = solidRgb(240, 232, 208), rim = kWoodDark, tick = solidRgb(40, 90, 30);
    add(5002, box(false, face, rim, tick));
    add(5003, box(true, face, rim, tick));
    const uint16_t greyFace = solidRgb(168, 164, 156), greyRim = solidRgb(110, 106, 100);
    add(5230, box(false, greyFace, greyRim, solidRgb(120, 116, 110)));
    add(5231, box(true, greyFace, greyRim, solidRgb(120, 116, 110)));
    add(5300, deleteButton());
}

}  // namespace ks::wb
