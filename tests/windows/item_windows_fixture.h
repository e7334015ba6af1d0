#pragma once
// The item windows (containers, paperdolls, the amount window) over the world
// view's test world, with solid gump and static art records: each picture a
// rectangle of one colour, so what lies under a point and what fits where is
// known from the sizes alone.

#include <memory>
#include <vector>

#include "art_fixture.h"
#include "data/art.h"
#include "data/data_store.h"
#include "data/gump.h"
#include "data/hues.h"
#include "fixture.h"
#include "windows/container_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/stack_gump.h"
#include "windows_fixture.h"

namespace ks::windows::test {

class ItemWindowsFixture : public WindowsFixture {
public:
    static constexpr Graphic kCoins = 0x0EED, kPack = 3701, kSmallBox = 2711, kBag = 3702, kPlank = 0x1BD7;
    static constexpr Graphic kShirt = 0x1517, kRobe = 0x1F03, kHair = 0x203B, kApple = 0x09D0;
    static constexpr Pixel kGoldColour = 0x7FE0, kPlankColour = 0x2A0A;

    ItemWindowsFixture() {
        // Gump art: containers, the paperdoll and its parts, the amount window.
        gump(60, 230, 200, 0x1111);
        gump(kBackpackMinimisedGump, 48, 30, 0x1112);
        gump(61, 170, 150, 0x1113);
        gump(77, 160, 85, 0x1114);
        gump(kOwnPaperdollArt, 260, 290, 0x2221);
        gump(kOtherPaperdollArt, 260, 290, 0x2222);
        gump(kPaperdollMinimisedArt, 80, 28, 0x2223);
        gump(kPaperdollGumpId, 250, 280, 0x2225);  // its width places a new paperdoll
        gump(kGuideIconArt, 20, 20, 0x2224);
        gump(12, 120, 240, 0x6318);  // grey figures
        gump(13, 120, 240, 0x6319);
        for (int b = 2006; b <= 2033; ++b) gump(b, 20, 20, 0x0100);
        // Worn pictures by animation number: a shirt on the chest, a robe
        // from the shoulders to the knees, hair on the head, a pack on the back.
        gumpAt(50000 + kShirtAnim, 120, 240, 40, 60, 40, 40, 0x3331);
        gumpAt(60000 + kShirtAnim, 120, 240, 40, 60, 40, 40, 0x3332);
        gumpAt(50000 + kRobeAnim, 120, 240, 30, 50, 60, 120, 0x3333);
        gumpAt(50000 + kHairAnim, 120, 240, 50, 0, 20, 15, 0x3334);
        gumpAt(50000 + kPackAnim, 120, 240, 90, 40, 25, 30, 0x3335);
        gump(kStackArt, 110, 100, 0x4441);
        gump(kStackThumbArt, 10, 14, 0x4442);
        gumps_.write(dir.path(), GumpIdx);
        // Static art of the items.
        // Coins show more of a pile as it grows.
        for (Graphic g = kCoins; g <= kCoins + 2; ++g) art(g, 20, 16, kGoldColour);
        art(kPlank, 70, 10, kPlankColour);
        art(kBag, 24, 24, 0x0C0C);
        art(kSmallBox, 30, 20, 0x0D0D);
        art(kApple, 12, 12, 0x7C00);
        art(kHair, 10, 10, 0x0E0E);
        arts.write(dir.path(), ArtIdx);
        ks::test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        store.open({dir.path(), dir.path(), true, 0}, messages);

        ui::UiServices& s = gumps.services();
        s.gumps = &gumpReader;
        s.art = &artReader;
        s.hues = &hues;
        HueEntry red;
        makeRamp(red, 0x0400, 0x7C00, "red");
        hues.setEntry(4, red);  // hue 5

        tiles.set(kCoins, world::TileFlag::Stackable);
        tiles.set(kPack, world::TileFlag::Container | world::TileFlag::Wearable);
        tiles.statics[kPack].quality = kBackpackLayer;
        tiles.statics[kPack].animation = kPackAnim;
        tiles.set(kBag, world::TileFlag::Container);
        tiles.set(kSmallBox, world::TileFlag::Container);
        tiles.set(kPlank, 0);
        tiles.set(kApple, 0);
        wearable(kShirt, 13, kShirtAnim);
        wearable(kRobe, 22, kRobeAnim);
        wearable(kHair, 11, kHairAnim);
        gumps.setContainerOpener(containerOpener(links));
        gumps.setOpener(kPaperdollGumpId, paperdollOpener(links, {}));
        gumps.setOpener(kStackGumpId, stackOpener(links));
    }

    // --- the world --------------------------------------------------------------
    world::CContainer* backpack(Serial s = kPackSerial) {
        auto* pack = static_cast<world::CContainer*>(w.createItem(s, kPack, 0));
        w.equip(*pack, w.player(), kBackpackLayer);
        return pack;
    }
    world::CItem* inside(world::CContainer& c, Serial s, Graphic g, uint16_t x, uint16_t y, uint16_t amount = 1,
                         Hue hue = 0) {
        world::CItem* i = w.createItem(s, g, 0);
        i->amount = amount;
        i->hue = hue;
        w.putIntoContainer(*i, c, x, y);
        return i;
    }
    world::CItem* worn(world::CMobile& m, Serial s, Graphic g, int layer) {
        world::CItem* i = w.createItem(s, g, 0);
        w.equip(*i, m, layer);
        return i;
    }
    CContainerGump* openContainer(world::CContainer& c, int art) {
        ui::CGump* g = gumps.OpenGump(c.serial, art, nullptr, true);
        c.openWindow = g ? g->id() : world::kNoWindow;
        return static_cast<CContainerGump*>(g);
    }
    CPaperdollGump* openDoll(Serial mobile) {
        return static_cast<CPaperdollGump*>(gumps.OpenGump(mobile, kPaperdollGumpId));
    }
    // Picks up an item lying beside the player (all of a pile).
    ui::CGump* carry(Serial s, Graphic g, uint16_t amount = 1, Hue hue = 0) {
        world::CItem* i = item(s, g, 101, 100, 0, amount);
        i->hue = hue;
        w.pickUp(*i, amount);
        takeSent();
        sounds.clear();
        return gumps.find(w.held.dragWindow);
    }
    // A window's screen point at its local (x, y).
    static void at(const ui::CGump& g, int lx, int ly, int& sx, int& sy) {
        g.screenOrigin(sx, sy);
        sx += lx, sy += ly;
    }
    void dropAt(const ui::CGump& g, int lx, int ly) {
        int sx, sy;
        at(g, lx, ly, sx, sy);
        mouseX = sx, mouseY = sy;
        gumps.onLeftUp(sx, sy);
    }
    // The colour of a window's shown frame at a local point.
    static Pixel pixel(const ui::CGump& g, int lx, int ly) {
        const ui::GumpBitmap& f = g.frames[size_t(g.currentFrame)];
        return f.at(lx, ly);
    }
    void draw() { gumps.Composite(ui::kScreenRect, nullptr); }

    static constexpr Serial kPackSerial = 0x40000100;
    static constexpr uint16_t kShirtAnim = 434, kRobeAnim = 500, kHairAnim = 600, kPackAnim = 700;

private:
    void gump(int id, int width, int height, Pixel colour) {
        std::vector<std::vector<std::pair<uint16_t, uint16_t>>> rows(size_t(height), {{colour, uint16_t(width)}});
        gumps_.add(uint32_t(id), ks::test::gumpRecord(rows), int32_t(uint32_t(width) << 16 | uint32_t(height)));
    }
    // A width x height picture, transparent but for a rectangle.
    void gumpAt(int id, int width, int height, int rx, int ry, int rw, int rh, Pixel colour) {
        std::vector<std::vector<std::pair<uint16_t, uint16_t>>> rows;
        for (int r = 0; r < height; ++r) {
            if (r < ry || r >= ry + rh) rows.push_back({{0, uint16_t(width)}});
            else rows.push_back({{0, uint16_t(rx)}, {colour, uint16_t(rw)}, {0, uint16_t(width - rx - rw)}});
        }
        gumps_.add(uint32_t(id), ks::test::gumpRecord(rows), int32_t(uint32_t(width) << 16 | uint32_t(height)));
    }
    void art(Graphic g, int width, int height, Pixel colour) {
        ks::test::StaticArtBuilder b;
        b.width = width;
        for (int r = 0; r < height; ++r) b.rows.push_back({{0, std::vector<uint16_t>(size_t(width), colour)}});
        arts.add(kStaticArtBase + g, b.build());
    }
    void wearable(Graphic g, int layer, uint16_t anim) {
        tiles.set(g, world::TileFlag::Wearable);
        tiles.statics[g].quality = uint8_t(layer);
        tiles.statics[g].animation = anim;
    }

    ks::test::TempDir dir;
    ks::test::IndexedFiles gumps_, arts;

public:
    DataStore store;
    GumpReader gumpReader{store};
    ArtReader artReader{store};
    HueTable hues;
};

}  // namespace ks::windows::test
