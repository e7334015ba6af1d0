// The paperdoll: which layers show, which art a worn item takes, what a drop
// on it sends, and picking up from it.
#include <functional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "item_windows_fixture.h"

namespace ks::windows::test {
namespace {

// Layer 13 or 19 is hidden when 22 is also held, and layer 3 or 4 when 24 is. Layer 5 stays shown
// even with 22 and 24 held, and no layer hides when held alone.
TEST(PaperdollLayersTest, HiddenLayers) {
    struct Case {
        int layer;
        std::set<int> held;
        bool hidden;
    } cases[] = {
        {13, {13, 22}, true},  {19, {19, 22}, true}, {13, {13}, false}, {22, {22}, false},
        {3, {3, 24}, true},    {4, {4, 24}, true},   {3, {3}, false},   {5, {5, 22, 24}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layerHidden(c.layer, [&](int l) { return c.held.count(l) > 0; }), c.hidden) << c.layer;
    }
}

// A male figure uses 50000 + anim and a female one 60000 + anim, falling back to the male number;
// -1 means no art.
TEST(PaperdollArtTest, NumbersWithoutWrapping) {
    struct Case {
        const char* what;
        uint16_t anim;
        bool female;
        std::set<int> present;
        int art;
    } cases[] = {
        {"male art", 434, false, {50434, 60434}, 50434},
        {"female art where it exists", 434, true, {50434, 60434}, 60434},
        {"male art for a woman without her own", 434, true, {50434}, 50434},
        {"missing", 434, false, {}, -1},
        {"past the last gump number: missing, never wrapped", 20000, false, {70000 & 0xFFFF}, -1},
        {"the female number past the last, the male one present", 5535, true, {55535}, 55535},
    };
    // For anim 20000 the male number 70000 exceeds 16 bits, and its truncation 4464 is present yet
    // must not be found. For 5535 the female number 65535 counts as missing, so the male 55535 is
    // used.
    for (const Case& c : cases) {
        EXPECT_EQ(paperdollArtOf(c.anim, c.female, [&](int a) { return c.present.count(a) > 0; }), c.art) << c.what;
    }
}

class PaperdollGumpTest : public ::testing::Test, public ItemWindowsFixture {
protected:
    static constexpr Serial kShirtSerial = 0x40000050, kRobeSerial = 0x40000051, kHeld = 0x40000060;
    // Every test starts with the player wearing a shirt on layer 13 and the player's own paperdoll
    // open.
    void SetUp() override {
        pack = backpack();
        worn(w.player(), kShirtSerial, kShirt, 13);
        doll = openDoll(kPlayer);
        ASSERT_NE(doll, nullptr);
        ASSERT_TRUE(doll->own());
    }
    world::CContainer* pack = nullptr;
    CPaperdollGump* doll = nullptr;
};

TEST_F(PaperdollGumpTest, OpensAgainstTheTopRightCornerOnce) {
    EXPECT_EQ(doll->x, ui::kScreenWidth - 250);  // gump art 10's width
    EXPECT_EQ(doll->y, 0);
    // Opening the same figure's paperdoll again returns the window already open instead of a
    // second one.
    EXPECT_EQ(openDoll(kPlayer), doll);
}

TEST_F(PaperdollGumpTest, ARobeHidesTheShirt) {
    // The shirt's picture lies at (40..80, 60..100) of the figure; the robe's
    // at (30..90, 50..170): both cover (60, 80).
    const int px = 8 + 60, py = 19 + 80;
    EXPECT_EQ(doll->layerAt(px, py), 13);
    // A robe worn on layer 22 covers the shirt at that point; once it is destroyed, the shirt's
    // layer and colour come back.
    world::CItem* robe = worn(w.player(), kRobeSerial, kRobe, 22);
    EXPECT_EQ(doll->layerAt(px, py), 22);
    draw();
    EXPECT_EQ(pixel(*doll, px, py), Pixel(0x3333));
    w.destroy(robe);
    draw();
    EXPECT_EQ(doll->layerAt(px, py), 13);
    EXPECT_EQ(pixel(*doll, px, py), Pixel(0x3331));
}

TEST_F(PaperdollGumpTest, FemaleBodiesTakeTheirOwnArt) {
    // With graphic 401 and a refresh, the shirt takes its other art and the figure its own
    // picture.
    w.player().graphic = 401;
    doll->refresh();
    draw();
    EXPECT_EQ(pixel(*doll, 8 + 60, 19 + 80), Pixel(0x3332));
    EXPECT_EQ(pixel(*doll, 8 + 5, 19 + 5), Pixel(0x6319)) << "the female figure";
}

TEST_F(PaperdollGumpTest, DropDecisions) {
    struct Case {
        const char* what;
        Graphic graphic;
        bool overDoll;  // moved over the paperdoll first (it highlights a free layer)
        int x, y;
        std::vector<CMessage> expected;
    };
    // A dragged robe hovered over a free spot highlights layer 22 and sends an equip request on
    // drop. An item dropped on the worn backpack goes into it, with 0xFFFF as both coordinates.
    // Coins beside the figure, or a robe dropped without hovering first, send nothing.
    const Case cases[] = {
        {"a robe onto a free layer", kRobe, true, 20, 250, {buildEquipRequest(kHeld, 22, kPlayer)}},
        {"onto the worn backpack: into it", kCoins, false, 8 + 100, 19 + 50,
         {buildDropItem(kHeld, 0xFFFF, 0xFFFF, 0, kPackSerial)}},
        {"coins beside the figure", kCoins, true, 20, 250, {}},
        {"a robe never shown over the paperdoll", kRobe, false, 20, 250, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::CGump* drag = carry(kHeld, c.graphic);
        ASSERT_NE(drag, nullptr);
        ui::GumpId dragId = drag->id();
        int sx, sy;
        at(*doll, c.x, c.y, sx, sy);
        if (c.overDoll) {
            mouseX = sx, mouseY = sy;
            tick();
        }
        if (c.overDoll && c.graphic == kRobe) {
            EXPECT_EQ(doll->highlightedLayer(), 22);
        }
        dropAt(*doll, c.x, c.y);
        std::vector<std::vector<uint8_t>> want;
        for (const CMessage& m : c.expected) want.push_back(bytesOf(m));
        EXPECT_EQ(takeSent(), want);
        // The drag window closes and a sound plays only when a request was sent; the highlight is
        // cleared in every case.
        EXPECT_EQ(gumps.find(dragId) == nullptr, !c.expected.empty());
        EXPECT_EQ(sounds.empty(), !c.expected.empty());
        EXPECT_EQ(doll->highlightedLayer(), -1);
        // Cleanup, so that the next case carries a fresh item.
        if (ui::CGump* d = gumps.find(dragId)) gumps.destroy(d);
        w.held = {};
    }
}

TEST_F(PaperdollGumpTest, PreviewsTheDraggedItemOnTheFreeLayer) {
    carry(kHeld, kRobe);
    int sx, sy;
    // Hovering the dragged robe at 20, 250 and ticking previews it on layer 22, so the robe's
    // colour shows at figure point 35, 150 before any drop.
    at(*doll, 20, 250, sx, sy);
    mouseX = sx, mouseY = sy;
    tick();
    draw();
    EXPECT_EQ(pixel(*doll, 8 + 35, 19 + 150), Pixel(0x3333));
}

TEST_F(PaperdollGumpTest, PickUpByMovingOrHolding) {
    struct Case {
        const char* what;
        bool own;
        int layerX, layerY;
        bool hold;  // hold past the double-click time instead of moving
        Serial taken;
    } cases[] = {
        {"moving from the shirt", true, 8 + 60, 19 + 80, false, kShirtSerial},
        {"holding on the shirt", true, 8 + 60, 19 + 80, true, kShirtSerial},
        {"the backpack stays on", true, 8 + 100, 19 + 50, false, kNoSerial},
        {"another's paperdoll", false, 8 + 60, 19 + 80, false, kNoSerial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the shirt back if an earlier case lifted it.
        if (!w.find(kShirtSerial)) worn(w.player(), kShirtSerial, kShirt, 13);
        CPaperdollGump* target = doll;
        if (!c.own) {
            world::CMobile* other = mobile(7, 101, 101);
            worn(*other, 0x40000070, kShirt, 13);
            target = openDoll(7);
            ASSERT_NE(target, nullptr);
        }
        int sx, sy;
        at(*target, c.layerX, c.layerY, sx, sy);
        press(sx, sy);
        // A pick-up starts either by holding 600 ms past the press or by moving 6 pixels before
        // the tick. The backpack and another mobile's paperdoll never give one.
        if (c.hold) {
            now += 600;
        } else {
            mouseX = sx + 6;
        }
        tick();
        EXPECT_EQ(w.held.holding, c.taken != kNoSerial);
        if (c.taken != kNoSerial) EXPECT_EQ(w.held.serial, c.taken);
        release(mouseX, mouseY);
        now += 1000;
        if (ui::CGump* d = gumps.find(w.held.dragWindow)) gumps.destroy(d);
        w.held = {};
        takeSent();
    }
}

TEST_F(PaperdollGumpTest, ButtonsSendTheirRequests) {
    struct Case {
        int x, y;
        std::vector<CMessage> expected;
    } cases[] = {
        {185 + 5, 151 + 5, {buildQueryRequest(5, kPlayer)}},
        {185 + 5, 44 + 5, {buildHelpRequest()}},
    };
    // Clicking at 190, 156 of the window sends buildQueryRequest(5, kPlayer), and clicking at 190,
    // 49 sends a help request; each press and release pair is checked on its own.
    for (const Case& c : cases) {
        int sx, sy;
        at(*doll, c.x, c.y, sx, sy);
        press(sx, sy);
        release(sx, sy);
        std::vector<std::vector<uint8_t>> want;
        for (const CMessage& m : c.expected) want.push_back(bytesOf(m));
        EXPECT_EQ(takeSent(), want);
    }
}

TEST_F(PaperdollGumpTest, WarButtonFollowsTheWarState) {
    ui::CGump* war = nullptr;
    for (ui::CGump* child : doll->children())
        if (child->x == 185 && child->y == 205) war = child;
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(war->gumpArt, 2021);
    // Entering war mode switches the art of that same child from 2021 to 2024.
    doll->setWarMode(true);
    EXPECT_EQ(war->gumpArt, 2024);
}

}  // namespace
}  // namespace ks::windows::test
