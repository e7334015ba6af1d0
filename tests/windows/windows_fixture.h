#pragma once
// The world view's windows over a small world: a real world store and walker
// on a flat hand-made map, the window manager with a test clock, mouse and
// modifier keys, and a picker that answers from rectangles of the screen
// instead of drawn pixels.

#include <cstdint>
#include <vector>

#include "net/builders.h"
#include "render/screen_buffer.h"
#include "ui/gump_manager.h"
#include "walk_fixture.h"
#include "windows/container_gump.h"
#include "windows/drag_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/map_gump.h"
#include "windows/status_bar_gump.h"
#include "windows/world_links.h"

namespace ks::windows::test {

// Screen rectangles, front first, each showing an object (found again by
// serial, so a picked-up item is never handed out after it went).
class FakePicker : public WorldPicker {
public:
    struct Spot {
        ClipRect rect;
        world::CWorldObject* object;  // statics and land
        Serial serial;                // items and mobiles
    };
    explicit FakePicker(world::CWorld& world) : world_(world) {}
    std::vector<Spot> spots;

    world::CWorldObject* objectAt(int x, int y, bool includeLand) const override {
        for (const Spot& s : spots) {
            if (x < s.rect.left || y < s.rect.top || x >= s.rect.right || y >= s.rect.bottom) continue;
            world::CWorldObject* o = s.object;
            if (!o) o = world_.isPlayerSerial(s.serial) ? &world_.player() : world_.find(s.serial);
            if (!o || (o->isLand() && !includeLand)) continue;
            return o;
        }
        return nullptr;
    }

private:
    world::CWorld& world_;
};

// Items picked up get their dragged-item window, as the shell does it.
class WindowsHost : public move::test::ForwardingHost {
public:
    ui::CGumpManager* gumps = nullptr;
    const WorldLinks* links = nullptr;
    world::WindowId createDragWindow(Graphic g, Hue h, uint16_t amount) override {
        CDragGump* w = openDragWindow(*gumps, *links, g, h, amount, world::staticTileOf(*tiles, g).flags);
        return w ? w->id() : world::kNoWindow;
    }
    // Windows showing items draw them again (none once the windows are gone).
    void redrawWindow(world::WindowId w) override {
        if (gumps) refreshItemWindow(*gumps, w);
    }
    void containerChildAdded(world::WindowId w, world::CItem&) override { redrawWindow(w); }
    void containerChildRemoved(world::WindowId w, world::CItem&) override { redrawWindow(w); }
    void refreshPaperdolls(world::CMobile& m) override {
        if (gumps) refreshPaperdollsOf(*gumps, m.serial);
    }
    void closeWindow(world::WindowId w) override {
        if (gumps) gumps->destroy(w);
    }
    world::WindowId openStackWindow(world::CItem& item) override {
        ui::CGump* g = gumps ? gumps->OpenGump(item.serial, 49) : nullptr;
        return g ? g->id() : world::kNoWindow;
    }
    const world::TileInfoSource* tiles = nullptr;
};

inline std::vector<uint8_t> bytesOf(const CMessage& m) { return {m.bytes().begin(), m.bytes().end()}; }

class WindowsFixture {
public:
    static constexpr uint32_t kDoubleClickMs = 500;
    static constexpr Serial kPlayer = 1;

    WindowsFixture() {
        host.walker = &walker;
        host.gumps = &gumps;
        host.links = &links;
        host.tiles = &tiles;
        walker.attachMessageState(&handlers.state);
        w.setPlayerSerial(kPlayer);
        w.player().graphic = 400;
        w.place(w.player(), 100, 100, 0);
        walker.reset();
        mapWindow = gumps.create<CMapGump>(nullptr, links);
    }
    // The world outlives the windows: what it tells the host afterwards goes nowhere.
    ~WindowsFixture() { host.gumps = nullptr; }

    ui::UiServices services() {
        ui::UiServices s;
        s.ticks = [this] { return now; };
        s.doubleClickMs = kDoubleClickMs;
        s.mousePosition = [this](int& x, int& y) { x = mouseX, y = mouseY; };
        s.requestPointer = [this](int slot) { pointer = slot; };
        s.altHeld = [this] { return alt; };
        s.ctrlHeld = [this] { return ctrl; };
        s.playSound = [this](int n) { sounds.push_back(n); };
        return s;
    }

    // --- the world ---------------------------------------------------------------
    world::CItem* item(Serial s, Graphic g, uint16_t x, uint16_t y, int8_t z = 0, uint16_t amount = 1) {
        world::CItem* i = w.createItem(s, g, 0);
        i->amount = amount;
        w.place(*i, x, y, z);
        return i;
    }
    world::CMobile* mobile(Serial s, uint16_t x, uint16_t y) {
        auto* m = static_cast<world::CMobile*>(w.createItem(s, 400, 0));
        w.place(*m, x, y, 0);
        return m;
    }
    // A land cell object for the picker (not placed in the world).
    world::CLand& land(uint16_t x, uint16_t y, int8_t z = 0) {
        lands.push_back(std::make_unique<world::CLand>());
        world::CLand& l = *lands.back();
        l.x = x, l.y = y, l.z = z;
        return l;
    }
    void spot(ClipRect r, Serial s) { picker.spots.push_back({r, nullptr, s}); }
    void spot(ClipRect r, world::CWorldObject& o) { picker.spots.push_back({r, &o, kNoSerial}); }

    // --- the mouse ---------------------------------------------------------------
    void press(int x, int y) { mouseX = x, mouseY = y, gumps.onLeftDown(x, y); }
    void release(int x, int y) { mouseX = x, mouseY = y, gumps.onLeftUp(x, y); }
    void rightPress(int x, int y) { mouseX = x, mouseY = y, gumps.onRightDown(x, y); }
    void rightRelease(int x, int y) { mouseX = x, mouseY = y, gumps.onRightUp(x, y); }
    void tick() { gumps.Tick(); }

    // The messages sent since the last call.
    std::vector<std::vector<uint8_t>> takeSent() {
        auto out = std::move(sink.sent);
        sink.sent.clear();
        return out;
    }

    move::test::FakeMap map;
    world::test::FakeTiles tiles;
    WindowsHost host;
    world::test::RecordingSink sink;
    world::CWorld w{tiles, host, sink};
    world::CWorldHandlers handlers{w, host, sink};
    move::CWalkability walk{map, tiles, w, host};
    move::test::FixedSpeeds speeds;
    move::test::ScriptedWalkerHost walkerHost;
    move::CWalker walker{w, host, sink, walk, speeds, walkerHost};
    FakePicker picker{w};
    TargetMode target;
    WorldLinks links{w, walker, picker, target};
    ScreenBuffer screen;
    uint32_t now = 1000;
    int mouseX = 0, mouseY = 0;
    bool alt = false, ctrl = false;
    int pointer = -1;
    std::vector<int> sounds;
    std::vector<std::unique_ptr<world::CLand>> lands;
    ui::CGumpManager gumps{screen, services()};
    CMapGump* mapWindow = nullptr;
};

}  // namespace ks::windows::test
