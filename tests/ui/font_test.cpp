// The font set: reading font files, measuring, drawing with clipping and
// hues, the ellipsis and word wrap.

#include <gtest/gtest.h>

#include <climits>

#include "data/hues.h"
#include "font_fixture.h"
#include "platform/headless.h"

namespace {

using ks::CFontSet;
using ks::Pixel;
using ks::Surface;

// A surface with its own pixels, all zero.
struct Canvas {
    int width, height;
    std::vector<Pixel> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
    Surface surface() { return Surface::of(pixels.data(), width, height); }
    Pixel at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // The characters drawn along row y, one per glyph cell from x0.
    std::string textAt(int y, int x0 = 0) const {
        std::string s;
        for (int x = x0; x < width && at(x, y) != 0; x += fx::kGlyphWidth) s += char(at(x, y));
        return s;
    }
};

struct LetterFonts : ::testing::Test {
    std::vector<uint8_t> file = fx::fullFontFile();
    CFontSet fonts;
    void SetUp() override { fonts.loadBytes(file); }
};

TEST_F(LetterFonts, MeasureSumsWidthsAndTakesTheTallestAscentAndDescent) {
    ks::TextExtent e = fonts.measure(0, "ab\tc");
    EXPECT_EQ(e.width, 3 * fx::kGlyphWidth);  // the tab has no glyph and no width
    EXPECT_EQ(e.height, fx::kGlyphHeight);
    EXPECT_EQ(e.baseline, fx::kBaseline);
    EXPECT_EQ(fonts.measure(0, "").height, 0);
    EXPECT_FALSE(fonts.hasGlyph(0, 127));
    EXPECT_FALSE(fonts.hasGlyph(0, '\n'));
    EXPECT_TRUE(fonts.hasGlyph(0, 255));
    EXPECT_EQ(fonts.widthOf(0, 2, "abcd"), 8);
    EXPECT_EQ(fonts.indexAtX(0, "abcd", 9), 2u);
    EXPECT_EQ(fonts.indexAtX(0, "abcd", 100), 4u);
}

TEST_F(LetterFonts, TextsAreCutAtTheLengthLimit) {
    std::string longText(2000, 'a');
    EXPECT_EQ(fonts.measure(0, longText).width, int(ks::kMaxTextLength) * fx::kGlyphWidth);
    Canvas c(5000, 8);
    fonts.drawLine(0, fx::kBaseline, 0, 0, longText, c.surface());
    EXPECT_EQ(c.textAt(0), std::string(ks::kMaxTextLength, 'a'));
    EXPECT_EQ(fonts.wrappedLines(0, longText, 5000).size(), 1u);
    EXPECT_EQ(fonts.wrappedLines(0, longText, 5000)[0].size(), ks::kMaxTextLength);
}

TEST_F(LetterFonts, WordWrap) {
    struct Case {
        const char* text;
        int wrapWidth;
        int indent;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"abc", 100, 0, {"abc"}},
        {"", 100, 0, {""}},
        // A ten-letter word overflowing at its sixth letter breaks after the fifth.
        {"abcdefghij", 20, 0, {"abcde", "fghij"}},
        // The break goes before the last space; that space is dropped.
        {"hello world", 28, 0, {"hello", "world"}},
        {"one two three", 36, 0, {"one two", "three"}},
        // Of two spaces at the break the second starts the next line.
        {"abc  def", 16, 0, {"abc", " def"}},
        // A space at index 1 is no break.
        {"a bcdefg", 16, 0, {"a bc", "defg"}},
        // Continuation lines are indented.
        {"abcdefghij", 20, 2, {"abcde", "  fgh", "  ij"}},
        // A first character wider than the line still makes a line.
        {"Wab", 20, 0, {"W", "ab"}},
        {"WW", 20, 0, {"W", "W"}},
        {"abc", 0, 0, {"a", "b", "c"}},
        // An indent wider than the line: every line still takes a character.
        {"abc", 4, 2, {"a", "  b", "  c"}},
        {"aWb", 20, 2, {"a", "  W", "  b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.wrapWidth));
        EXPECT_EQ(fonts.wrappedLines(0, c.text, c.wrapWidth, c.indent), c.lines);
        ks::TextExtent e = fonts.measureWrapped(0, c.text, c.wrapWidth, c.indent);
        int lineHeight = std::string(c.text).empty() ? 0 : fx::kGlyphHeight;
        EXPECT_EQ(e.height, int(c.lines.size()) * lineHeight);
    }
}

TEST_F(LetterFonts, DrawWrappedPutsEachLineBelowTheOneBefore) {
    Canvas c(40, 20);
    EXPECT_EQ(fonts.drawWrapped(0, 0, 0, 0, "hello world", 28, c.surface()), 2 * fx::kGlyphHeight);
    EXPECT_EQ(c.textAt(fx::kBaseline), "hello");
    EXPECT_EQ(c.textAt(fx::kGlyphHeight + fx::kBaseline), "world");
    // Every row of both lines is drawn: the glyphs' tops and bottoms.
    EXPECT_EQ(c.at(0, 0), 'h');
    EXPECT_EQ(c.at(0, 2 * fx::kGlyphHeight - 1), 'w');
    EXPECT_EQ(c.at(0, 2 * fx::kGlyphHeight), 0);
}

TEST_F(LetterFonts, Ellipsis) {
    struct Case {
        int x;
        const char* text;
        const char* drawn;
    };
    const Case cases[] = {
        {0, "abcdefghij", "abcdefghij"},   // exactly as wide as the space left: no dots
        {4, "abcdefghi", "abcdefghi"},
        {0, "abcdefghijk", "abcdefg..."},  // one too many
        {4, "abcdefghijk", "abcdef..."},
        {28, "abcdef", "..."},             // nothing but the dots fits
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Canvas c(40, 8);
        fonts.drawLineEllipsis(k.x, fx::kBaseline, 0, 0, k.text, c.surface());
        EXPECT_EQ(c.textAt(0, k.x), k.drawn);
    }
}

TEST_F(LetterFonts, ALineEndsAtTheFirstCharacterWithoutAGlyph) {
    Canvas c(40, 8);
    fonts.drawLine(0, fx::kBaseline, 0, 0, "ab\x7f" "cd", c.surface());
    EXPECT_EQ(c.textAt(0), "ab");
    Canvas d(40, 8);
    fonts.drawLine(0, fx::kBaseline, 0, 0, "ab\ncd", d.surface());
    EXPECT_EQ(d.textAt(0), "ab");
}

TEST_F(LetterFonts, DrawingNeverWritesOutsideTheClip) {
    const ks::ClipRect clip{10, 6, 30, 14};
    const int xs[] = {INT_MIN / 2, -60, -3, 0, 8, 10, 12, 27, 29, 30, 45, INT_MAX / 2};
    const int ys[] = {INT_MIN / 2, -10, 0, 4, 6, 9, 13, 16, 19, 25, INT_MAX / 2};
    for (int x : xs)
        for (int y : ys) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            Canvas c(40, 20);  // exactly the surface: ASan sees any write past it
            Surface s = c.surface();
            s.clip = clip;
            fonts.drawLine(x, y, 0, 0, "aWbcdefghijklmnop", s);
            fonts.drawLineEllipsis(x, y, 0, 0, "abcdefghijklmnopq", s);
            fonts.drawWrapped(x, y, 0, 0, "abc defgh ijklm nopq", 12, s);
            for (int py = 0; py < c.height; ++py)
                for (int px = 0; px < c.width; ++px)
                    if (!clip.contains(px, py)) {
                        ASSERT_EQ(c.at(px, py), 0) << px << "," << py;
                    }
        }
}

TEST_F(LetterFonts, AGlyphCrossingTheClipEndsTheLineAndRowsAreClipped) {
    Canvas c(40, 20);
    Surface s = c.surface();
    s.clip = {10, 6, 30, 14};
    // Starting left of the clip nothing is drawn; the line stops at the right edge.
    fonts.drawLine(8, 10, 0, 0, "abc", s);
    EXPECT_EQ(c.textAt(10 - fx::kBaseline + 2, 10), "");
    fonts.drawLine(10, 10, 0, 0, "abcdefgh", s);  // 5 glyphs fit in 20 pixels
    EXPECT_EQ(c.textAt(10, 10), "abcde");
    // The glyph's rows run from 10 + 2 - 6 + 1 = 7 to 12; all lie in the clip.
    EXPECT_EQ(c.at(10, 7), 'a');
    EXPECT_EQ(c.at(10, 12), 'a');
    // A line whose glyphs straddle the clip's top keeps only the rows inside.
    Canvas d(40, 20);
    Surface t = d.surface();
    t.clip = {10, 6, 30, 14};
    fonts.drawLine(10, 5, 0, 0, "a", t);  // rows 2 to 7
    EXPECT_EQ(d.at(10, 5), 0);
    EXPECT_EQ(d.at(10, 6), 'a');
    EXPECT_EQ(d.at(10, 7), 'a');
}

// Ink for the hue tests: columns 0 and 1 grey (all three components 12),
// columns 2 and 3 a colour.
constexpr uint16_t kGrey = 12 << 10 | 12 << 5 | 12;
constexpr uint16_t kColour = 12 << 10 | 3 << 5 | 20;
uint16_t greyAndColour(int, int x) { return x < 2 ? kGrey : kColour; }

TEST(FontHues, HuesRecolourAndHuesBeyondTheTableDrawUnhued) {
    ks::HueTable hues;
    ks::HueEntry e;
    for (int i = 0; i < 32; ++i) e.colours[i] = uint16_t(0x1000 + i);
    hues.setEntry(4, e);                     // hue 5
    hues.setEntry(ks::kHueCount - 1, e);     // hue 3000, the last
    CFontSet fonts(nullptr, &hues);
    fonts.loadBytes(fx::fullFontFile(greyAndColour));
    struct Case {
        int font;
        ks::Hue hue;
        Pixel grey, colour;
    };
    const Pixel shade = Pixel(0x1000 + 12);  // both inks have red 12
    const Case cases[] = {
        {0, 0, kGrey, kColour},             // no hue: copied
        {0, 5, shade, kColour},             // partial-hue font: greys only
        {4, 5, shade, shade},               // full-hue font: every pixel
        {4, 3000, shade, shade},
        {4, 3001, kGrey, kColour},          // beyond the table: unhued
        {0, 0xFFFF, kGrey, kColour},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.font) + " hue " + std::to_string(k.hue));
        Canvas c(8, 8);
        fonts.drawLine(0, fx::kBaseline, k.font, k.hue, "a", c.surface());
        EXPECT_EQ(c.at(0, 0), k.grey);
        EXPECT_EQ(c.at(3, 0), k.colour);
    }
}

TEST(FontFile, ATruncatedFileKeepsTheFontsItCompletes) {
    std::vector<bool> present(ks::kFontCount, false);
    present[0] = present[2] = present[3] = true;
    std::vector<uint8_t> file = fx::fontFile(present);
    const size_t font = fx::fontRecordSize();
    struct Case {
        size_t length;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {0, {}},
        {1, {}},
        {font - 1, {}},
        {font, {0}},
        {font + 1, {0}},             // font 1's absent byte
        {font + 2, {0}},             // font 2's present byte only
        {2 * font, {0}},
        {2 * font + 1, {0, 2}},
        {3 * font, {0, 2}},          // font 3 short of its last byte
        {3 * font + 1, {0, 2, 3}},
        {file.size() - 1, {0, 2, 3}},  // the last absent byte is missing
        {file.size(), {0, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // An exact copy of the bytes on the heap: ASan sees any read past them.
        std::vector<uint8_t> cut(file.begin(), file.begin() + ptrdiff_t(c.length));
        CFontSet fonts;
        fonts.loadBytes(cut);
        std::vector<int> kept;
        for (int f = 0; f < ks::kFontCount; ++f)
            if (fonts.hasFont(f)) kept.push_back(f);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(FontFile, HostileGlyphRecordsAreRead) {
    // A descent greater than the height is held to the height; the file ends
    // in the middle of a glyph's pixels.
    std::vector<uint8_t> file = {1, 3, 2, 9};
    for (int i = 0; i < 3 * 2 * 2; ++i) file.push_back(0x11);
    std::vector<uint8_t> whole = file;
    whole.resize(file.size() + 223 * 3, 0);
    CFontSet fonts;
    fonts.loadBytes(whole);
    ASSERT_TRUE(fonts.hasFont(0));
    EXPECT_EQ(fonts.measure(0, " ").height, 2);
    EXPECT_EQ(fonts.measure(0, " ").baseline, -1);
    file.pop_back();
    fonts.loadBytes(file);
    EXPECT_FALSE(fonts.hasFont(0));
}

TEST(FontFile, AMissingFontShowsItsBoxOnce) {
    plat::HeadlessDialogs dialogs;
    CFontSet fonts(&dialogs);
    EXPECT_FALSE(fonts.load("no-such-folder/fonts.kdt"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Missing Font!");
    EXPECT_EQ(dialogs.boxes[0].caption, "Error");
    Canvas c(40, 8);
    fonts.drawLine(0, 3, 0, 0, "abc", c.surface());
    fonts.drawLineEllipsis(0, 3, 0, 0, "abc", c.surface());
    EXPECT_EQ(fonts.drawWrapped(0, 0, 0, 0, "abc", 10, c.surface()), 0);
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    for (Pixel p : c.pixels) ASSERT_EQ(p, 0);

    // A file without a font: the first attempt to draw with it shows the box.
    plat::HeadlessDialogs later;
    CFontSet partial(&later);
    std::vector<bool> present(ks::kFontCount, true);
    present[5] = false;
    partial.loadBytes(fx::fontFile(present));
    partial.drawLine(0, 3, 4, 0, "abc", c.surface());
    EXPECT_TRUE(later.boxes.empty());
    partial.drawLine(0, 3, 5, 0, "abc", c.surface());
    partial.drawLine(0, 3, 25, 0, "abc", c.surface());
    partial.drawLine(0, 3, -1, 0, "abc", c.surface());
    EXPECT_EQ(later.boxes.size(), 1u);
}

}  // namespace
