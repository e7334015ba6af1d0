#pragma once
// The client's bitmap fonts ("fonts.kdt") and everything done with a line of
// text: measuring, drawing with clipping and hues, the ellipsis for text that
// does not fit, and word wrap.
//
// Text is 8-bit characters, one glyph per byte value. Characters below 32
// have no glyph. Every text is cut at kMaxTextLength characters.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/types.h"
#include "data/pixel_ops.h"
#include "data/surface.h"

namespace plat {
class Dialogs;
}

namespace ks {

class HueTable;

constexpr int kFontCount = 25;
constexpr int kFirstGlyph = 32;
constexpr int kGlyphCount = 224;  // characters 32 to 255
constexpr size_t kMaxTextLength = 1024;
// The font file is read up to this size; the fonts it holds take well under
// a megabyte, and a font cut off by the limit is dropped like a truncated one.
constexpr size_t kMaxFontFileBytes = 64u << 20;

struct Glyph {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t descent = 0;        // rows below the baseline, at most height
    std::vector<Pixel> pixels;  // width x height, row by row; 0 is transparent
    int ascent() const { return height - descent; }
};

struct Font {
    bool partialHue = false;  // hues recolour only grey pixels
    std::array<Glyph, kGlyphCount> glyphs;
};

// Size of a line of text: height is the largest ascent plus the largest
// descent; baseline is the row of the baseline from the top (ascent - 1).
struct TextExtent {
    int width = 0;
    int height = 0;
    int baseline = 0;
};

// One slot per font: null when the file has no such font.
using FontSlots = std::array<std::unique_ptr<Font>, kFontCount>;

// Reads a font file image: fonts 0 to 24 in order, each a present byte and,
// when it is not 0, 224 glyph records. Reading stops at the first font the
// bytes do not hold completely; the fonts before it are kept. Returns the
// number of font records read completely.
int parseFonts(std::span<const uint8_t> bytes, FontSlots& out);

class CFontSet {
public:
    // Missing fonts are reported through dialogs (once); hues colour text.
    // Either may be null: nothing is reported, or every text is drawn unhued.
    explicit CFontSet(plat::Dialogs* dialogs = nullptr, const HueTable* hues = nullptr);

    // Reads "fonts.kdt" at path. When it cannot be opened the set stays empty,
    // the missing-font box is shown and false is returned.
    bool load(const std::string& path);
    // Replaces the fonts with those read from a file image (tests, tools).
    void loadBytes(std::span<const uint8_t> bytes);

    // The font in slot font, or null.
    const Font* fontAt(int font) const;
    bool hasFont(int font) const { return fontAt(font) != nullptr; }
    bool hasGlyph(int font, uint8_t ch) const { return charWidth(font, ch) != 0; }
    int charWidth(int font, uint8_t ch) const;
    int charHeight(int font, uint8_t ch) const;

    TextExtent measure(int font, std::string_view text) const;
    // The widest line, the total height and the first line's baseline.
    TextExtent measureWrapped(int font, std::string_view text, int wrapWidth, int indent = 0) const;
    // The lines the text wraps into, as drawWrapped draws them.
    std::vector<std::string> wrappedLines(int font, std::string_view text, int wrapWidth, int indent = 0) const;
    // Width of the first count characters.
    int widthOf(int font, size_t count, std::string_view text) const;
    // The index of the character under pixel offset x.
    size_t indexAtX(int font, std::string_view text, int x) const;

    // Draws one line whose baseline is at row y (a line's top plus the
    // baseline of its measure). The line ends at the first character without a
    // glyph or that does not fit between the clip's left and right.
    void drawLine(int x, int y, int font, Hue hue, std::string_view text, const Surface& target);
    // As drawLine; a text that would pass the clip's right edge is shortened
    // from the end until it fits followed by "...".
    void drawLineEllipsis(int x, int y, int font, Hue hue, std::string_view text, const Surface& target);
    // Draws the text word-wrapped with its top at y; continuation lines start
    // with indent spaces. Returns the total height.
    int drawWrapped(int x, int y, int font, Hue hue, std::string_view text, int wrapWidth, const Surface& target,
                    int indent = 0);

    // Whether the missing-font box has been shown.
    bool reportedMissing() const { return reportedMissing_; }

private:
    const Glyph* glyphAt(const Font& f, uint8_t ch) const;
    // Shows the missing-font box the first time only.
    void reportMissing();
    void drawGlyph(const Glyph& g, int x, int y, HueShades hue, bool partialHue, const Surface& target,
                   const ClipRect& clip) const;
    // Calls line(text, top) for each wrapped line of text; returns the total height.
    template <typename LineFn>
    int wrapLines(int font, std::string_view text, int wrapWidth, int indent, LineFn line) const;

    plat::Dialogs* dialogs_;
    const HueTable* hues_;
    FontSlots fonts_;
    bool reportedMissing_ = false;
};

// Characters up to the length limit.
inline std::string_view clampText(std::string_view text) { return text.substr(0, std::min(text.size(), kMaxTextLength)); }

}  // namespace ks
