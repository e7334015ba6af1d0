// fonts.kdt: 25 fonts, each a "present" byte and 224 glyphs (characters 32
// to 255): width, height, descent, then width x height 16-bit pixels (0 is
// transparent). Glyphs are rasterised from DejaVu with FreeType. Fonts whose
// windows recolour only grey pixels are drawn in greys; the others in colour.

#include <algorithm>
#include <string>

#include "worldbuilder/text_raster.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

namespace {

struct FontStyle {
    const char* file;
    int pixelSize;
    bool grey;         // drawn in greys (recoloured by hues)
    bool outline;      // a dark one-pixel outline
    uint16_t colour;   // text colour of a coloured font
};

// Fonts 0, 1, 2, 3 and 7 recolour only grey pixels; 4, 5, 6 and 8 recolour
// every pixel; the rest are plain.
const FontStyle kFonts[25] = {
    {"DejaVuSans-Bold.ttf", 16, true, true, 0},
    {"DejaVuSans.ttf", 12, true, false, 0},
    {"DejaVuSerif-Bold.ttf", 18, true, true, 0},
    {"DejaVuSans-Bold.ttf", 12, true, true, 0},
    {"DejaVuSerif-Italic.ttf", 13, false, false, rgb(60, 40, 20)},
    {"DejaVuSansCondensed.ttf", 11, false, false, rgb(248, 248, 248)},  // choice lists: always hued
    {"DejaVuSerif.ttf", 14, false, false, rgb(70, 20, 20)},
    {"DejaVuSansMono.ttf", 12, true, false, 0},
    {"DejaVuSans-Oblique.ttf", 11, false, false, rgb(20, 50, 20)},
    {"DejaVuSans.ttf", 10, false, false, rgb(230, 230, 230)},
    {"DejaVuSans.ttf", 14, false, false, rgb(230, 230, 230)},
    {"DejaVuSans-Bold.ttf", 10, false, true, rgb(240, 220, 160)},
    {"DejaVuSans-Bold.ttf", 14, false, true, rgb(240, 220, 160)},
    {"DejaVuSerif.ttf", 10, false, false, rgb(50, 40, 30)},
    {"DejaVuSerif.ttf", 12, false, false, rgb(50, 40, 30)},
    {"DejaVuSerif-Bold.ttf", 14, false, false, rgb(50, 40, 30)},
    {"DejaVuSansCondensed-Bold.ttf", 12, false, false, rgb(200, 200, 240)},
    {"DejaVuSansCondensed.ttf", 13, false, false, rgb(200, 240, 200)},
    {"DejaVuSansMono-Bold.ttf", 12, false, false, rgb(240, 240, 180)},
    {"DejaVuSerif-BoldItalic.ttf", 16, false, false, rgb(120, 30, 30)},
    {"DejaVuSans-BoldOblique.ttf", 12, false, false, rgb(30, 30, 120)},
    {"DejaVuSansCondensed-Oblique.ttf", 12, false, false, rgb(90, 60, 30)},
    {"DejaVuSerifCondensed.ttf", 13, false, false, rgb(60, 60, 60)},
    {"DejaVuSerifCondensed-Bold.ttf", 15, false, true, rgb(250, 250, 250)},
    {"DejaVuSans.ttf", 20, false, true, rgb(250, 250, 250)},
};

bool appendFont(const FontStyle& f, Bytes& out, std::string& error) {
    CTextRaster raster;
    if (!raster.open(f.file, f.pixelSize, error)) return false;
    int margin = f.outline ? 1 : 0;
    int descent = std::min(raster.descender() + margin, 60);
    int height = std::min(raster.ascender() + raster.descender() + 2 * margin, 120);
    int baseline = height - descent;  // row of the first pixel below the baseline
    uint16_t ink = f.grey ? grey5(31) : solid(f.colour);
    uint16_t edge = f.grey ? grey5(2) : solidRgb(8, 8, 8);
    put8(out, 1);
    for (int ch = 32; ch < 256; ++ch) {
        if (ch >= 127 && ch < 160) {  // control characters: no glyph
            put8(out, 0);
            put8(out, 0);
            put8(out, 0);
            continue;
        }
        GlyphBitmap g = raster.glyph(uint32_t(ch), f.pixelSize <= 11);
        int width = std::clamp(g.advance + 2 * margin, 1, 60);
        Image cell(width, height);
        auto covered = [&](int x, int y) {
            // Cell pixel (x, y) maps to bitmap pixel (x - margin - left, y - (baseline - top)).
            int bx = x - margin - g.left, by = y - (baseline - g.top);
            if (bx < 0 || by < 0 || bx >= g.w || by >= g.h) return false;
            return g.coverage[size_t(by) * g.w + bx] > 110;
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (covered(x, y)) cell.set(x, y, ink);
        if (f.outline)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (!cell.get(x, y) && (covered(x - 1, y) || covered(x + 1, y) ||
                                            covered(x, y - 1) || covered(x, y + 1)))
                        cell.set(x, y, edge);
        put8(out, uint8_t(width));
        put8(out, uint8_t(height));
        put8(out, uint8_t(descent));
        for (uint16_t p : cell.px) put16(out, p);
    }
    return true;
}

}  // namespace

bool writeFonts(const BuildSettings& s, COutputDir& out) {
    Bytes b;
    std::string error;
    for (const FontStyle& f : kFonts)
        if (!appendFont(f, b, error)) {
            out.fail("fonts.kdt: " + error);
            return false;
        }
    return out.write("fonts.kdt", b);
}

}  // namespace ks::wb
