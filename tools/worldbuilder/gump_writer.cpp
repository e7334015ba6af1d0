// gumpart.kdt and gumpidx.kdt (65,536 index records; extra = width << 16 |
// height): legible placeholder pictures for every window, button, login
// screen and paperdoll part the client names.

#include <cmath>
#include <functional>
#include <string>

#include "worldbuilder/art_encode.h"
#include "worldbuilder/art_pictures.h"
#include "worldbuilder/catalog.h"
#include "worldbuilder/effect_art.h"
#include "worldbuilder/gump_art.h"
#include "worldbuilder/gump_art_creation.h"
#include "worldbuilder/gump_art_login.h"
#include "worldbuilder/gump_pictures.h"
#include "worldbuilder/indexed_file.h"
#include "worldbuilder/text_raster.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

namespace {

// Collects gump pictures in one indexed file whose ids run from 0 to 65535. Every picture goes
// through add, and CIndexedFile::add refuses an id that is already stored, so the first picture
// given for an id is the one written. That is why the order of calls in writeGumps decides which
// producer wins a shared id.
class CGumpSet {
public:
    // 65536 is already a multiple of 4096, so the index gets exactly 65536 records and no extra
    // padding.
    explicit CGumpSet(CGumpPainter& p) : p_(p), file_(65536, 4096) {}
    CIndexedFile& file() { return file_; }
    void add(int id, const Image& img) {
        // A picture with no area or wider than 1024 pixels is dropped without any error, and its
        // record stays absent.
        if (img.w <= 0 || img.h <= 0 || img.w > 1024) return;
        // The bool from CIndexedFile::add is ignored. A second picture for an id that is already
        // stored is therefore discarded silently, and the first one is kept.
        file_.add(id, encodeGump(img), gumpExtra(img));
    }
    void panel(int id, int w, int h, const std::string& title) { add(id, p_.panel(w, h, title)); }
    // Normal, pressed and (when `states` is 3) hover pictures at ids id, id+1, id+2.
    void button(int id, int w, int h, const std::string& label, int states = 3) {
        // With the default three states, button(2006, ...) fills 2006, 2007 and 2008, so the next
        // button starts at 2009. Each picture is painted with its state number s.
        for (int s = 0; s < states; ++s) add(id + s, p_.button(w, h, label, s));
    }
    // Takes one id per state, so field(1142, 220, 20, 2) fills 1142 and 1143.
    void field(int id, int w, int h, int states = 1) {
        for (int s = 0; s < states; ++s) add(id + s, p_.field(w, h, s));
    }
    // Lets the helpers paint pictures that panel, button and field do not cover, and then pass
    // them to add.
    CGumpPainter& painter() { return p_; }

private:
    // Held by reference, so the painter must outlive the set. In writeGumps both are locals and
    // the painter is declared first.
    CGumpPainter& p_;
    CIndexedFile file_;
};

// Runs before addLoginArt, so its pictures win over any that addLoginArt later gives for the same
// ids.
void addLoginScreens(CGumpSet& g) {
    CGumpPainter& p = g.painter();
    g.add(1415, p.titleScreen());

    // Prompts (the large message window and its buttons are in gump_art_messages.cpp).
    g.field(1141, 220, 20);
    g.field(1142, 220, 20, 2);
}

// Runs after every other producer except addControls, so any id already filled earlier keeps its
// earlier picture and the matching line here has no effect.
void addWindows(CGumpSet& g) {
    CGumpPainter& p = g.painter();
    // Journal window and its parts.
    g.panel(7, 304, 200, "Journal");
    g.panel(2096, 120, 24, "Journal");
    g.add(31, p.thumb(14, 18, false));
    g.add(32, p.lockIcon());
    for (int i = 0; i < 9; ++i) {
        // Nine 16x16 pieces, ids 5150 to 5158, all in the same colour. framePiece picks the piece
        // by its index i.
        g.add(5150 + i, p.framePiece(16, 16, i, solidRgb(215, 195, 150)));
    }
    g.add(5009, p.arrow(10, 7, false));
    g.add(5208, p.arrow(14, 10, true));
    g.add(5209, p.arrow(14, 10, false));
    // (5002 and 5003, the empty and ticked boxes, are drawn in gump_art_macros.cpp.)
    g.add(5223, p.arrowButton(16, 16, true, true));
    g.add(5224, p.arrowButton(16, 16, false, true));

    // Status: sheet, bars and bar fills.
    g.add(2050, p.statusSheet());
    g.add(2051, p.statusBar("", false));
    // 2051 and 2052 get identical empty bars. Only 2055 is painted with the flag set and a label.
    g.add(2052, p.statusBar("", false));
    g.add(2055, p.statusBar("War", true));
    g.add(2053, Image(109, 11, solidRgb(60, 30, 30)));
    g.add(2054, Image(109, 11, solidRgb(60, 110, 200)));

    // Paperdoll: pictures and buttons (normal, pressed, hover).
    g.add(2000, p.paperdoll(true));
    g.add(2001, p.paperdoll(false));
    // Id 10 gets the same picture as 2001.
    g.add(10, p.paperdoll(false));
    g.add(2002, p.icon(20, 20, "?"));
    g.panel(2030, 80, 28, "Paperdoll");
    // Each of these buttons takes three ids. Status at 2027 ends at 2029, which leaves 2030 free
    // for the panel above, and Help starts at 2031.
    g.button(2006, 70, 22, "Options");
    g.button(2009, 70, 22, "Log Out");
    g.button(2012, 70, 22, "Journal");
    g.button(2015, 70, 22, "Skills");
    g.button(2018, 70, 22, "Combat");
    g.button(2021, 70, 22, "Peace");
    g.button(2024, 70, 22, "War");
    g.button(2027, 70, 22, "Status");
    g.button(2031, 70, 22, "Help");
    // Figures drawn under the worn items.
    g.add(12, p.bodyFigure(false));
    g.add(13, p.bodyFigure(true));
    // Every equipment animation gets a picture at 50000 plus its number. Only skirts, shirts and
    // the three hair kinds also get the `true` picture at 60000 plus the number.
    for (const EquipmentAnim& e : equipmentAnims()) {
        g.add(50000 + e.anim, p.paperdollItem(e.garment, false));
        if (e.garment == Garment::Skirt || e.garment == Garment::Shirt ||
            e.garment == Garment::HairLong || e.garment == Garment::HairShort ||
            e.garment == Garment::Ponytail)
            g.add(60000 + e.anim, p.paperdollItem(e.garment, true));
    }
    // Ids 50800 to 50803 all get the same beard picture. If the loop above already stored one of
    // these ids, that earlier picture stays.
    g.add(50799 + 1, p.paperdollItem(Garment::Beard, false));
    g.add(50799 + 2, p.paperdollItem(Garment::Beard, false));
    g.add(50799 + 3, p.paperdollItem(Garment::Beard, false));
    g.add(50799 + 4, p.paperdollItem(Garment::Beard, false));
    // These are added after the loop, so they only take effect when no equipment animation has
    // already produced 60434 or 60480.
    g.add(60434, p.paperdollItem(Garment::Shirt, true));
    g.add(60480, p.paperdollItem(Garment::Shoes, true));

    // Containers: picture sizes hold their item areas.
    struct C { int id, w, h; const char* title; };
    // There are 18 entries covering ids 9, 60 to 68 and 71 to 78. Each entry gives the picture's
    // width, height and title.
    const C containers[] = {{9, 145, 215, "Container"}, {60, 230, 200, "Backpack"}, {61, 170, 150, "Bag"},
                            {62, 175, 170, "Box"}, {63, 200, 140, "Barrel"}, {64, 170, 140, "Container"},
                            {65, 160, 135, "Crate"}, {66, 180, 200, "Chest"}, {67, 200, 140, "Wooden Box"},
                            {68, 190, 120, "Crate"}, {71, 165, 160, "Box"}, {72, 170, 110, "Shelf"},
                            {73, 180, 200, "Chest"}, {74, 180, 200, "Chest"}, {75, 200, 140, "Box"},
                            {76, 215, 200, "Cabinet"}, {77, 160, 85, "Drawer"}, {78, 210, 170, "Armoire"}};
    for (const C& c : containers) g.add(c.id, p.container(c.w, c.h, c.title));
    g.panel(80, 48, 30, "Pack");

    // Stack amount window (its picture is in gump_art_messages.cpp), shop,
    // trade, books, spellbook.
    g.add(36, p.thumb(10, 14, false));
    // Two untitled panels of slightly different heights.
    g.panel(38, 250, 300, "");
    g.panel(39, 250, 280, "");
    g.add(50, Image(20, 2, solidRgb(120, 90, 60)));
    g.button(51, 60, 20, "Accept", 1);
    g.button(52, 60, 20, "Clear", 1);
    g.add(53, p.icon(24, 16, "Qty"));
    g.add(54, p.icon(24, 16, "Gold"));
    g.add(55, p.icon(16, 16, "+"));
    g.add(56, p.icon(16, 16, "-"));
    g.add(57, Image(8, 2, solidRgb(160, 130, 90)));
    g.add(500, p.book(380, 240, solidRgb(120, 30, 30)));
    g.add(501, p.icon(20, 20, "<"));
    g.add(502, p.icon(20, 20, ">"));
    g.add(510, p.book(380, 240, solidRgb(90, 60, 30)));
    g.panel(2234, 48, 30, "Book");
    // Sixty-four spell icons at ids 7000 to 7063, each painted from its index.
    for (int i = 0; i < 64; ++i) g.add(7000 + i, p.spellIcon(i));

    // Skills and fighting style windows.
    g.panel(2105, 290, 200, "Skills");
    g.button(5420, 60, 20, "Group", 1);
    g.panel(2110, 290, 230, "Combat Style");
    g.panel(2131, 80, 28, "Combat");
    // Each base id takes three check box pictures in this order: plain, first flag set, second
    // flag set. This fills 2111 to 2116.
    for (int id : {2111, 2114}) {
        g.add(id, p.checkBox(false, false));
        g.add(id + 1, p.checkBox(true, false));
        g.add(id + 2, p.checkBox(false, true));
    }
    g.add(2117, p.thumb(12, 16, false));
    g.button(2119, 60, 22, "Close");
    g.button(2122, 60, 22, "Apply");
    g.button(2125, 60, 22, "Mode");
    g.button(2128, 60, 22, "OK");

    // (The message windows' art is drawn in gump_art_messages.cpp.)

    // Client configuration window.
    g.panel(5000, 480, 340, "Options");
    g.panel(5001, 80, 28, "Options");
    // Only two states, so OK fills 5004 and 5005 and the tabs can start at 5006. The buttons at
    // 5200 to 5206 likewise step by two.
    g.button(5004, 70, 22, "OK", 2);
    g.add(5006, p.tab(100, 22, false));
    g.add(5007, p.tab(100, 22, true));
    g.add(5008, p.icon(60, 60, "Friends"));
    g.add(5031, p.field(200, 18, 0));
    g.add(5032, p.thumb(10, 16, false));
    g.add(5037, p.field(200, 18, 2));
    g.add(5038, Image(180, 1, solidRgb(150, 120, 80)));
    g.button(5052, 22, 22, "x", 2);
    g.button(5200, 70, 22, "Add", 2);
    g.button(5202, 70, 22, "Delete", 2);
    g.button(5204, 70, 22, "Edit", 2);
    g.button(5206, 70, 22, "Record", 2);
    g.add(5220, p.field(240, 20, 1));
    g.add(5230, p.checkBox(false, false));
    g.add(5231, p.checkBox(true, false));
    g.add(5300, p.icon(20, 18, "x"));

    // Radar frames and the course map.
    g.add(5010, p.radarFrame(256));
    g.add(5011, p.radarFrame(400));
    // These are single pictures with explicit states: 5016 and 5017 are states 0 and 1 of the same
    // button, while 5018 has only state 0.
    g.add(5016, p.button(60, 20, "Edit", 0));
    g.add(5017, p.button(60, 20, "Edit", 1));
    g.add(5018, p.button(60, 20, "Clear", 0));
    g.add(5020, p.pin());
    g.add(5021, p.icon(20, 20, "N"));
    // The same map sheet is stored under two ids.
    g.add(5170, p.mapSheet(300, 300));
    g.add(5022, p.mapSheet(300, 300));

    // Bulletin board.
    g.panel(5400, 380, 340, "Bulletin Board");
    g.add(5401, p.icon(16, 16, "#"));
    g.button(5405, 60, 20, "Post", 1);
    g.button(5407, 60, 20, "Reply", 1);
    g.button(5409, 60, 20, "Remove", 1);
    g.add(5411, p.icon(16, 16, "M"));

    // Lightning (the weather's flakes are drawn in weather_art.cpp).
    for (int i = 0; i < 10; ++i) g.add(20000 + i, p.lightning(i));

    // Pictures shown for some creatures' windows.
    for (int i = 24856; i <= 24866; ++i) g.add(i, p.creaturePicture(i - 24856));
}

// The controls' own art: the drop-down list's frame and highlight, the two
// choice list pictures (their scroll areas and thumb tracks where the
// controls put them), text button bars and greyed check boxes.
void addControls(CGumpSet& g) {
    CGumpPainter& p = g.painter();
    // Nine pieces at 5100 to 5108, with the two highlight caps directly after them at 5109 and
    // 5110.
    for (int i = 0; i < 9; ++i) g.add(5100 + i, p.listFramePiece(i));
    g.add(5109, p.highlightCap(false));
    g.add(5110, p.highlightCap(true));
    g.add(1226, p.choiceList(240, 290, "Choose", 196, 198, 185, 2, 210, 20, 178, 264, 204, 284));
    g.add(1228, p.choiceList(390, 290, "Skills", 358, 362, 354, 4, 378, 22, 350, 264, 372, 286));
    g.add(1227, p.thumb(14, 16, false));
    // The plain pieces go to 5240 to 5242 and the `true` pieces to 5243 to 5245.
    for (int i = 0; i < 3; ++i) {
        g.add(5240 + i, p.textButtonPiece(i, false));
        g.add(5243 + i, p.textButtonPiece(i, true));
    }
    g.add(5246, p.disabledCheckBox(false));
    g.add(5247, p.disabledCheckBox(true));
}

}  // namespace

// Opens the painter, then fills the set from each producer in a fixed order and writes both files.
// A painter, container-art or login-art failure is reported through out.fail with a "gump art: "
// prefix and stops the build before anything is written.
bool writeGumps(const BuildSettings& s, COutputDir& out) {
    CGumpPainter painter;
    std::string error;
    if (!painter.open(error)) {
        out.fail("gump art: " + error);
        return false;
    }
    CGumpSet set(painter);
    // Writes straight into the file instead of going through CGumpSet::add, so these pictures skip
    // its size check. Because they come first, they win every id they fill.
    addCreationArt(set.file(), painter);
    // Captures the set by reference, which stays valid because the set lives until the end of this
    // function.
    const GumpAdder add = [&set](int id, const Image& img) { set.add(id, img); };
    addMessageArt(painter, add);
    if (!addContainerArt(add, error)) {
        out.fail("gump art: " + error);
        return false;
    }
    addMacroArt(add);
    addWeatherArt(add);
    addLightningArt(add);
    addLoginScreens(set);
    // Gets its own lambda of the same shape, which also feeds CGumpSet::add.
    if (!addLoginArt(painter, [&set](int id, const Image& img) { set.add(id, img); }, error)) {
        out.fail("gump art: " + error);
        return false;
    }
    addWindows(set);
    addControls(set);
    // Writes the data file before the index and returns false if either write fails.
    return set.file().writeTo(out, "gumpidx.kdt", "gumpart.kdt");
}

}  // namespace ks::wb
