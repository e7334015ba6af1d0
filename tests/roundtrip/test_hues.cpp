// The hue table the client reads against what it makes itself from the hue
// text files beside it.

#include <gtest/gtest.h>

#include <filesystem>

#include "data/hues.h"
#include "installation.h"

namespace {

TEST(HuesRoundTrip, TheHueFileHoldsWhatTheClientMakesFromTheTextFiles) {
    RT_REQUIRE_INSTALLATION(inst);
    EXPECT_EQ(std::filesystem::file_size(inst.path("hues.kdt")), 265500u);
    // The file alone, before the text files are applied.
    ks::HueTable fileOnly;
    ASSERT_TRUE(fileOnly.loadHueFile(inst.path("hues.kdt")));
    int wrong = 0;
    for (uint32_t i = 0; i < ks::kHueCount; ++i) {
        const ks::HueEntry& a = *fileOnly.entry(i);
        const ks::HueEntry& b = *inst.hues.entry(i);
        bool same = a.colours == b.colours && a.tableStart == b.tableStart && a.tableEnd == b.tableEnd &&
                    a.nameView() == b.nameView();
        if (!same && ++wrong < 5)
            ADD_FAILURE() << "entry " << i << ": file '" << a.nameView() << "', text files '" << b.nameView() << "'";
        // Every entry is a ramp: no shade is transparent.
        EXPECT_NE(b.tableEnd, 0) << i;
        for (uint16_t c : b.colours) ASSERT_NE(c, 0) << i;
    }
    EXPECT_EQ(wrong, 0);
    for (uint32_t k = 0; k < ks::kHueBlockCount; ++k) EXPECT_EQ(inst.hues.blockStamp(k), 0) << k;

    // Names and groups of the text files.
    EXPECT_EQ(inst.hues.entry(1001)->nameView(), "SkinHue #1001");
    EXPECT_EQ(inst.hues.entry(1101)->nameView(), "HairHue #1101");
    EXPECT_EQ(inst.hues.entry(1300)->nameView(), "Blues #0");
    EXPECT_EQ(inst.hues.entry(1301)->nameView(), "Blues #1");
    EXPECT_EQ(inst.hues.skinGroups(), (std::vector<uint32_t>{0, 8, 16, 24, 32, 40, 48}));
    EXPECT_EQ(inst.hues.hairGroups(), (std::vector<uint32_t>{0, 8, 16, 24, 32}));
    // A text-file ramp runs from 0x0001 to the line's colour.
    EXPECT_EQ(inst.hues.entry(1300)->tableStart, 0x0001);
    EXPECT_EQ(inst.hues.entry(1300)->colours[0], 0x0001);
}

}  // namespace
