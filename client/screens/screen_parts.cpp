/*
 * Helpers that the login screens are built from. renderPicture composes arts into a window's
 * single frame. addButton creates a push button under a parent. The two label helpers measure text
 * first, then create a picture gump of that size and draw the text into its bitmap once.
 */
#include "screens/screen_parts.h"

#include <algorithm>

#include "ui/controls/control_draw.h"
#include "ui/controls/picture_gump.h"
#include "ui/font_set.h"

namespace ks::screens {

void renderPicture(const ui::UiServices& services, ui::CGump& window, std::initializer_list<int> arts) {
    // Any earlier frames are dropped and one blank bitmap the size of the window is left. The arts
    // are then painted at its origin in list order, so later arts cover earlier ones.
    window.frames.assign(1, ui::GumpBitmap(window.width, window.height));
    ui::ControlPainter paint(services);
    for (int art : arts) paint.art(ui::Canvas::of(window.frames[0]), art, 0, 0);
    // gumpArt goes to -1 and currentFrame to 0, so frame 0 is the composed picture in use.
    window.gumpArt = -1;
    window.currentFrame = 0;
}

ui::CButtonGump* addButton(ui::CGumpManager& gumps, ui::CGump* parent, int x, int y, int normal, int pressed,
                           int hover, ui::ButtonCallback action) {
    auto* b = gumps.create<ui::CButtonGump>(parent, gumps.services(), x, y, ui::CButtonGump::Push, 0,
                                            std::move(action), normal, pressed);
    // A hover value of 0 leaves the button without hover art.
    if (hover) b->setHoverArt(hover);
    return b;
}

void addLabel(ui::CGumpManager& gumps, ui::CGump* parent, int x, int bottom, std::string_view text, int font,
              Hue hue) {
    const ui::UiServices& s = gumps.services();
    // Without fonts, or with empty text, no gump is created at all.
    if (!s.fonts || text.empty()) return;
    ui::ControlPainter paint(s);
    TextExtent e = s.fonts->measure(font, text);
    // The label is at least one line tall and never narrower than 1 pixel, and its top is placed h
    // rows above bottom. For example, bottom 300 with h 14 gives a top of 286.
    int h = std::max(paint.lineHeight(font), e.height);
    auto* p = gumps.create<ui::CPictureGump>(parent, s, x, bottom - h, std::max(e.width, 1), h, 0);
    paint.text(ui::Canvas::of(p->bitmap()), 0, 0, font, hue, text);
}

void addWrappedLabel(ui::CGumpManager& gumps, ui::CGump* parent, int x, int y, int width, std::string_view text,
                     int font, Hue hue) {
    const ui::UiServices& s = gumps.services();
    if (!s.fonts || text.empty()) return;
    TextExtent e = s.fonts->measureWrapped(font, text, width);
    // The width is fixed by the caller and the height comes from the wrapped measure, kept at
    // least 1.
    auto* p = gumps.create<ui::CPictureGump>(parent, s, x, y, width, std::max(e.height, 1), 0);
    ui::ControlPainter(s).wrapped(ui::Canvas::of(p->bitmap()), 0, 0, font, hue, text, width);
}

}  // namespace ks::screens
