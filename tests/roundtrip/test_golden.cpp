// Pictures of a few fixed records of the built installation, drawn by the
// client's decoders through the data inspector and compared pixel for pixel
// with the pictures kept beside this file. KS_UPDATE_GOLDEN=1 rewrites them
// (look at every changed picture before keeping it).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <functional>
#include <optional>
#include <ostream>

#include "installation.h"
#include "render.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/world_layout.h"

namespace {

namespace tl = ks::wb::tiles;
namespace lay = ks::wb::layout;
using ks::inspect::Image;

// The name selects the kept PNG and names the test instance. `render` returns an empty optional
// when the inspector cannot draw the record.
struct GoldenCase {
    const char* name;
    std::function<std::optional<Image>(ks::inspect::Installation&)> render;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {};

// Opens the inspector's own Installation over the built directory, renders the case, and compares
// the result with the PNG of the same name in RT_GOLDEN_DIR.
TEST_P(GoldenTest, MatchesTheKeptPicture) {
    RT_REQUIRE_INSTALLATION(built);
    ks::inspect::Installation inst;
    std::vector<ks::DataMessage> messages;
    ASSERT_TRUE(inst.open(built.dir, messages));
    EXPECT_TRUE(messages.empty());
    std::optional<Image> image = GetParam().render(inst);
    ASSERT_TRUE(image);
    ASSERT_GT(image->width, 0);

    std::string golden = std::string(RT_GOLDEN_DIR) + "/" + GetParam().name + ".png";
    // Any value of KS_UPDATE_GOLDEN, even "0", triggers the rewrite, because getenv only tests
    // whether the variable is present. In that run the picture is then compared with itself after
    // the PNG round trip.
    if (std::getenv("KS_UPDATE_GOLDEN")) {
        ASSERT_TRUE(ks::inspect::writePng(golden, *image));
    }
    Image expected;
    ASSERT_TRUE(ks::inspect::readPng(golden, expected)) << golden;
    // Width and height must match before the pixel loop, which indexes image->pixels by the size
    // of `expected`.
    ASSERT_EQ(expected.width, image->width);
    ASSERT_EQ(expected.height, image->height);
    size_t differing = 0;
    // All differing pixels are counted rather than stopping at the first, so the message gives the
    // extent of a change.
    for (size_t i = 0; i < expected.pixels.size(); ++i) differing += expected.pixels[i] != image->pixels[i];
    EXPECT_EQ(differing, 0u) << "of " << expected.pixels.size() << " pixels";
}

// Some cases add an offset to a base id, such as kLandGrass + 1 and kCampfire + 2, to picture a
// variant other than the base.
const GoldenCase kCases[] = {
    {"land_cobble", [](auto& i) { return ks::inspect::renderLand(i, tl::kLandCobble); }},
    {"land_grass", [](auto& i) { return ks::inspect::renderLand(i, tl::kLandGrass + 1); }},
    {"texture_rock", [](auto& i) { return ks::inspect::renderTexture(i, 4); }},
    {"static_campfire", [](auto& i) { return ks::inspect::renderStatic(i, tl::kCampfire + 2); }},
    {"static_pants_hue_1301", [](auto& i) { return ks::inspect::renderStatic(i, tl::kPants, 1301); }},
    {"gump_body_female", [](auto& i) { return ks::inspect::renderGump(i, 13); }},
    {"gump_checkbox_checked", [](auto& i) { return ks::inspect::renderGump(i, 1053); }},
    {"anim_400_walk_facing3_frame2", [](auto& i) { return ks::inspect::renderAnimFrame(i, 400, 0, 3, 2); }},
    {"anim_400_walk_facing1_frame2", [](auto& i) { return ks::inspect::renderAnimFrame(i, 400, 0, 1, 2); }},
    {"anim_401_stand_facing4_hue_1002", [](auto& i) { return ks::inspect::renderAnimFrame(i, 401, 4, 4, 0, 1002); }},
    {"anim_201_facing6_frame1", [](auto& i) { return ks::inspect::renderAnimFrame(i, 201, 0, 6, 1); }},
    {"hue_1301", [](auto& i) { return ks::inspect::renderHue(i, 1301); }},
    {"map_town_square", [](auto& i) { return ks::inspect::renderMapArea(i, lay::kSquareX0 - 1, lay::kSquareY0 - 1, 15, 15); }},
    {"map_house", [](auto& i) { return ks::inspect::renderMapArea(i, lay::kHouseX0 - 1, lay::kHouseY0 - 1, 12, 10); }},
};

// Instances are named by GoldenCase::name, so every name must be a valid gtest name made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(RoundTrip, GoldenTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
