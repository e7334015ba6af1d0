/*
 * Wraps FreeType to draw text into a 16-bit Image. open loads a font file from the directory named
 * by KS_DEJAVU_DIR or by a built-in default, sets its pixel size and stores ascender and descender
 * in whole pixels; until it succeeds, glyph returns empty bitmaps. glyph renders one character to
 * an 8-bit coverage grid, which measure sums by advance and draw thresholds into solid pixels,
 * optionally ringed with an outline. Impl owns the library and face, which the destructor
 * releases.
 */
#include "worldbuilder/text_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

namespace ks::wb {

struct CTextRaster::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

std::string dejavuDir() {
    if (const char* d = std::getenv("KS_DEJAVU_DIR"); d && *d) return d;
    return KS_DEJAVU_DIR;
}

CTextRaster::CTextRaster() : impl_(std::make_unique<Impl>()) {}

CTextRaster::~CTextRaster() {
    if (impl_->face) FT_Done_Face(impl_->face);
    if (impl_->lib) FT_Done_FreeType(impl_->lib);
}

bool CTextRaster::isOpen() const { return impl_->face != nullptr; }

bool CTextRaster::open(const std::string& fileName, int pixelSize, std::string& error) {
    if (!impl_->lib && FT_Init_FreeType(&impl_->lib) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    // Any previous face is released first, so reopening does not hold two faces.
    if (impl_->face) FT_Done_Face(impl_->face), impl_->face = nullptr;
    std::string path = dejavuDir() + "/" + fileName;
    if (FT_New_Face(impl_->lib, path.c_str(), 0, &impl_->face) != 0) {
        impl_->face = nullptr;
        error = "cannot open the font '" + path + "' (install fonts-dejavu-core)";
        return false;
    }
    FT_Set_Pixel_Sizes(impl_->face, 0, FT_UInt(pixelSize));
    // Metrics are 26.6 fixed point; adding 63 before shifting rounds up, so 1000 (15.625 pixels)
    // becomes 16.
    ascender_ = int((impl_->face->size->metrics.ascender + 63) >> 6);
    descender_ = int((-impl_->face->size->metrics.descender + 63) >> 6);
    return true;
}

GlyphBitmap CTextRaster::glyph(uint32_t codepoint, bool mono) {
    GlyphBitmap g;
    if (!impl_->face) return g;
    FT_Int32 flags = FT_LOAD_RENDER | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
    if (FT_Load_Char(impl_->face, codepoint, flags) != 0) return g;
    FT_GlyphSlot s = impl_->face->glyph;
    // Adding 32 before shifting rounds the advance to the nearest pixel.
    g.advance = int((s->advance.x + 32) >> 6);
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.w = int(s->bitmap.width);
    g.h = int(s->bitmap.rows);
    g.coverage.assign(size_t(g.w) * size_t(g.h), 0);
    for (int y = 0; y < g.h; ++y) {
        const unsigned char* row = s->bitmap.buffer + y * s->bitmap.pitch;
        for (int x = 0; x < g.w; ++x) {
            uint8_t v;
            if (s->bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else
                v = row[x];
            g.coverage[size_t(y) * g.w + x] = v;
        }
    }
    return g;
}

int CTextRaster::measure(std::string_view text) {
    int w = 0;
    // Each byte of text is looked up as its own codepoint.
    for (unsigned char ch : text) w += glyph(ch).advance;
    return w;
}

void CTextRaster::draw(Image& img, int x, int y, std::string_view text, uint16_t colour,
                       uint16_t outline) {
    int pen = x;
    int base = y + ascender_;
    for (unsigned char ch : text) {
        GlyphBitmap g = glyph(ch);
        int gx = pen + g.left, gy = base - g.top;
        if (outline) {
            for (int yy = 0; yy < g.h; ++yy)
                for (int xx = 0; xx < g.w; ++xx)
                    if (g.coverage[size_t(yy) * g.w + xx] > 110)
                        for (int d = 0; d < 4; ++d) {
                            static const int ox[4] = {1, -1, 0, 0}, oy[4] = {0, 0, 1, -1};
                            int px = gx + xx + ox[d], py = gy + yy + oy[d];
                            if (img.get(px, py) != colour) img.set(px, py, outline);
                        }
        }
        for (int yy = 0; yy < g.h; ++yy)
            for (int xx = 0; xx < g.w; ++xx)
                if (g.coverage[size_t(yy) * g.w + xx] > 110) img.set(gx + xx, gy + yy, colour);
        pen += g.advance;
    }
}

void CTextRaster::drawCentred(Image& img, int x, int y, int w, int h, std::string_view text,
                              uint16_t colour, uint16_t outline) {
    int tw = measure(text);
    int th = ascender_ + descender_;
    // Text 40 wide and 20 tall in a 100 by 50 box starts 30 across and 15 down.
    draw(img, x + (w - tw) / 2, y + (h - th) / 2, text, colour, outline);
}

}  // namespace ks::wb
