// What the world view's rules need from the town, read back through the
// client's readers: a roof above the house's floor, a mine whose floor lies
// under raised land, tree crowns cut into foliage-group strips on one
// diagonal, slopes that face the viewer, and the flags of the blending,
// partially hued and ridden things.

#include <gtest/gtest.h>

#include <algorithm>

#include "data/map.h"
#include "installation.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

namespace {

namespace lay = ks::wb::layout;
namespace tl = ks::wb::tiles;
namespace TF = ks::TileFlag;

std::vector<ks::StaticRecord> staticsAt(const ks::MapReader& map, int x, int y) {
    std::vector<ks::StaticRecord> out;
    for (const ks::StaticRecord& s : map.staticsBlock(ks::mapBlockNumber(x, y)))
        if (s.x == x % 8 && s.y == y % 8) out.push_back(s);
    return out;
}

TEST(ContentRoundTrip, TheHousesRoofHangsAboveAPlayerOnItsFloor) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::MapReader map(inst.store);
    for (int y = lay::kHouseY0; y < lay::kHouseY1; ++y)
        for (int x = lay::kHouseX0; x < lay::kHouseX1; ++x) {
            bool floor = false, roof = false;
            for (const ks::StaticRecord& s : staticsAt(map, x, y)) {
                uint32_t f = inst.tiles.statics(s.graphic).flags;
                floor |= s.z == 0 && (f & TF::Surface);
                // Above a player standing at 0 by more than 14, and not a surface itself.
                roof |= (f & TF::Roof) && !(f & (TF::Surface | TF::NoCeiling)) && s.z > 14;
            }
            EXPECT_TRUE(floor && roof) << x << "," << y;
        }
}

TEST(ContentRoundTrip, TheMinesFloorLiesUnderLandHighEnoughForCaveMode) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::MapReader map(inst.store);
    auto floorAt0 = [&](int x, int y) {
        for (const ks::StaticRecord& s : staticsAt(map, x, y))
            if (s.z == 0 && (inst.tiles.statics(s.graphic).flags & TF::Surface)) return true;
        return false;
    };
    // Open grass in front of the entrance; then a floor at 0 all the way in.
    ks::LandCell front = map.cell(lay::kMineX, lay::kMineEntranceY - 1);
    EXPECT_EQ(front.z, 0);
    EXPECT_TRUE(staticsAt(map, lay::kMineX, lay::kMineEntranceY - 1).empty());
    for (int y = lay::kMineEntranceY; y <= lay::kMineChamberY0; ++y)
        for (int x = lay::kMineX; x <= lay::kMineX + 1; ++x) {
            EXPECT_TRUE(floorAt0(x, y)) << x << "," << y;
            ks::LandCell c = map.cell(x, y);
            EXPECT_EQ(c.graphic, tl::kLandNoLand) << x << "," << y;  // ignored by walking, never drawn
            if (y >= lay::kMineDeepY) EXPECT_GT(c.z, 0 + 16) << x << "," << y;
        }
    for (int y = lay::kMineChamberY0; y <= lay::kMineChamberY1; ++y)
        for (int x = lay::kMineChamberX0; x <= lay::kMineChamberX1; ++x) {
            EXPECT_TRUE(floorAt0(x, y)) << x << "," << y;
            EXPECT_EQ(map.cell(x, y).z, lay::kMineHeight);
        }
    // The ridge itself is textured land at its full height over the core.
    ks::LandCell core = map.cell(lay::kMineCoreX1, lay::kMineCoreY1);
    EXPECT_EQ(core.z, lay::kMineHeight);
    EXPECT_NE(inst.tiles.land(core.graphic).textureId, 0);
}

TEST(ContentRoundTrip, NoTexturedSlopeOfTheTownFacesAway) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::MapReader map(inst.store);
    int sloped = 0;
    for (int y = lay::kTownY0; y < lay::kTownY1; ++y)
        for (int x = lay::kTownX0; x < lay::kTownX1; ++x) {
            ks::LandCell c0 = map.cell(x, y);
            if (c0.graphic == tl::kLandNoLand || inst.tiles.land(c0.graphic).textureId == 0) continue;
            int c1 = map.cell(x + 1, y).z, c2 = map.cell(x + 1, y + 1).z, c3 = map.cell(x, y + 1).z;
            sloped += c0.z != c1 || c0.z != c2 || c0.z != c3;
            EXPECT_LT(c2 - c0.z, 11) << x << "," << y;  // corner 2 at least 11 above corner 0 is never drawn
        }
    EXPECT_GT(sloped, 100);  // the hill and the ridge
}

TEST(ContentRoundTrip, TreeCrownsAreFaintStripsOfAFoliageGroupOnOneDiagonal) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::MapReader map(inst.store);
    const struct {
        int x, y;
        uint16_t first;
        int strips;
        uint16_t groupFirst, groupLast;
    } trees[] = {{lay::kBroadTreeX, lay::kBroadTreeY, tl::kCrownBroad, tl::kCrownBroadStrips, 0x0D45, 0x0D4C},
                 {lay::kSmallTreeX, lay::kSmallTreeY, tl::kCrownSmall, tl::kCrownSmallStrips, 0x0D4D, 0x0D53},
                 {lay::kWillowX, lay::kWillowY, tl::kCrownWillow, tl::kCrownWillowStrips, 0x12BE, 0x12C7}};
    for (const auto& t : trees) {
        SCOPED_TRACE(t.first);
        // The trunk stands in the middle; strip i lies i cells along the diagonal from the first.
        auto trunk = staticsAt(map, t.x, t.y);
        EXPECT_TRUE(std::any_of(trunk.begin(), trunk.end(), [&](const ks::StaticRecord& s) {
            return inst.tiles.statics(s.graphic).flags & TF::Impassable;
        }));
        int x0 = t.x - t.strips / 2, y0 = t.y + t.strips / 2;
        for (int i = 0; i < t.strips; ++i) {
            uint16_t g = uint16_t(t.first + i);
            ASSERT_GE(g, t.groupFirst);
            ASSERT_LE(g, t.groupLast);
            EXPECT_TRUE(inst.tiles.statics(g).flags & TF::Faint);
            auto here = staticsAt(map, x0 + i, y0 - i);
            EXPECT_TRUE(std::any_of(here.begin(), here.end(), [&](const ks::StaticRecord& s) { return s.graphic == g; }))
                << "strip " << i;
            EXPECT_EQ((x0 + i) + (y0 - i), t.x + t.y);
        }
    }
}

TEST(ContentRoundTrip, BlendingHuedAndRiddenThingsCarryTheirFlags) {
    RT_REQUIRE_INSTALLATION(inst);
    struct Case {
        uint16_t graphic;
        uint32_t set, clear;
    };
    for (const Case& c : {Case{tl::kBanner, TF::PartialHue, TF::Translucent | TF::Faint},
                          Case{tl::kCrystal, TF::Translucent, TF::Faint | TF::PartialHue},
                          Case{tl::kMist, TF::Translucent | TF::Faint, TF::PartialHue},
                          Case{tl::kTunic, TF::PartialHue | TF::Wearable, 0},
                          Case{tl::kHorseMount, TF::Wearable, 0}}) {
        uint32_t f = inst.tiles.statics(c.graphic).flags;
        EXPECT_EQ(f & c.set, c.set) << c.graphic;
        EXPECT_EQ(f & c.clear, 0u) << c.graphic;
    }
    const ks::StaticTileData& mount = inst.tiles.statics(tl::kHorseMount);
    EXPECT_EQ(mount.quality, tl::kLayerMount);
    EXPECT_GE(mount.animation, 400);
    EXPECT_LT(mount.animation, 1000);
    EXPECT_NE(inst.tiles.land(tl::kLandWater).textureId, 0);

    // The square's statics carry their own hues.
    ks::MapReader map(inst.store);
    auto hueOf = [&](int x, int y, uint16_t g) {
        for (const ks::StaticRecord& s : staticsAt(map, x, y))
            if (s.graphic == g) return int(s.hue);
        return -1;
    };
    EXPECT_EQ(hueOf(lay::kBannerX, lay::kBannerY, tl::kBanner), 0x0021);
    EXPECT_EQ(hueOf(lay::kBannerX + 4, lay::kBannerY, tl::kBanner), 0x0059);
    EXPECT_EQ(hueOf(lay::kCrystalX, lay::kCrystalY, tl::kCrystal), 0);
    EXPECT_EQ(hueOf(lay::kCrystalX + 1, lay::kCrystalY, tl::kCrystal), 0x0059);
    EXPECT_EQ(hueOf(lay::kMistX, lay::kMistY, tl::kMist), 0);
}

}  // namespace
