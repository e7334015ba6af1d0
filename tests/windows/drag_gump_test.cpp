// The dragged item: its picture, where it may be dropped on the world, and
// what holds the mouse meanwhile.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "windows/container_table.h"
#include "windows_fixture.h"

namespace ks::windows::test {
namespace {

// Each row gives a graphic, an amount and tile flags, and the art dragArtFor should pick and
// whether it draws the item twice. Graphic 654 stays 654 at amounts 0 and 1, becomes 655 from 2 to
// 5 and 656 at 6. Graphic 3821 at 1000 becomes 3823. Graphic 0x0F00 keeps its art: it is doubled
// at amount 2 but not at 1, and not at 9 once the stackable flag is gone.
TEST(DragArtTest, CoinsByAmountAndPilesTwice) {
    constexpr uint32_t kStack = world::TileFlag::Stackable;
    struct Case {
        Graphic graphic;
        uint16_t amount;
        uint32_t flags;
        uint32_t art;
        bool doubled;
    } cases[] = {
        {654, 0, kStack, 654, false},   {654, 1, kStack, 654, false},   {654, 2, kStack, 655, false},
        {654, 5, kStack, 655, false},   {654, 6, kStack, 656, false},   {3821, 1000, kStack, 3823, false},
        {0x0F00, 2, kStack, 0x0F00, true}, {0x0F00, 1, kStack, 0x0F00, false}, {0x0F00, 9, 0, 0x0F00, false},
    };
    for (const Case& c : cases) {
        // The trace names the graphic and amount, so a failure inside the loop shows which row it
        // came from.
        SCOPED_TRACE(testing::Message() << c.graphic << " x " << c.amount);
        DragArt a = dragArtFor(c.graphic, c.amount, c.flags);
        EXPECT_EQ(a.graphic, c.art);
        EXPECT_EQ(a.doubled, c.doubled);
    }
}

// containerGumpOf maps container graphics to gumps: 3701 to 60, 2620 to 72 and 1 to 9.
// fitsContainer checks an item's width and height against that gump's item area. So 142 x 94 fits
// gump 60 exactly, and a width of 143 is one pixel too wide.
TEST(ContainerTableTest, ItemAreasDecideWhatFits) {
    EXPECT_EQ(containerGumpOf(3701), 60);
    EXPECT_EQ(containerGumpOf(2620), 72);
    EXPECT_EQ(containerGumpOf(1), 9);
    EXPECT_TRUE(fitsContainer(3701, 142, 94));   // gump 60: 142 x 94
    EXPECT_FALSE(fitsContainer(3701, 143, 10));
    EXPECT_FALSE(fitsContainer(2711, 10, 57));  // gump 77: 64 x 56
    EXPECT_EQ(itemAreaOf(1234).right, 200);
}

// Each case in DropsOnTheWorld destroys the mobile, pile and box it made, so the next case can
// create them again under the same serials.
constexpr Serial kHeld = 0x40000010, kMobile = 5, kPile = 0x40000020, kBox = 0x40000030;
constexpr Graphic kCoinsGraphic = 0x0EED, kTable = 0x0B40, kLamp = 0x0A20, kBoxGraphic = 3701;
// The drop point: the item's body lies 22 pixels up and left of the mouse
// (the test art is empty, so the window has no size).
constexpr int kDropX = 342, kDropY = 342;
// The drop point 342, 342 moved 22 pixels up and left gives 320, 320, which lies inside this
// rectangle. Every case therefore finds the target it registered here.
constexpr ClipRect kTargetSpot{300, 300, 340, 340};

class DragGumpTest : public ::testing::Test, public WindowsFixture {
protected:
    // The table is a surface with a third value of 6, and the drop on it is expected at z 6. The
    // lamp carries no flags.
    void SetUp() override {
        tiles.set(kCoinsGraphic, world::TileFlag::Stackable);
        tiles.set(kTable, world::TileFlag::Surface | world::TileFlag::Impassable, 6);
        tiles.set(kLamp, 0, 10);
        tiles.set(kBoxGraphic, world::TileFlag::Container);
        // A pile beside the player, all taken (as the amount window would).
        mouseX = 120, mouseY = 110;
        // The pile is created at z 0 with an amount of 4, and all 4 are lifted.
        w.pickUp(*item(kHeld, kCoinsGraphic, 101, 100, 0, 4), 4);
        ASSERT_TRUE(w.held.holding);
        drag = gumps.find(w.held.dragWindow);
        ASSERT_NE(drag, nullptr);
        // This discards the pick-up message, and the next line drops the spots, so each test sees
        // only its own messages and targets.
        takeSent();
        picker.spots.clear();
    }
    // The window held.dragWindow names; the tests treat it as a CDragGump.
    ui::CGump* drag = nullptr;
};

// Each case sets up what lies under the drop point, calls drop and compares the sent messages. An
// empty expectation means a refusal, for which drop must return false. Drops on the ground or a
// table send the cell and z with container 0xFFFFFFFF. Drops on a mobile or container send 0xFFFF
// coordinates and its serial. A merge sends the pile's own cell, z and serial.
TEST_F(DragGumpTest, DropsOnTheWorld) {
    struct Case {
        const char* what;
        std::function<void(DragGumpTest&)> arrange;
        std::vector<CMessage> expected;  // none: refused
    };
    const Case cases[] = {
        {"ground two cells away", [](DragGumpTest& t) { t.spot(kTargetSpot, t.land(102, 101, 3)); },
         {buildDropItem(kHeld, 102, 101, 3, 0xFFFFFFFF)}},
        {"ground four cells away", [](DragGumpTest& t) { t.spot(kTargetSpot, t.land(104, 100)); }, {}},
        {"a mobile in reach gets it",
         [](DragGumpTest& t) {
             t.mobile(kMobile, 101, 101);
             t.spot(kTargetSpot, kMobile);
         },
         {buildDropItem(kHeld, 0xFFFF, 0xFFFF, 0, kMobile)}},
        {"a mobile out of reach",
         [](DragGumpTest& t) {
             t.mobile(kMobile, 105, 100);
             t.spot(kTargetSpot, kMobile);
         },
         {}},
        {"a pile of the same kind merges",
         [](DragGumpTest& t) {
             t.item(kPile, kCoinsGraphic, 99, 100, 2, 7);
             t.spot(kTargetSpot, kPile);
         },
         {buildDropItem(kHeld, 99, 100, 2, kPile)}},
        {"a pile of another hue",
         [](DragGumpTest& t) {
             // Hue 33 makes the pile differ from the held coins, which are hue 0, so the merge is
             // refused.
             t.item(kPile, kCoinsGraphic, 99, 100, 0, 7)->hue = 33;
             t.spot(kTargetSpot, kPile);
         },
         {}},
        {"a container it fits",
         [](DragGumpTest& t) {
             t.item(kBox, kBoxGraphic, 100, 99);
             t.spot(kTargetSpot, kBox);
         },
         {buildDropItem(kHeld, 0xFFFF, 0xFFFF, 0, kBox)}},
        {"a table: on its top",
         [](DragGumpTest& t) {
             // The table stands at z 0, yet the drop lands at z 6, its top, from the height given
             // in SetUp.
             world::CWorldObject* table = t.w.createStatic(kTable, 0);
             t.w.place(*table, 101, 101, 0);
             t.spot(kTargetSpot, *table);
         },
         {buildDropItem(kHeld, 101, 101, 6, 0xFFFFFFFF)}},
        {"something that is no surface",
         [](DragGumpTest& t) {
             // Without the surface flag the lamp gives nothing to drop on.
             world::CWorldObject* lamp = t.w.createStatic(kLamp, 0);
             t.w.place(*lamp, 101, 101, 0);
             t.spot(kTargetSpot, *lamp);
         },
         {}},
        {"nothing under the item", [](DragGumpTest&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Spots and sounds are cleared on each pass so a case cannot hit the previous case's
        // target.
        picker.spots.clear();
        sounds.clear();
        c.arrange(*this);
        auto* d = static_cast<CDragGump*>(drag);
        mouseX = kDropX, mouseY = kDropY;
        bool dropped = d->drop(kDropX, kDropY);
        std::vector<std::vector<uint8_t>> expected;
        for (const CMessage& m : c.expected) expected.push_back(bytesOf(m));
        EXPECT_EQ(takeSent(), expected);
        EXPECT_EQ(dropped, !c.expected.empty());
        // Only the mobile, pile and box are destroyed here. Statics placed by earlier cases stay
        // in the world, but their spots are gone.
        for (Serial s : {kMobile, kPile, kBox})
            if (world::CItem* o = w.find(s)) w.destroy(o);
    }
}

// Cell 104,100 is out of reach: one refusal sound plays, the window stays open and still holds the
// mouse, and nothing is sent.
TEST_F(DragGumpTest, ARefusedDropSoundsAndKeepsTheItem) {
    spot(kTargetSpot, land(104, 100));
    release(kDropX, kDropY);
    EXPECT_EQ(sounds, std::vector<int>{kRefusalSound});
    EXPECT_EQ(gumps.find(w.held.dragWindow), drag);
    EXPECT_EQ(gumps.captured(), drag);
    EXPECT_TRUE(takeSent().empty());
}

// The id is saved first because the window is gone after the drop. The check below then looks it
// up by that id.
TEST_F(DragGumpTest, AnAcceptedDropClosesTheWindowAndLetsGoOfTheMouse) {
    ui::GumpId id = drag->id();
    spot(kTargetSpot, land(102, 100));
    release(kDropX, kDropY);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(gumps.find(id), nullptr);
    EXPECT_EQ(w.held.dragWindow, world::kNoWindow);
    EXPECT_EQ(gumps.captured(), nullptr);
    EXPECT_EQ(takeSent(), std::vector<std::vector<uint8_t>>{bytesOf(buildDropItem(kHeld, 102, 100, 0, 0xFFFFFFFF))});
}

TEST_F(DragGumpTest, TheRightButtonWalksWhileCarrying) {
    // The spot covers the whole screen, so any point is the ground cell 103,100.
    spot({-1000, -1000, 2000, 2000}, land(103, 100));
    rightPress(500, 300);
    EXPECT_TRUE(mapWindow->rightHeld());
    tick();
    int steps = 0;
    // Step requests are the messages whose first byte is 0x02.
    for (const auto& m : takeSent()) steps += m[0] == 0x02;
    EXPECT_EQ(steps, 1);
    rightRelease(500, 300);
    // The item keeps the mouse.
    EXPECT_FALSE(mapWindow->rightHeld());
    EXPECT_EQ(gumps.captured(), drag);
}

TEST_F(DragGumpTest, FollowsTheMouseCentredWithinTheScreen) {
    mouseX = 200, mouseY = 150;
    tick();
    // The window is centred on the pointer: its corner is the mouse point minus half its width and
    // height.
    EXPECT_EQ(drag->x, 200 - drag->width / 2);
    EXPECT_EQ(drag->y, 150 - drag->height / 2);
}

// A paperdoll as far as a carried item sees it.
class FakePaperdoll : public ui::CGump {
public:
    // The only frame is filled with nonzero pixels, so any point in the 100 x 100 square at the
    // origin falls on it.
    explicit FakePaperdoll(Serial mobile) : CGump(0, 0, 1, 100, 100) {
        owner = mobile;
        frames[0].pixels.assign(frames[0].pixels.size(), 1);
    }
    bool IsPaperdoll() const override { return true; }
    // Each request is recorded. When the highlight is taken away, -1 arrives.
    void HighlightLayer(int layer) override { layers.push_back(layer); }
    std::vector<int> layers;
};

// The cap is wearable, with its quality naming layer 6. The drag starts at 300,300, outside the
// doll. Moving to 50,50 and ticking asks the doll to highlight layer 6 and records the doll as
// highlighted. Going back to 300 sends -1 and clears the highlight.
TEST(DragHighlightTest, AWearableItemOverAFreeLayerOfAPaperdollIsPreviewed) {
    constexpr Graphic kCap = 0x1715;
    constexpr int kHeadLayer = 6;
    WindowsFixture f;
    world::StaticTileInfo cap;
    cap.flags = world::TileFlag::Wearable;
    cap.quality = kHeadLayer;
    f.tiles.statics[kCap] = cap;
    // The doll belongs to the player, so the later equip fills a layer of this doll.
    auto* doll = f.gumps.create<FakePaperdoll>(nullptr, WindowsFixture::kPlayer);
    f.mouseX = 300, f.mouseY = 300;
    CDragGump* drag = openDragWindow(f.gumps, f.links, kCap, 0, 1, cap.flags);
    ASSERT_NE(drag, nullptr);
    f.mouseX = 50, f.mouseY = 50;
    f.tick();
    EXPECT_EQ(doll->layers, std::vector<int>{kHeadLayer});
    EXPECT_EQ(drag->highlighted(), doll->id());
    f.mouseX = 300;
    f.tick();
    EXPECT_EQ(doll->layers, (std::vector<int>{kHeadLayer, -1}));
    EXPECT_EQ(drag->highlighted(), ui::kNoGump);
    // An occupied layer is not offered.
    world::CItem* worn = f.w.createItem(0x40000099, kCap, 0);
    ASSERT_TRUE(f.w.equip(*worn, f.w.player(), kHeadLayer));
    f.mouseX = 50;
    f.tick();
    // Still two calls: with layer 6 occupied, hovering asks for no highlight at all.
    EXPECT_EQ(doll->layers.size(), 2u);
}

}  // namespace
}  // namespace ks::windows::test
