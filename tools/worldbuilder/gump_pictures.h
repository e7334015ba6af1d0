#pragma once
// Placeholder pictures for gump art: parchment panels, bevelled buttons with
// labels, fields, thumbs, the login screens, the paperdoll and its figures.

#include <memory>
#include <string>

#include "worldbuilder/catalog.h"
#include "worldbuilder/draw.h"
#include "worldbuilder/text_raster.h"

namespace ks::wb {

class CGumpPainter {
public:
    bool open(std::string& error);

    Image panel(int w, int h, const std::string& title);
    // State 0 normal, 1 pressed, 2 hovered.
    Image button(int w, int h, const std::string& label, int state);
    // State 0 normal, 1 highlighted, 2 disabled.
    Image field(int w, int h, int state);
    Image titleScreen();
    // A w x h picture, transparent but for a panel at (px, py, pw, ph).
    Image overlayPanel(int w, int h, int px, int py, int pw, int ph, const std::string& title);
    void label(Image& img, int x, int y, const std::string& text);
    Image checkBox(bool checked, bool hovered);
    Image rowBox(int w, int h, int state);
    Image thumb(int w, int h, bool pressed);
    Image portrait(int w, int h, const std::string& caption);
    Image plinth(int w, int h, bool female);
    Image lockIcon();
    // Piece i (0..8: corners, edges, centre) of a nine-piece frame.
    Image framePiece(int w, int h, int i, uint16_t face);
    // Piece i (0 left, 1 middle, 2 right) of a three-piece bar.
    Image barPiece(int w, int h, int i);
    Image arrow(int w, int h, bool up);
    Image arrowButton(int w, int h, bool leftOrUp, bool horizontal);
    Image statusSheet();
    Image statusBar(const std::string& text, bool war);
    Image paperdoll(bool own);
    Image icon(int w, int h, const std::string& text);
    Image bodyFigure(bool female);
    Image paperdollItem(Garment g, bool female);
    Image container(int w, int h, const std::string& title);
    Image book(int w, int h, uint16_t cover);
    Image spellIcon(int i);
    Image tab(int w, int h, bool current);
    Image radarFrame(int size);
    Image pin();
    Image mapSheet(int w, int h);
    Image lightning(int i);
    Image creaturePicture(int i);

    // --- controls ---------------------------------------------------------
    // Piece i (0..8) of the raised, bevelled frame drop-down lists and
    // dialogs are drawn in: a 36 x 36 box cut into 12 x 12 pieces.
    Image listFramePiece(int i);
    // The left (or right) cap of the bar behind a highlighted list row.
    Image highlightCap(bool right);
    // A pop-up choice list: a title, a sunk well for the names, a thumb track
    // at trackX from y 36 to 248, and arrow buttons over the two scroll areas.
    Image choiceList(int w, int h, const std::string& title, int wellRight, int trackX, int upLeft, int upTop,
                     int upRight, int upBottom, int downLeft, int downTop, int downRight, int downBottom);
    // Piece i (0 left, 1 middle, 2 right) of a text button's bar, 22 high.
    Image textButtonPiece(int i, bool pressed);
    // A check box drawn greyed out.
    Image disabledCheckBox(bool checked);

private:
    CTextRaster title_, text_, small_, big_;
};

}  // namespace ks::wb
