// Multis, skills and regions through the client's readers.

#include <gtest/gtest.h>

#include <filesystem>

#include "data/multi.h"
#include "data/regions.h"
#include "installation.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

namespace {

namespace tl = ks::wb::tiles;
namespace lay = ks::wb::layout;

// For the house and the tent, buildMultiLayout takes one component as the item graphic and keeps
// the rest as parts, hence parts.size() - 1. Every component must have flags 1 and a named static
// graphic. The preview built at origin 0 has one entry per component.
TEST(MultiRoundTrip, TheHouseAndTheCampPlaceTheirParts) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::MultiReader multis(inst.store);
    struct Case {
        uint32_t multi;
        uint16_t itemGraphic;
        int range;
        size_t minParts;
    };
    for (const Case& c : {Case{tl::kHouseMulti, tl::kWoodFloor, 4, 100}, Case{tl::kTentMulti, tl::kCampfire, 2, 5}}) {
        SCOPED_TRACE(c.multi);
        std::vector<ks::MultiComponent> parts = multis.components(c.multi);
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(multis.stamp(c.multi), 0);
        ks::MultiLayout layout = ks::buildMultiLayout(parts);
        EXPECT_TRUE(layout.present);
        EXPECT_EQ(layout.itemGraphic, c.itemGraphic);
        EXPECT_EQ(layout.range, c.range);
        EXPECT_EQ(layout.parts.size(), parts.size() - 1);
        EXPECT_GE(layout.parts.size(), c.minParts);
        for (const ks::MultiComponent& p : parts) {
            EXPECT_EQ(p.flags, 1u);
            EXPECT_NE(inst.tiles.statics(p.graphic).nameView(), "") << p.graphic;
        }
        auto preview = ks::buildPreview(parts, 0, 0, 0);
        ASSERT_EQ(preview.size(), parts.size());
        // The preview keeps the order of the components.
        EXPECT_EQ(preview[1].graphic, parts[1].graphic);
    }
    // The house fits the free lot of the layout: no part beyond 4 cells.
    for (const ks::MultiComponent& p : multis.components(tl::kHouseMulti)) {
        EXPECT_LE(std::abs(p.dx), 4);
        EXPECT_LE(std::abs(p.dy), 4);
    }
    // Multi number 2 yields no components.
    EXPECT_TRUE(multis.components(2).empty());
}

// Every skill below kSkillCount must be present and named. Skill 0 is usable and skill 7 is not.
TEST(SkillsRoundTrip, FiftyNamedSkills) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::SkillTable skills;
    skills.loadSkills(inst.store);
    for (uint32_t i = 0; i < ks::kSkillCount; ++i) {
        EXPECT_TRUE(skills.skill(i).present) << i;
        EXPECT_FALSE(skills.skill(i).name.empty()) << i;
    }
    EXPECT_EQ(skills.skill(0).name, "Brewing");
    EXPECT_TRUE(skills.skill(0).usable);
    EXPECT_EQ(skills.skill(7).name, "Smithing");
    EXPECT_FALSE(skills.skill(7).usable);
    EXPECT_EQ(skills.skill(49).name, "Herbalism");
    // SkillsIdx is padded to a whole 256-record unit, but record 50 must be absent.
    EXPECT_FALSE(inst.store.variableRecord(ks::SkillsIdx, ks::Skills, 50).present());
}

// The file is a 2-byte header followed by three records of kRegionRecordNew bytes. Slot 3 is
// empty: it returns nullptr and stamp -1.
TEST(RegionsRoundTrip, TheNewestLayoutIsReadAndWrittenBackByteForByte) {
    RT_REQUIRE_INSTALLATION(inst);
    std::vector<uint8_t> file = rt::readFile(inst.path("regions.kdt"));
    ASSERT_GE(file.size(), 2u);
    // The header is read as a little-endian 16-bit value.
    EXPECT_EQ(file[0] | file[1] << 8, ks::kRegionHeaderNew);
    EXPECT_EQ(file.size(), 2 + 3 * ks::kRegionRecordNew);

    ks::RegionTable regions;
    ASSERT_TRUE(regions.loadRegions(inst.path("regions.kdt")));
    EXPECT_EQ(regions.count(), 3u);
    const ks::RegionRecord* town = regions.slot(0);
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->nameView(), "Brightwater");
    EXPECT_EQ(town->secondNameView(), "town");
    EXPECT_EQ(town->x, lay::kTownX0);
    EXPECT_EQ(town->y, lay::kTownY0);
    EXPECT_EQ(town->width, lay::kTownSize);
    EXPECT_EQ(town->height, lay::kTownSize);
    EXPECT_EQ(town->lowestZ, -128);
    EXPECT_EQ(town->highestZ, 127);
    EXPECT_EQ(regions.stamp(0), 0);
    ASSERT_NE(regions.slot(1), nullptr);
    EXPECT_EQ(regions.slot(1)->nameView(), "Brightwater Square");
    EXPECT_EQ(regions.slot(1)->x, lay::kSquareX0);
    ASSERT_NE(regions.slot(2), nullptr);
    EXPECT_EQ(regions.slot(2)->width, 5120);
    EXPECT_EQ(regions.slot(2)->height, 4096);
    EXPECT_EQ(regions.slot(3), nullptr);
    EXPECT_EQ(regions.stamp(3), -1);
    // The client's rewrite of the table is the builder's file.
    EXPECT_EQ(regions.serialize(), file);
}

}  // namespace
