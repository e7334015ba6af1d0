#include "worldbuilder/gump_art_login.h"

#include <array>
#include <string>

#include "worldbuilder/text_raster.h"

namespace ks::wb {

namespace {

const uint16_t kInk = solidRgb(56, 36, 20);
const uint16_t kRule = solidRgb(150, 110, 70);

struct Fonts {
    CTextRaster caption, label, small;
    bool open(std::string& error) {
        return caption.open("DejaVuSerif-Bold.ttf", 14, error) && label.open("DejaVuSans-Bold.ttf", 11, error) &&
               small.open("DejaVuSans.ttf", 10, error);
    }
};

// Text right-aligned so that it ends at x.
void drawRight(CTextRaster& font, Image& img, int right, int y, const std::string& text) {
    font.draw(img, right - font.measure(text), y, text, kInk);
}

// A faint rule with a diamond in its middle, to part a panel.
void rule(Image& img, int x, int y, int w) {
    img.fillRect(x, y, w, 1, kRule);
    int cx = x + w / 2;
    img.fillPolygon({{cx, y - 3}, {cx + 4, y}, {cx, y + 4}, {cx - 4, y}}, kRule);
}

// A field: 0 normal, 1 focused, 2 under the mouse, 3 disabled.
Image field(CGumpPainter& p, int w, int h, int state) {
    if (state == 1) return p.field(w, h, 1);
    if (state == 3) return p.field(w, h, 2);
    Image img = p.field(w, h, 0);
    if (state == 2) img.frameRect(0, 0, w, h, kRule);
    return img;
}

void mainMenu(CGumpPainter& p, Fonts& f, const std::function<void(int, const Image&)>& add) {
    // Over the title picture (1415): one panel holding the six buttons.
    Image menu(640, 480);
    menu.blit(p.panel(380, 200, ""), 130, 118);
    rule(menu, 170, 238, 300);
    f.caption.drawCentred(menu, 130, 246, 380, 24, "Welcome, traveller", kInk);
    add(1010, menu);
    struct Button {
        int id, w, h;
        const char* label;
    };
    const Button buttons[] = {{1011, 130, 26, "Connect"},       {1014, 90, 26, "Intro"},
                              {1017, 90, 26, "Setup"},          {1020, 120, 20, "Documentation"},
                              {1023, 110, 20, "Account site"},  {1026, 80, 26, "Quit"}};
    for (const Button& b : buttons)
        for (int s = 0; s < 3; ++s) add(b.id + s, p.button(b.w, b.h, b.label, s));
}

void accountScreen(CGumpPainter& p, Fonts& f, const std::function<void(int, const Image&)>& add) {
    Image img = p.titleScreen();
    img.blit(p.panel(380, 160, "Account Login"), 130, 100);
    drawRight(f.label, img, 212, 141, "Account");
    drawRight(f.label, img, 211, 176, "Password");
    // Beside the remember box at (261, 212), between the two buttons.
    f.small.draw(img, 281, 209, "Remember", kInk);
    f.small.draw(img, 281, 220, "password", kInk);
    add(1040, img);
    // Name field 1055 (focused 1056, hovered 1041, disabled 1042); password field likewise.
    for (auto [normal, focused, hovered, disabled] : {std::array{1055, 1056, 1041, 1042},
                                                      std::array{1057, 1058, 1043, 1044}}) {
        add(normal, field(p, 200, 20, 0));
        add(focused, field(p, 200, 20, 1));
        add(hovered, field(p, 200, 20, 2));
        add(disabled, field(p, 200, 20, 3));
    }
    for (int s = 0; s < 3; ++s) {
        add(1045 + s, p.button(80, 24, "Back", s));
        add(1048 + s, p.button(80, 24, "OK", s));
    }
    add(1051, p.checkBox(false, false));
    add(1052, p.checkBox(false, true));
    add(1053, p.checkBox(true, false));
    add(1054, p.checkBox(true, true));
}

void selectionScreen(CGumpPainter& p, Fonts& f, const std::function<void(int, const Image&)>& add) {
    // Drawn at (124, 104): Back at the top, New and Play above the rows,
    // Delete and Password below them.
    Image img = p.panel(392, 236, "");
    rule(img, 40, 66, 312);
    rule(img, 40, 178, 312);
    f.caption.drawCentred(img, 0, 208, 392, 20, "Choose your character", kInk);
    add(1100, img);
    for (int s = 0; s < 2; ++s) {
        add(1101 + s, p.button(80, 22, "Delete", s));
        add(1104 + s, p.button(80, 22, "Password", s));
        add(1107 + s, p.button(80, 22, "New", s));
        add(1113 + s, p.button(80, 22, "Play", s));
    }
    for (int s = 0; s < 3; ++s) add(1110 + s, p.button(70, 20, "Back", s));
    // Five rows, each normal, selected and hovered.
    for (int row = 0; row < 5; ++row)
        for (int s = 0; s < 3; ++s) add(1116 + row * 3 + s, p.rowBox(230, 18, s));
}

}  // namespace

bool addLoginArt(CGumpPainter& painter, const std::function<void(int, const Image&)>& add, std::string& error) {
    Fonts fonts;
    if (!fonts.open(error)) return false;
    mainMenu(painter, fonts, add);
    accountScreen(painter, fonts, add);
    selectionScreen(painter, fonts, add);
    return true;
}

}  // namespace ks::wb
