/*
 * Builds a tiny data installation in a temporary directory and checks that each inspection
 * renderer turns its kind of record into an image. It also checks that a rendered map area
 * survives a PNG write and read and matches a golden file. SetUp writes the art, gump, texture,
 * animation, map and statics files and fills the rest with fillMissingDataFiles. It then edits the
 * hue file and only after that opens the Installation, so every test sees one opened state. A
 * renderer's result tests false when the record is absent or the request is refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "art_fixture.h"
#include "fixture.h"
#include "render.h"

namespace ks::inspect {
namespace {

// A small installation: land 3, static 0x10, gump 5, a texture, an animation
// of body 400 and a grey hue ramp.
class InspectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        test::IndexedFiles art;
        art.add(0, test::landRecord(0x0100));
        art.add(3, test::landRecord(0x2000));
        art.add(kStaticArtBase + 0x10,
                test::StaticArtBuilder{3, {{{1, {0x4210}}}, {{0, {0x4210, 0x7C00, 0x4210}}}}}.build());
        art.write(dir.path(), ArtIdx);
        test::IndexedFiles gumps;
        gumps.add(5, test::gumpRecord({{{0x4210, 2}}, {{0, 1}, {0x0001, 1}}}), 2 << 16 | 2);
        gumps.write(dir.path(), GumpIdx);
        test::IndexedFiles tex;
        tex.add(1, std::vector<uint8_t>(8192, 0x21), 0);
        tex.write(dir.path(), TexIdx);
        test::IndexedFiles anim;
        test::AnimFrameShape f{0, 0, 2, 2, {{-1, -1, {1, 2}}, {0, 0, {1}}}};
        anim.add(recordFor(400, 0, 4)->record, test::animRecord({0, 0x4210, 0x03E0}, {f}));
        anim.write(dir.path(), AnimIdx);
        // Map: 16 x 16 cells of land 3 at z 0, one static at (2, 2).
        std::vector<uint8_t> map(196 * 2 * 512, 0);
        // With 512 blocks per column (as the map addressing tests show), blocks 0 and 1 start
        // column 0 and blocks 512 and 513 start column 1, so these four blocks give the 16 x 16
        // cells. Each cell's low graphic byte sits at 4 + 3 * c in its 196-byte block.
        for (uint32_t b : {0u, 1u, 512u, 513u})
            for (int c = 0; c < 64; ++c) map[b * 196 + 4 + 3 * c] = 3;
        test::writeFile(dir.file("map0.kdt"), map);
        test::IndexedFiles statics;
        // Seven bytes laid out as in the map tests' record helper: graphic 0x10, x 2, y 2, z 0,
        // hue 0.
        statics.add(0, {0x10, 0, 2, 2, 0, 0, 0});
        statics.write(dir.path(), StaIdx0);
        test::fillMissingDataFiles(dir.path());

        HueTable hues;
        // The hue file is edited before inst.open, so the Installation reads the replaced ramp
        // rather than the filler file.
        ASSERT_TRUE(hues.loadHueFile(dir.file("hues.kdt")));
        std::array<HueEntry, 8> block{};
        makeRamp(block[0], 0x0001, 0x03E0, "green");
        ASSERT_TRUE(hues.replaceHueBlock(dir.file("hues.kdt"), 0, 0, block));

        std::vector<DataMessage> messages;
        ASSERT_TRUE(inst.open(dir.path(), messages));
        EXPECT_TRUE(messages.empty());
    }
    test::TempDir dir;
    Installation inst;
};

TEST_F(InspectFixture, RendersEachKindOfRecord) {
    auto land = renderLand(inst, 3);
    ASSERT_TRUE(land);
    // Only some pixels of the top row take the record's colour; the corner pixel stays 0.
    EXPECT_EQ(land->at(21, 0), 0x2000);
    EXPECT_EQ(land->at(0, 0), 0);

    auto stat = renderStatic(inst, 0x10);
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->width, 3);
    EXPECT_EQ(stat->at(1, 0), 0x4210);
    // Hue 1 selects hue entry 0, and the static's pixel becomes that entry's colour at index 16.
    auto hued = renderStatic(inst, 0x10, 1);
    ASSERT_TRUE(hued);
    EXPECT_EQ(hued->at(1, 0), inst.hues().entry(0)->colours[16]);

    auto gump = renderGump(inst, 5);
    ASSERT_TRUE(gump);
    EXPECT_EQ(gump->at(1, 1), 0x0001);
    // Only gump 5 was written, so gump 6 gives no image.
    EXPECT_FALSE(renderGump(inst, 6));

    auto tex = renderTexture(inst, 1);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 64);

    auto frame = renderAnimFrame(inst, 400, 0, 4, 0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 2);
    EXPECT_EQ(frame->height, 2);
    EXPECT_EQ(frame->at(1, 0), 0x03E0);
    // The animation record holds a single frame, so frame index 1 is refused.
    EXPECT_FALSE(renderAnimFrame(inst, 400, 0, 4, 1));

    auto ramp = renderHue(inst, 1);
    ASSERT_TRUE(ramp);
    // Each ramp colour is drawn 8 pixels wide, so colour 31 starts at x = 31 * 8 = 248.
    EXPECT_EQ(ramp->at(31 * 8, 0), inst.hues().entry(0)->colours[31]);

    auto area = renderMapArea(inst, 0, 0, 4, 4);
    ASSERT_TRUE(area);
    // Each map cell is 44 pixels wide in the area image; a width of 129 cells is refused.
    EXPECT_EQ(area->width, 4 * 44);
    EXPECT_FALSE(renderMapArea(inst, 0, 0, 129, 1));
}

TEST_F(InspectFixture, PngRoundTripAndGolden) {
    auto area = renderMapArea(inst, 0, 0, 4, 4);
    ASSERT_TRUE(area);
    std::string out = dir.file("area.png");
    ASSERT_TRUE(writePng(out, *area));
    Image back;
    ASSERT_TRUE(readPng(out, back));
    EXPECT_EQ(back.pixels, area->pixels);

    // The golden comparison needs the source tree, so without KS_TEST_SOURCE_DIR the test stops
    // here after the round trip has passed.
    const char* source = std::getenv("KS_TEST_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "no source directory for the golden image";
    std::string golden = std::string(source) + "/tests/data/golden/map_area.png";
    // With KS_UPDATE_GOLDEN set, the golden file is overwritten with the current render before the
    // comparison, which then always passes.
    if (std::getenv("KS_UPDATE_GOLDEN")) {
        ASSERT_TRUE(writePng(golden, *area));
    }
    Image expected;
    ASSERT_TRUE(readPng(golden, expected)) << golden;
    EXPECT_EQ(expected.width, area->width);
    EXPECT_EQ(expected.pixels, area->pixels);
}

}  // namespace
}  // namespace ks::inspect
