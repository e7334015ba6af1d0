// Containers and paperdolls against the local server through the client's
// own parts: a double click on the player opens its paperdoll, one on the
// paperdoll's backpack opens the backpack, gold dragged out asks for an
// amount, and the amount taken goes into a chest's window. Golden frames of
// the windows as the player sees them (the amount window among them); a
// double click on the guide seal opens the game's web site.
#include <functional>
#include <string>
#include <vector>

#include "net/message_ids.h"
#include "windows/container_gump.h"
#include "windows/message_gump.h"
#include "windows/paperdoll_gump.h"
#include "windows/stack_gump.h"
#include "world_golden_fixture.h"

namespace ks::test {
namespace {

constexpr int kPasses = 6000;
constexpr int kLeft = 0;

class ItemWindowsE2eTest : public WorldGoldenTest {
protected:
    world::CWorld& world() { return app->world().world(); }
    void settleFor(int passes = 300) { runUntil([] { return false; }, passes); }

    void mouse(plat::Event::Type type, int button, int x, int y) {
        window().setMouse(x, y);
        plat::Event e;
        e.type = type;
        e.button = button;
        e.x = x, e.y = y;
        window().push(e);
    }
    void press(int x, int y) { mouse(plat::Event::Type::MouseDown, kLeft, x, y); }
    void release(int x, int y) { mouse(plat::Event::Type::MouseUp, kLeft, x, y); }
    void moveTo(int x, int y) { mouse(plat::Event::Type::MouseMove, 0, x, y); }
    void doubleClick(int x, int y) {
        press(x, y);
        release(x, y);
        settleFor(2);
        press(x, y);
        release(x, y);
    }
    void type(char ch) {
        plat::Event e;
        e.type = plat::Event::Type::Char;
        e.ch = ch;
        window().push(e);
    }
    // A screen point of the drawn world view showing an object that matches.
    bool pointOf(const std::function<bool(world::CWorldObject&)>& match, int& x, int& y) {
        for (y = 8; y < 472; y += 4)
            for (x = 8; x < 632; x += 4)
                if (world::CWorldObject* o = app->world().view().objectAt(x, y, false); o && match(*o)) return true;
        return false;
    }
    // The first open window of a kind, as its class.
    template <typename T>
    T* open(Serial owner) {
        for (ui::CGump* g : app->gumps().topLevel())
            if (auto* w = dynamic_cast<T*>(g); w && !g->closed() && (owner == kNoSerial || g->owner == owner))
                return w;
        return nullptr;
    }
    ::testing::AssertionResult shows(const std::string& name) {
        settle();
        std::vector<uint16_t> frame = window().lastFrame();
        return matchesGolden(name, frame.data(), 640, 480);
    }
    // The paperdoll of a mobile, opened by a double click on it in the world.
    windows::CPaperdollGump* dollByClicking(const std::function<bool(world::CWorldObject&)>& match) {
        int x = 0, y = 0;
        if (!pointOf(match, x, y)) return nullptr;
        doubleClick(x, y);
        runUntil([&] { return open<windows::CPaperdollGump>(kNoSerial) != nullptr; }, kPasses);
        return open<windows::CPaperdollGump>(kNoSerial);
    }
    std::vector<std::vector<uint8_t>> received(uint8_t id) {
        std::vector<std::vector<uint8_t>> out;
        for (const server::RecordedMessage& m : server->received())
            if (m.game && !m.bytes.empty() && m.bytes[0] == id) out.push_back(m.bytes);
        return out;
    }
};

TEST_F(ItemWindowsE2eTest, PaperdollsOfThePlayerAndOfAWoman) {
    settle();
    app->world().texts().barks().destroyAll();
    windows::CPaperdollGump* own = dollByClicking([](world::CWorldObject& o) { return o.isPlayer(); });
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->own());
    EXPECT_FALSE(own->title().empty());
    EXPECT_TRUE(shows(world().player().graphic == 401 ? "paperdoll_own_female" : "paperdoll_own_male"));
    EXPECT_EQ(own->x, 640 - app->gumps().services().gumps->gumpSize(windows::kPaperdollGumpId).width);
    EXPECT_EQ(own->y, 0);

    // A double click on the guide seal opens the game's web site through the
    // desktop; when no browser starts, a message says so.
    Size seal = app->gumps().services().gumps->gumpSize(windows::kGuideIconArt);
    int sx = 27 + seal.width / 2, sy = 196 + seal.height / 2;
    own->toScreen(sx, sy);
    doubleClick(sx, sy);
    settleFor(20);
    EXPECT_EQ(backend.recordedPrograms().opened, std::vector<std::string>{"https://www.elvara.example/"});
    backend.recordedPrograms().works = false;
    settleFor(600);
    doubleClick(sx, sy);
    settleFor(20);
    ASSERT_NE(app->gumps().modal(), nullptr);
    auto* box = dynamic_cast<windows::CMessageGump*>(app->gumps().modal());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Web browser not found!");
    box->confirm();
    app->gumps().destroy(own);
    ASSERT_TRUE(runUntil([&] { return open<windows::CPaperdollGump>(kNoSerial) == nullptr; }, kPasses));

    windows::CPaperdollGump* woman = dollByClicking([](world::CWorldObject& o) {
        return o.isMobile() && !o.isPlayer() && o.graphic == 401;
    });
    ASSERT_NE(woman, nullptr);
    EXPECT_FALSE(woman->own());
    EXPECT_TRUE(shows("paperdoll_woman"));
}

TEST_F(ItemWindowsE2eTest, GoldFromTheBackpackIntoAChestWithAnAmount) {
    settle();
    app->world().texts().barks().destroyAll();
    ui::CGumpManager& gumps = app->gumps();
    // The chest near the start, opened by a double click; its window moved down.
    int x = 0, y = 0;
    Serial chest = kNoSerial;
    ASSERT_TRUE(pointOf(
        [&](world::CWorldObject& o) {
            if (!o.isItem() || o.graphic != wb::tiles::kMetalChest) return false;
            chest = static_cast<world::CItem&>(o).serial;
            return true;
        },
        x, y));
    doubleClick(x, y);
    ASSERT_TRUE(runUntil([&] { return open<windows::CContainerGump>(chest) != nullptr; }, kPasses));
    windows::CContainerGump* chestWindow = open<windows::CContainerGump>(chest);
    gumps.MoveBy(chestWindow, -20, 240, true);

    // The backpack, by a double click on it in the player's paperdoll.
    windows::CPaperdollGump* doll = dollByClicking([](world::CWorldObject& o) { return o.isPlayer(); });
    ASSERT_NE(doll, nullptr);
    // Moved from the top right corner to the left, clear of the chest's window.
    gumps.MoveBy(doll, 10 - doll->x, 160 - doll->y, true);
    settleFor(50);
    int px = -1, py = -1;
    for (int ly = 20; ly < doll->height && px < 0; ++ly)
        for (int lx = 8; lx < 180 && px < 0; ++lx)
            if (doll->layerAt(lx, ly) == windows::kBackpackLayer) px = lx, py = ly;
    ASSERT_GE(px, 0) << "no backpack on the paperdoll";
    doll->toScreen(px, py);
    Serial pack = world().player().layers[windows::kBackpackLayer]->serial;
    doubleClick(px, py);
    ASSERT_TRUE(runUntil([&] { return open<windows::CContainerGump>(pack) != nullptr; }, kPasses));
    windows::CContainerGump* packWindow = open<windows::CContainerGump>(pack);
    ASSERT_TRUE(runUntil([&] { return !static_cast<world::CContainer*>(world().find(pack))->contents.empty(); }, kPasses));
    EXPECT_TRUE(shows("container_backpack"));

    // The gold in it: pressed and moved, the amount window opens.
    Serial gold = kNoSerial;
    uint16_t had = 0;
    int gx = -1, gy = -1;
    for (int ly = 0; ly < packWindow->height && gx < 0; ++ly)
        for (int lx = 0; lx < packWindow->width && gx < 0; ++lx) {
            world::CItem* i = world().find(packWindow->itemAt(lx, ly));
            if (i && i->graphic == wb::tiles::kGold) gold = i->serial, had = i->amount, gx = lx, gy = ly;
        }
    ASSERT_GE(gx, 0) << "no gold in the backpack";
    ASSERT_GT(had, 7);
    packWindow->toScreen(gx, gy);
    server->clearReceived();
    press(gx, gy);
    moveTo(gx + 8, gy);
    ASSERT_TRUE(runUntil([&] { return open<windows::CStackGump>(gold) != nullptr; }, kPasses));
    release(gx + 8, gy);
    EXPECT_TRUE(shows("windows_amount"));
    type('7');
    type(13);
    ASSERT_TRUE(runUntil([&] { return world().held.holding; }, kPasses));
    EXPECT_EQ(world().held.amount, 7);
    EXPECT_EQ(open<windows::CStackGump>(gold), nullptr);

    // Carried over the chest's window and let go there.
    int cx = 120, cy = 140;
    chestWindow->toScreen(cx, cy);
    moveTo(cx, cy);
    settleFor(50);
    press(cx, cy);
    release(cx, cy);
    ASSERT_TRUE(runUntil([&] { return !received(msg::DropItem).empty() && !world().held.holding; }, kPasses));
    settleFor(200);
    uint16_t inChest = 0, inPack = 0;
    for (const server::ItemView& i : server->items()) {
        if (i.graphic != wb::tiles::kGold) continue;
        if (i.parent == chest) inChest += i.amount;
        if (i.parent == pack) inPack += i.amount;
    }
    EXPECT_EQ(inChest, 7);
    EXPECT_EQ(inPack, had - 7);
}

}  // namespace
}  // namespace ks::test
