// The builder's fonts through the client's font set: every font read whole,
// and text drawn with them lies inside the box its measure gives.

#include <gtest/gtest.h>

#include <algorithm>

#include "installation.h"
#include "ui/font_set.h"

namespace {

TEST(FontsRoundTrip, EveryFontIsReadWhole) {
    RT_REQUIRE_INSTALLATION(inst);
    std::vector<uint8_t> file = rt::readFile(inst.path("fonts.kdt"));
    ks::CFontSet fonts(nullptr, &inst.hues);
    ASSERT_TRUE(fonts.load(inst.path("fonts.kdt")));
    size_t size = 0;
    const bool partial[ks::kFontCount] = {true, true, true, true, false, false, false, true};
    for (int f = 0; f < ks::kFontCount; ++f) {
        SCOPED_TRACE(f);
        const ks::Font* font = fonts.fontAt(f);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->partialHue, partial[f]);
        size += 1;
        for (int ch = ks::kFirstGlyph; ch < 256; ++ch) {
            const ks::Glyph& g = font->glyphs[ch - ks::kFirstGlyph];
            size += 3 + size_t(g.width) * g.height * 2;
            EXPECT_EQ(fonts.hasGlyph(f, uint8_t(ch)), ch < 127 || ch >= 160) << ch;
            EXPECT_LE(g.descent, g.height);
        }
    }
    // The records account for every byte of the file.
    EXPECT_EQ(size, file.size());
}

TEST(FontsRoundTrip, DrawnTextLiesInItsMeasuredBoxAndTakesItsHue) {
    RT_REQUIRE_INSTALLATION(inst);
    ks::CFontSet fonts(nullptr, &inst.hues);
    ASSERT_TRUE(fonts.load(inst.path("fonts.kdt")));
    const std::string text = "Gold & gems, quickly!";
    const ks::Hue hue = 38;
    const ks::HueShades shades = inst.hues.itemShades(hue);
    for (int f = 0; f < ks::kFontCount; ++f) {
        SCOPED_TRACE(f);
        ks::TextExtent e = fonts.measure(f, text);
        ASSERT_GT(e.width, 0);
        // The box sits in the middle of a larger canvas so that ink outside it shows.
        const int W = e.width + 40, H = e.height + 40, left = 20, top = 20;
        std::vector<ks::Pixel> px(size_t(W) * H, 0);
        fonts.drawLine(left, top + e.baseline, f, hue, text, ks::Surface::of(px.data(), W, H));
        int inside = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                ks::Pixel p = px[size_t(y) * W + x];
                if (!p) continue;
                bool inBox = x >= left && x < left + e.width && y >= top && y < top + e.height;
                ASSERT_TRUE(inBox) << x << "," << y;
                ++inside;
                // Grey-drawn fonts take the hue on every inked pixel.
                if (fonts.fontAt(f)->partialHue) {
                    ASSERT_NE(std::find(shades, shades + 32, p), shades + 32) << x << "," << y;
                }
            }
        EXPECT_GT(inside, 0);
    }
}

}  // namespace
