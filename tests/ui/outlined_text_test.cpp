// Text in the system font stand-in with its one-pixel dark outline.

#include <gtest/gtest.h>

#include <vector>

#include "font_fixture.h"
#include "ui/outlined_text.h"

namespace {

using ks::ui::kOutlinePixel;

// The letter font with only the glyph's middle column inked.
uint16_t middleInk(int ch, int x) { return x == 1 ? uint16_t(ch) : 0; }

TEST(OutlinedText, EmptyPixelsBesideTheTextBecomeDarkUnlessTheColourIsNearBlack) {
    ks::CFontSet fonts;
    fonts.loadBytes(fx::fullFontFile(middleInk));
    const int w = 12, h = 10;
    std::vector<ks::Pixel> px(size_t(w * h), 0);
    auto at = [&](int x, int y) { return px[size_t(y * w + x)]; };
    ks::Surface target = ks::Surface::of(px.data(), w, h);

    ks::ui::drawOutlinedText(fonts, 2, 2, "a", ks::ui::Rgb{248, 0, 0}, 100, target);
    const ks::Pixel red = 31 << 10;
    // The glyph's middle column (x 2 + 1), six rows from y 2.
    for (int y = 2; y < 8; ++y) EXPECT_EQ(at(3, y), red) << y;
    EXPECT_EQ(at(2, 4), kOutlinePixel);
    EXPECT_EQ(at(4, 4), kOutlinePixel);
    EXPECT_EQ(at(3, 1), kOutlinePixel);
    EXPECT_EQ(at(3, 8), kOutlinePixel);
    EXPECT_EQ(at(2, 1), 0);  // corners do not touch the text
    EXPECT_EQ(at(5, 4), 0);

    std::fill(px.begin(), px.end(), 0);
    ks::ui::drawOutlinedText(fonts, 2, 2, "a", ks::ui::Rgb{8, 8, 8}, 100, target);
    EXPECT_EQ(at(3, 4), ks::Pixel(1 << 10 | 1 << 5 | 1));
    EXPECT_EQ(at(2, 4), 0);

    // Clipped to the target: drawing past its edges writes nothing outside.
    std::fill(px.begin(), px.end(), 0);
    ks::ui::drawOutlinedText(fonts, w - 2, h - 3, "aaaa", ks::ui::Rgb{248, 0, 0}, 100, target);
    EXPECT_EQ(at(w - 1, h - 1), red);
}

}  // namespace
