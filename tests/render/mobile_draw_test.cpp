#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "art_fixture.h"
#include "data/anim.h"
#include "data/hues.h"
#include "data/tile_data.h"
#include "fixture.h"
#include "render/mobile_draw.h"
#include "world_fixture.h"

namespace ks::render {
namespace {

using world::CCorpse;
using world::CItem;
using world::CMobile;

class FakePoses : public PoseSource {
public:
    std::map<const CMobile*, MobilePose> poses;
    MobilePose pose(const CMobile& m) const override {
        auto it = poses.find(&m);
        return it == poses.end() ? MobilePose{} : it->second;
    }
};

// Rows of palette indices from (left, top) relative to the anchor; a row of
// zeros is left out (transparent).
test::AnimFrameShape rows(int left, int top, const std::vector<std::vector<uint8_t>>& lines) {
    test::AnimFrameShape f;
    int width = 0;
    for (const auto& l : lines) width = std::max(width, int(l.size()));
    f.centreX = int16_t(-left);
    f.centreY = int16_t(-(top + int(lines.size())));
    f.width = int16_t(width);
    f.height = int16_t(lines.size());
    for (size_t y = 0; y < lines.size(); ++y)
        if (!lines[y].empty()) f.runs.push_back({left, top + int(y), lines[y]});
    return f;
}

test::AnimFrameShape box(int left, int top, int w, int h, uint8_t index = 1) {
    return rows(left, top, std::vector<std::vector<uint8_t>>(size_t(h), std::vector<uint8_t>(size_t(w), index)));
}

constexpr Pixel kGrey = 0x4210, kRed = 0x7C00, kBackground = 0x7FFF;
constexpr Pixel kCloak = 0x001F, kShirt = 0x03E0, kRobe = 0x0C63, kGloves = 0x0421, kPack = 0x1084, kTorch = 0x2108;
constexpr Pixel kShade946 = 0x1111, kShade5 = 0x2222;

// Equipment: graphic, animation body, colour.
constexpr uint16_t kCloakItem = 0x1500, kShirtItem = 0x1501, kRobeItem = 0x1502, kGlovesItem = 0x1503,
                   kPackItem = 0x1504, kTorchItem = 0x1505, kMountItem = 0x1506;
constexpr uint16_t kCloakAnim = 500, kShirtAnim = 501, kRobeAnim = 502, kGlovesAnim = 503, kPackAnim = 504,
                   kTorchAnim = 505;

// A small installation of animations around a human body (400), a few
// creatures and the worn items' bodies; screen (50, 60) shows each figure's
// anchor.
class MobileDrawTest : public ::testing::Test {
protected:
    static constexpr int kW = 100, kH = 100;

    void SetUp() override {
        // Every record absent up to the last one written (quicker than growing the index).
        anim.index.assign(size_t(recordFor(kFirstUndrawnBody, 4, 7)->record + 1) * 12, 0xFF);
        // The human: grey with two red rows at its feet, idle (4), walking (0)
        // and dying (21, six frames each its own colour).
        std::vector<std::vector<uint8_t>> human(20, std::vector<uint8_t>(8, 1));
        human[18].assign(8, 2);
        human[19].assign(8, 2);
        addAll(400, 4, {0, kGrey, kRed}, {rows(-4, -20, human)});
        addAll(400, 0, {0, kGrey, kRed}, std::vector<test::AnimFrameShape>(10, rows(-4, -20, human)));
        std::vector<test::AnimFrameShape> dying;
        for (int f = 0; f < 6; ++f) dying.push_back(box(-4, -20, 8, 20, uint8_t(f + 1)));
        addAll(400, 21, {0, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006}, dying);
        addAll(kFirstUndrawnBody, 4, {0, kGrey}, {box(-4, -20, 8, 20)});
        // Creatures: 150 (no shadow, idle 2), 20 (idle 1) reaching below its anchor,
        // 30 (idle 1) drawn with a hole and lopsided for mirroring.
        addAll(150, 2, {0, kGrey}, {box(-4, -20, 8, 20)});
        addAll(20, 1, {0, kGrey}, {box(-4, -5, 8, 10)});
        // Body 30: a row of two pixels, a hole at x = 0, then five more; a
        // second frame, and a third left empty.
        test::AnimFrameShape holey = rows(-2, -20, {{1, 1, 1, 1, 1, 1, 1, 1}});
        holey.runs = {{-2, -20, {1, 1}}, {1, -20, {1, 1, 1, 1, 1}}};
        test::AnimFrameShape empty;
        empty.empty = true;
        addAll(30, 1, {0, kGrey}, {holey, rows(-2, -20, {{1}}), empty});
        addAll(401, 4, {0, kGrey}, {box(-4, -5, 8, 10)});  // a human reaching below its anchor
        addAll(40, 1, {0, kGrey}, {box(-4, -20, 8, 10)});  // ends 10 above its anchor

        wear(kCloakItem, kCloakAnim, kCloak, box(-6, -18, 12, 4));
        wear(kShirtItem, kShirtAnim, kShirt, box(-5, -17, 10, 4));
        wear(kRobeItem, kRobeAnim, kRobe, box(-3, -10, 6, 3));
        wear(kGlovesItem, kGlovesAnim, kGloves, box(2, -5, 2, 2));
        wear(kPackItem, kPackAnim, kPack, box(-12, -3, 4, 2));
        wear(kTorchItem, kTorchAnim, kTorch, box(-8, -8, 2, 2));
        addAll(kTorchAnim, 0, {0, kTorch}, std::vector<test::AnimFrameShape>(10, box(-8, -8, 2, 2)));  // lit
        tiles.statics[kTorchItem].flags |= ks::TileFlag::LightSource;
        // The dying shirt, for corpses.
        std::vector<test::AnimFrameShape> shirtDying(6, box(-5, -17, 10, 4));
        addAll(kShirtAnim, 21, {0, kShirt}, shirtDying);
        anim.write(dir.path(), AnimIdx);
        test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        ASSERT_TRUE(store.open({dir.path(), dir.path(), true, 1}, messages));

        HueEntry grey, five;
        grey.colours.fill(kShade946);
        five.colours.fill(kShade5);
        hues.setEntry(kGreyHue, grey);
        hues.setEntry(5, five);

        data.anims = &reader;
        data.hues = &hues;
        data.tiles = &tiles;
        data.world = &world;
        data.poses = &poses;
        world.setPlayerSerial(1);
        world.player().graphic = 400;
        place(world.player());
        pixels.assign(kW * kH, kBackground);
    }

    // Records of (body, action) for every stored direction (facings 3 to 7).
    void addAll(uint32_t body, uint32_t action, const std::vector<uint16_t>& palette,
                const std::vector<test::AnimFrameShape>& frames) {
        for (uint32_t facing = 3; facing <= 7; ++facing)
            anim.add(recordFor(body, action, facing)->record, test::animRecord(palette, frames));
    }
    void wear(uint16_t graphic, uint16_t animBody, Pixel colour, const test::AnimFrameShape& frame) {
        world::StaticTileInfo t;
        t.flags = world::TileFlag::Wearable;
        t.animation = animBody;
        tiles.statics[graphic] = t;
        addAll(animBody, 4, {0, colour}, {frame});
    }
    void place(CMobile& m) { m.x = 100, m.y = 100, m.z = 0; }

    CMobile& mobile(uint16_t body, uint8_t facing = 4) {
        auto* m = static_cast<CMobile*>(world.createItem(nextMobile++, body, 0));
        m->graphic = body;
        m->facing = facing;
        place(*m);
        return *m;
    }
    CItem& dress(CMobile& m, uint16_t graphic, int layer, Hue hue = 0) {
        CItem* item = world.createEquipItem(nextItem++, graphic, 0);
        item->hue = hue;
        EXPECT_TRUE(world.equip(*item, m, layer));
        return *item;
    }
    CCorpse& corpse(uint16_t body, uint8_t facing = 4) {
        auto* c = static_cast<CCorpse*>(world.createItem(nextItem++, world::kCorpseGraphic, 0));
        c->amount = body;
        c->facing = facing;
        c->x = 100, c->y = 100, c->z = 0;
        return *c;
    }

    // A context whose camera puts the anchor at screen (50, 60).
    DrawContext context(WorldPoint anchor, bool ghost = false) {
        DrawContext ctx;
        ctx.surface = Surface::of(pixels.data(), kW, kH);
        ctx.clip = ClipRect{0, 0, kW, kH};
        ctx.cameraX = anchor.x - 50;
        ctx.cameraY = anchor.y - 60;
        ctx.playerGhost = ghost;
        ctx.data = &data;
        return ctx;
    }
    WorldPoint anchorOf(const CMobile& m) const { return mobileAnchor(m, poses.pose(m)); }
    // Draws the mobile anew on the background; returns the pixel at (dx, dy) from its anchor.
    Pixel drawn(const CMobile& m, int dx, int dy, bool ghost = false) {
        redraw(m, ghost);
        return at(dx, dy);
    }
    void redraw(const CMobile& m, bool ghost = false) {
        pixels.assign(kW * kH, kBackground);
        drawMobile(m, context(anchorOf(m), ghost), false);
    }
    Pixel at(int dx, int dy) const { return pixels[size_t((60 + dy) * kW + 50 + dx)]; }
    int changed() const { return int(kW * kH - std::count(pixels.begin(), pixels.end(), kBackground)); }

    test::TempDir dir;
    test::IndexedFiles anim;
    DataStore store;
    AnimReader reader{store};
    HueTable hues;
    world::test::FakeTiles tiles;
    world::test::RecordingHost host;
    world::test::RecordingSink sink;
    world::CWorld world{tiles, host, sink};
    FakePoses poses;
    RenderData data;
    std::vector<Pixel> pixels;
    Serial nextMobile = 0x100;
    Serial nextItem = 0x40000100;
};

// ---- choosing the action ----

TEST_F(MobileDrawTest, ChooseActionByBodyAndSituation) {
    enum Hand { Empty, Heavy, Light, TwoHanded, TorchHand };
    struct Case {
        uint16_t body;
        bool idle, running, war, mounted;
        Hand hand;
        int counter;
        uint32_t action;
        int frame;
    } cases[] = {
        {13, true, false, false, false, Empty, 7, 8, 2},     // idle cycle of 6 frames: counter mod 5
        {20, true, false, false, false, Empty, 7, 1, 0},
        {5, false, true, false, false, Empty, 12, 19, 3},    // a runner with its own running action
        {5, false, false, false, false, Empty, 12, 0, 3},
        {7, false, true, false, false, Empty, 12, 0, 3},
        {160, true, false, false, false, Empty, 12, 2, 0},
        {160, false, true, false, false, Empty, 12, 1, 3},
        {160, false, false, false, false, Empty, 12, 0, 3},
        {250, true, false, false, false, Empty, 6, 2, 0},
        {250, false, true, false, false, Empty, 6, 1, 2},   // 5 frames: counter mod 4
        {250, false, false, false, false, Empty, 6, 0, 2},
        {400, true, false, false, false, Empty, 6, 4, 0},
        {400, true, false, true, false, Empty, 6, 7, 0},
        {400, true, false, true, false, Heavy, 6, 7, 0},
        {400, true, false, true, false, TwoHanded, 6, 8, 0},
        {400, true, false, false, true, Empty, 6, 25, 0},
        {400, false, false, false, true, Empty, 7, 23, 3},
        {400, false, true, true, true, Empty, 7, 24, 3},
        {400, false, true, false, false, Empty, 12, 2, 3},
        {400, false, true, false, false, Light, 12, 2, 3},
        {400, false, true, false, false, Heavy, 12, 3, 3},
        {400, false, false, true, false, Heavy, 12, 15, 3},
        {400, false, false, false, false, Heavy, 12, 1, 3},
        {400, false, false, false, false, Light, 12, 0, 3},
        {400, false, false, false, false, Empty, 12, 0, 3},
        // A torch in hand 2 does not change the body's own action.
        {400, true, false, false, false, TorchHand, 12, 4, 0},
    };
    tiles.statics[0x1600].animation = 0x300;  // heavy
    tiles.statics[0x1601].animation = 0x241;  // light-weight
    tiles.statics[0x1602].animation = 0x26D;  // two-handed
    for (const Case& c : cases) {
        CMobile m(0x500);
        m.graphic = c.body;
        m.facing = 4;
        m.warMode = c.war;
        CItem mount(0x40000500), held(0x40000501);
        if (c.mounted) m.layers[world::kMountLayer] = &mount;
        uint16_t graphic[] = {0, 0x1600, 0x1601, 0x1602, kTorchItem};
        held.graphic = graphic[c.hand];
        if (c.hand != Empty) m.layers[c.hand == TwoHanded ? 1 : 2] = &held;
        MobilePose pose;
        pose.idle = c.idle;
        pose.running = c.running;
        pose.frameCounter = c.counter;
        ActionChoice got = chooseAction(m, c.body, pose, tiles);
        EXPECT_EQ(got.action, c.action) << c.body << " idle " << c.idle << " hand " << c.hand;
        EXPECT_EQ(got.frame, c.frame) << c.body << " idle " << c.idle << " hand " << c.hand;
        EXPECT_EQ(got.record, recordFor(c.body, c.action, 4));
    }
}

TEST_F(MobileDrawTest, IdleMonsterOfBody13CyclesFramesZeroToFourOfAction8) {
    CMobile m(0x500);
    m.graphic = 13;
    std::vector<int> frames;
    for (int counter = 0; counter < 10; ++counter) {
        MobilePose pose;
        pose.frameCounter = counter;
        ActionChoice c = chooseAction(m, 13, pose, tiles);
        EXPECT_EQ(c.action, 8u);
        frames.push_back(c.frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4}));
}

TEST_F(MobileDrawTest, ALightInHandLightsItsOwnLayer) {
    struct Case {
        bool idle, war, mounted;
        uint32_t action;
        int frame;
        uint32_t unlit;  // the torch's action without the light-source flag, and the body's
    } cases[] = {
        {true, false, false, 0, 3, 4},   // 10 frames: counter mod 9
        {true, true, false, 2, 3, 7},
        {true, false, true, 28, 0, 25},  // 7 frames: counter mod 6
        {false, false, false, 1, 3, 1},  // walking: only a heavy item in hand
    };
    for (const Case& c : cases) {
        CMobile m(0x500);
        m.graphic = 400;
        m.warMode = c.war;
        CItem torch(0x40000501), mount(0x40000502);
        torch.graphic = kTorchItem;
        m.layers[2] = &torch;
        if (c.mounted) m.layers[world::kMountLayer] = &mount;
        MobilePose pose;
        pose.idle = c.idle;
        pose.frameCounter = 12;
        ActionChoice got = chooseAction(m, kTorchAnim, pose, tiles);
        EXPECT_EQ(got.action, c.action) << c.war << c.mounted;
        EXPECT_EQ(got.frame, c.frame) << c.war << c.mounted;
        EXPECT_EQ(chooseAction(m, 400, pose, tiles).action, c.unlit) << c.war << c.mounted;
        // Without the light-source flag it is a heavy item like any other.
        tiles.statics[kTorchItem].flags &= ~ks::TileFlag::LightSource;
        EXPECT_EQ(chooseAction(m, kTorchAnim, pose, tiles).action, c.unlit) << c.war << c.mounted;
        tiles.statics[kTorchItem].flags |= ks::TileFlag::LightSource;
    }
}

TEST_F(MobileDrawTest, RequestedAnimationsAndActionsBeyondTheBody) {
    struct Case {
        uint16_t body;
        uint16_t action;
        int frame;
        uint32_t wantAction;
        int wantFrame;
    } cases[] = {
        {400, 12, 3, 12, 3},
        {400, 34, 2, 34, 2},
        {400, 35, 2, 0, 0},   // beyond every body: action 0, frame 0
        {250, 20, 2, 0, 2},   // bodies 200 to 399 have 13 actions: the record of action 0
        {100, 21, 1, 21, 1},
        {100, 22, 1, 0, 1},
    };
    for (const Case& c : cases) {
        CMobile m(0x500);
        m.graphic = c.body;
        m.facing = 2;
        m.animation.active = true;
        m.animation.action = c.action;
        m.animation.frame = c.frame;
        ActionChoice got = chooseAction(m, c.body, MobilePose{}, tiles);
        EXPECT_EQ(got.action, c.wantAction) << c.body << " " << c.action;
        EXPECT_EQ(got.frame, c.wantFrame) << c.body << " " << c.action;
        EXPECT_EQ(got.record, recordFor(c.body, c.wantAction, 2)) << c.body << " " << c.action;
        EXPECT_TRUE(got.record->mirrored);
    }
}

TEST_F(MobileDrawTest, CorpsesRestInTheLastPoseOfDying) {
    struct Case {
        uint32_t body, action;
        int frame;
    } cases[] = {{100, 2, 3}, {149, 2, 3}, {150, 8, 3}, {399, 8, 3}, {400, 21, 5}};
    for (const Case& c : cases) {
        ActionChoice got = corpseAction(c.body, c.body, 3);
        EXPECT_EQ(got.action, c.action) << c.body;
        EXPECT_EQ(got.frame, c.frame) << c.body;
        EXPECT_EQ(got.record, recordFor(c.body, c.action, 3));
    }
    // What the corpse wears rests in the same pose.
    EXPECT_EQ(corpseAction(400, kShirtAnim, 3).record, recordFor(kShirtAnim, 21, 3));
}

// ---- drawing ----

TEST_F(MobileDrawTest, ACorpseOfBody400ShowsFrame5OfAction21WithWhatItWears) {
    CCorpse& c = corpse(400);
    CItem& shirt = *world.createItem(nextItem++, kShirtItem, 0);
    c.layers[5] = shirt.serial;
    c.layers[6] = 0x40009999;  // gone from the world: skipped
    DrawContext ctx = context(corpseAnchor(c));
    drawCorpse(c, ctx);
    EXPECT_EQ(at(0, -2), 0x0006);
    EXPECT_EQ(at(0, -16), kShirt);
    WorldPoint a = corpseAnchor(c);
    EXPECT_EQ(a.x, worldPixelX(100, 100) + 1);
    EXPECT_EQ(a.y, worldPixelY(100, 100, 0) + 20);
    EXPECT_TRUE(corpseCovers(c, data, a.x, a.y - 16));
    EXPECT_FALSE(corpseCovers(c, data, a.x + 4, a.y - 1));  // the shadow is not the corpse
    WorldRect b = corpseBounds(c, data);
    EXPECT_EQ(b, (WorldRect{a.x - 5, a.y - 20, a.x + 14, a.y}));
}

TEST_F(MobileDrawTest, LayerOrderFollowsTheFacing) {
    // The cloak (layer 20) and the shirt (layer 5) overlap at (0, -16).
    for (auto [facing, top] : {std::pair{3, kShirt}, std::pair{4, kCloak}}) {
        CMobile& m = mobile(400, uint8_t(facing));
        dress(m, kCloakItem, 20);
        dress(m, kShirtItem, 5);
        EXPECT_EQ(drawn(m, 0, -16), top) << facing;
    }
    EXPECT_EQ(layerOrder(3).front(), 20);
    EXPECT_EQ(layerOrder(4)[layerOrder(4).size() - 2], 20);
}

TEST_F(MobileDrawTest, LayersHiddenByWhatIsWornOverThem) {
    CMobile& m = mobile(400);
    dress(m, kGlovesItem, 13);
    EXPECT_EQ(drawn(m, 2, -5), kGloves);
    dress(m, kRobeItem, 22);
    EXPECT_EQ(drawn(m, 2, -5), kGrey);  // the robe hides layer 13
    EXPECT_EQ(at(0, -9), kRobe);
    dress(m, kPackItem, 21);
    EXPECT_EQ(drawn(m, -11, -3), kBackground);  // the backpack is never drawn

    struct Case {
        int layer, over;
        bool drawn;
    } cases[] = {{3, 24, false}, {4, 24, false}, {13, 22, false}, {19, 22, false}, {21, -1, false},
                 {3, 22, true},  {13, 24, true}, {20, 24, true},  {5, -1, true}};
    for (const Case& c : cases) {
        std::array<const CItem*, 26> worn{};
        CItem something(0x40000700);
        if (c.over >= 0) worn[size_t(c.over)] = &something;
        EXPECT_EQ(layerDrawn(c.layer, worn), c.drawn) << c.layer << " under " << c.over;
    }
}

TEST_F(MobileDrawTest, GhostsAndTheLivingSeeEachOtherGrey) {
    struct Case {
        uint16_t body;
        bool playerGhost;
        Pixel body_, shirt;
    } cases[] = {
        {400, false, kShade5, kShirt},        // the living see the living in their hues
        {400, true, kShade946, kShade946},    // a ghost sees the living grey
        {402, false, kShade946, kShade946},   // the living see a ghost grey
        {402, true, kShade5, kShirt},         // ghosts see ghosts in their hues
    };
    for (const Case& c : cases) {
        CMobile& m = mobile(c.body);
        m.hue = 5;
        dress(m, kShirtItem, 5);
        EXPECT_EQ(drawn(m, 0, -10, c.playerGhost), c.body_) << c.body << " " << c.playerGhost;
        EXPECT_EQ(at(0, -16), c.shirt) << c.body << " " << c.playerGhost;
    }
}

TEST_F(MobileDrawTest, HuesWholePartialAndOutOfTheTable) {
    struct Case {
        Hue hue;
        Pixel grey, red;
    } cases[] = {
        {0, kGrey, kRed},
        {5, kShade5, kShade5},          // entry 5, not 4
        {5 | kPartialHueBit, kShade5, kRed},  // only grey colours take the hue
        {3000, kGrey, kRed},            // beyond the table: unhued
        {0x7FFF, kGrey, kRed},
        {0xFFFF, kGrey, kRed},
    };
    for (const Case& c : cases) {
        CMobile& m = mobile(400);
        m.hue = c.hue;
        EXPECT_EQ(drawn(m, 0, -10), c.grey) << c.hue;
        EXPECT_EQ(at(0, -1), c.red) << c.hue;
    }
    // Worn items take the partial-hue bit from their tile.
    CMobile& m = mobile(400);
    dress(m, kShirtItem, 5, 5);
    EXPECT_EQ(drawn(m, 0, -16), kShade5);
    tiles.statics[kShirtItem].flags |= ks::TileFlag::PartialHue;
    EXPECT_EQ(drawn(m, 0, -16), kShirt);  // the shirt's colour is not grey
}

TEST_F(MobileDrawTest, ShadowsAndWhoCastsNone) {
    // The row at y = -20 casts its shadow on row -10, ten columns to the right.
    const Pixel shaded = (kBackground >> 1) & 0x3DEF;
    CMobile& human = mobile(400);
    EXPECT_EQ(drawn(human, 8, -10), shaded);
    EXPECT_EQ(drawn(mobile(150), 8, -10), kBackground);  // a body without shadow
    CMobile& hidden = mobile(400);
    hidden.flags = 0x80;
    redraw(hidden);
    EXPECT_EQ(changed(), 0);  // a hidden mobile is not drawn at all

    CMobile& player = world.player();
    EXPECT_EQ(drawn(player, 8, -10), shaded);
    player.flags = 0x80;
    EXPECT_EQ(drawn(player, 8, -10), kBackground);  // the hidden player: grey, no shadow
    EXPECT_EQ(at(0, -10), kShade946);
    player.flags = 0;
    player.graphic = 402;
    EXPECT_EQ(drawn(player, 8, -10, true), kBackground);  // nor as a ghost
    EXPECT_EQ(at(0, -10), kGrey);

    redraw(mobile(uint16_t(kFirstUndrawnBody)));
    EXPECT_EQ(changed(), 0);
}

TEST_F(MobileDrawTest, AnchorLineCutUnlessABandDraws) {
    CMobile& m = mobile(20);  // reaches 5 rows below its anchor
    redraw(m);
    EXPECT_EQ(at(0, -1), kGrey);
    EXPECT_EQ(at(0, 0), kBackground);
    DrawContext band = context(anchorOf(m));
    band.clip.top = 60;  // the band's rows
    pixels.assign(kW * kH, kBackground);
    drawMobile(m, band, true);
    EXPECT_EQ(at(0, 0), kGrey);
    EXPECT_EQ(at(0, 4), kGrey);
    EXPECT_EQ(at(0, -1), kBackground);
    // Bodies of 400 and up are never cut.
    EXPECT_EQ(drawn(mobile(401), 0, 4), kGrey);
}

TEST_F(MobileDrawTest, AnchorFollowsTheStep) {
    CMobile& m = mobile(400);
    MobilePose& pose = poses.poses[&m];
    pose.offsetX = 5;
    pose.offsetY = 3;
    pose.drawHeight = 2;
    WorldPoint a = anchorOf(m);
    EXPECT_EQ(a.x, (100 - 100 + 6144) * 22 + 1 - 5);
    EXPECT_EQ(a.y, (100 + 100) * 22 - 4 * 2 + 20 - 3);
    EXPECT_EQ(drawn(m, 0, -1), kRed);  // drawn where the anchor says
}

TEST_F(MobileDrawTest, FrameCountIsKeptAndMissingFramesDrawNothing) {
    CMobile& m = mobile(400);
    drawMobile(m, context(anchorOf(m)), false);
    EXPECT_EQ(m.drawnFrameCount, 1);
    WorldPoint a = anchorOf(m);
    // A requested frame beyond the record's count: nothing, bounds at the anchor.
    m.animation.active = true;
    m.animation.action = 4;
    m.animation.frame = 1;
    redraw(m);
    EXPECT_EQ(changed(), 0);
    EXPECT_EQ(m.drawnFrameCount, 1);
    EXPECT_EQ(mobileBounds(m, data), (WorldRect{a.x, a.y, a.x, a.y}));
    EXPECT_FALSE(mobileCovers(m, data, a.x, a.y - 10));
    // An action without a record.
    m.animation.action = 9;
    m.animation.frame = 0;
    redraw(m);
    EXPECT_EQ(changed(), 0);
    EXPECT_EQ(m.drawnFrameCount, 0);
    EXPECT_EQ(mobileBounds(m, data), (WorldRect{a.x, a.y, a.x, a.y}));
    // An empty frame.
    CMobile& c = mobile(30);
    c.animation.active = true;
    c.animation.action = 1;
    c.animation.frame = 2;
    redraw(c);
    EXPECT_EQ(changed(), 0);
    EXPECT_EQ(c.drawnFrameCount, 3);
    c.animation.frame = 1;
    redraw(c);
    EXPECT_EQ(at(-2, -20), kGrey);
}

// ---- bounds and hit tests ----

TEST_F(MobileDrawTest, BoundsFromTheFrameHeader) {
    struct Case {
        uint16_t body;
        uint8_t facing;
        int left, top, right, bottom;  // from the anchor
    } cases[] = {
        {400, 4, -4, -20, 4 + 10, 0},   // right grows by half the height
        {20, 4, -4, -5, 4 + 5, 5},      // reaches below the anchor
        {40, 4, -4, -20, 4 + 10, 0},    // ends above it: down to the anchor line
        {30, 4, -2, -20, 6 + 10, 0},
        {30, 1, -6, -20, 2 + 10, 0},    // mirrored: the centre from the other side
    };
    for (const Case& c : cases) {
        CMobile& m = mobile(c.body, c.facing);
        WorldPoint a = anchorOf(m);
        EXPECT_EQ(mobileBounds(m, data), (WorldRect{a.x + c.left, a.y + c.top, a.x + c.right, a.y + c.bottom}))
            << c.body << " facing " << int(c.facing);
    }
    // Bodies of 400 and up are widened by what they wear.
    CMobile& m = mobile(400);
    dress(m, kCloakItem, 20);
    dress(m, kTorchItem, 2);
    WorldPoint a = anchorOf(m);
    EXPECT_EQ(mobileBounds(m, data), (WorldRect{a.x - 8, a.y - 20, a.x + 14, a.y}));
    dress(m, kPackItem, 21);  // never drawn, so never counted
    EXPECT_EQ(mobileBounds(m, data).left, a.x - 8);
}

TEST_F(MobileDrawTest, DiagonalShiftOfWideFigures) {
    struct Case {
        int reach, shift;
    } cases[] = {{0, 0}, {44, 0}, {45, 1}, {65, 1}, {66, 2}, {110, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(diagonalShift(WorldRect{900, 0, 1000 + c.reach, 10}, WorldPoint{1000, 10}), c.shift) << c.reach;
}

TEST_F(MobileDrawTest, HitTestsFollowTheRunsAsDrawn) {
    // Body 30's top row: two pixels, a hole at x = 0, then five more.
    CMobile& m = mobile(30);
    WorldPoint a = anchorOf(m);
    EXPECT_TRUE(mobileCovers(m, data, a.x - 1, a.y - 20));
    EXPECT_FALSE(mobileCovers(m, data, a.x, a.y - 20));  // transparent: the pick passes through
    EXPECT_TRUE(mobileCovers(m, data, a.x + 1, a.y - 20));
    EXPECT_FALSE(mobileCovers(m, data, a.x + 6, a.y - 20));
    EXPECT_FALSE(mobileCovers(m, data, a.x - 1, a.y - 19));
    redraw(m);
    EXPECT_EQ(at(0, -20), kBackground);
    EXPECT_EQ(at(-1, -20), kGrey);

    // Mirrored: the run x0..x0+8 is drawn at a - x0 - 8 read backwards.
    CMobile& mirrored = mobile(30, 1);
    a = anchorOf(mirrored);
    EXPECT_FALSE(mobileCovers(mirrored, data, a.x - 1, a.y - 20));
    EXPECT_TRUE(mobileCovers(mirrored, data, a.x, a.y - 20));
    EXPECT_TRUE(mobileCovers(mirrored, data, a.x - 6, a.y - 20));
    redraw(mirrored);
    EXPECT_EQ(at(-1, -20), kBackground);
    EXPECT_EQ(at(-6, -20), kGrey);

    // What a human wears counts.
    CMobile& h = mobile(400);
    a = anchorOf(h);
    EXPECT_FALSE(mobileCovers(h, data, a.x - 6, a.y - 18));
    dress(h, kCloakItem, 20);
    EXPECT_TRUE(mobileCovers(h, data, a.x - 6, a.y - 18));
}

TEST_F(MobileDrawTest, NothingIsWrittenOutsideTheClip) {
    // The surface lies inside a larger buffer; the clip wanders in and out of it.
    constexpr int kMargin = 40, kPitch = kW + 2 * kMargin;
    std::vector<Pixel> buffer(size_t(kPitch * (kH + 2 * kMargin)), kBackground);
    Surface surface = Surface::of(buffer.data() + kMargin * kPitch + kMargin, kW, kH, kPitch);
    CMobile& dressed = mobile(400);
    dress(dressed, kCloakItem, 20);
    dress(dressed, kShirtItem, 5);
    dress(dressed, kTorchItem, 2);
    CMobile& creature = mobile(20);
    CCorpse& dead = corpse(400);
    std::mt19937 rng(7);
    auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int drewInside = 0;
    for (int i = 0; i < 400; ++i) {
        std::fill(buffer.begin(), buffer.end(), kBackground);
        DrawContext ctx;
        ctx.surface = surface;
        int left = r(-30, 100), top = r(-30, 100);
        ctx.clip = ClipRect{left, top, left + r(-5, 130), top + r(-5, 130)};
        ctx.data = &data;
        dressed.facing = uint8_t(r(0, 7));
        creature.facing = uint8_t(r(0, 7));
        WorldPoint a = anchorOf(dressed);
        ctx.cameraX = a.x - r(-20, kW + 20);
        ctx.cameraY = a.y - r(0, kH + 20);
        drawMobile(dressed, ctx, false);
        drawMobile(creature, ctx, r(0, 1) == 1);
        drawCorpse(dead, ctx);
        ClipRect in = surface.bounds(ctx.clip);
        drewInside += int(std::count(buffer.begin(), buffer.end(), kBackground) != long(buffer.size()));
        for (int y = 0; y < kH + 2 * kMargin; ++y)
            for (int x = 0; x < kPitch; ++x) {
                int sx = x - kMargin, sy = y - kMargin;
                bool inside = sx >= in.left && sx < in.right && sy >= in.top && sy < in.bottom;
                if (!inside) {
                    ASSERT_EQ(buffer[size_t(y * kPitch + x)], kBackground) << "at " << sx << "," << sy;
                }
            }
    }
    EXPECT_GT(drewInside, 30);  // the figures were drawn at all
}

}  // namespace
}  // namespace ks::render
