// Golden frames of the client program: the start-up backdrop, and the world
// as it draws it logged in to the local server over loopback on the virtual
// clock: the town's start, the house from inside (its roof hidden), the
// hillside of stretched land, the mine in cave mode and a dressed man in
// eight facings. The mouse is outside the window, so no cursor is drawn.
#include "world_golden_fixture.h"

namespace ks::test {
namespace {

// The first frame, before the world: the start-up backdrop.
class StartupGoldenTest : public ShellTest {};

TEST_F(StartupGoldenTest, Backdrop) {
    install();
    startOrFail();
    const std::vector<uint16_t> frame = firstFrame();
    ASSERT_EQ(frame.size(), 640u * 480u);
    EXPECT_TRUE(matchesGolden("startup_backdrop", frame.data(), 640, 480));
}

TEST_F(WorldGoldenTest, TownStart) { EXPECT_TRUE(frameMatches("world_town_start")); }

TEST_F(WorldGoldenTest, InsideTheHouseTheRoofIsHidden) {
    teleport(1471, 1591, 0);
    EXPECT_TRUE(frameMatches("world_house_inside"));
}

TEST_F(WorldGoldenTest, Hillside) {
    // On the slope, standing on the land.
    const int x = L::kHillX - 3, y = L::kHillY - 3;
    teleport(x, y, app->data().map->landZ(x, y));
    EXPECT_TRUE(frameMatches("world_hillside"));
}

// A man in each of the eight facings, dressed in every drawn layer (hair,
// shirt, trousers, shoes, gloves, tunic, helmet, cloak, a sword), sent as the
// server's 0x78 so the client's own handlers dress them. Two rows of four,
// above and below the player.
TEST_F(WorldGoldenTest, DressedManInEightFacings) {
    const int px = L::kHouseLotX, py = L::kHouseLotY;
    teleport(px, py, 0);
    struct Worn {
        uint16_t graphic;
        uint8_t layer;
        uint16_t hue;
    };
    const Worn worn[] = {{T::kShortHair, T::kLayerHair, 0x44E}, {T::kShirt, T::kLayerShirt, 0x59},
                         {T::kPants, T::kLayerPants, 0x21},    {T::kShoes, T::kLayerShoes, 0x3B2},
                         {T::kGloves, T::kLayerGloves, 0},     {T::kTunic, T::kLayerChest, 0x2A},
                         {T::kHelmet, T::kLayerHat, 0},        {T::kCloak, T::kLayerCloak, 0x7D},
                         {T::kBroadsword, T::kLayerOneHanded, 0}};
    for (int facing = 0; facing < 8; ++facing) {
        const int row = facing / 4, j = facing % 4 - 2;
        const int dx = 2 * j + (row ? 2 : -2), dy = -2 * j + (row ? 2 : -2);
        std::vector<server::WornItem> items;
        uint32_t itemSerial = 0x40007000 + uint32_t(facing) * 16;
        for (const Worn& w : worn) items.push_back({itemSerial++, w.graphic, w.layer, w.hue});
        server->sendToAll(server::mobileWithEquipment(0x7000 + uint32_t(facing), T::kBodyMale, uint16_t(px + dx),
                                                      uint16_t(py + dy), 0, uint8_t(facing), 0x3EB, 0, items));
    }
    ASSERT_TRUE(runUntil([&] { return app->world().world().find(0x7007) != nullptr; }));
    EXPECT_TRUE(frameMatches("world_man_eight_facings"));
}

TEST_F(WorldGoldenTest, MineInCaveMode) {
    teleport(1450, 1648, 0);
    EXPECT_TRUE(frameMatches("world_cave"));
    EXPECT_TRUE(app->world().view().caveMode());
    EXPECT_EQ(app->world().view().cutHeight(), 16);
}

}  // namespace
}  // namespace ks::test
