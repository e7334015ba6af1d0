#pragma once
// Text rasterised from the DejaVu outline fonts with FreeType: used for the
// bitmap fonts of fonts.kdt and for the labels drawn into gump art.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "worldbuilder/draw.h"

namespace ks::wb {

struct GlyphBitmap {
    int advance = 0;     // pen advance in pixels
    int left = 0;        // bitmap left offset from the pen
    int top = 0;         // bitmap top above the baseline
    int w = 0, h = 0;
    std::vector<uint8_t> coverage;  // w * h, 0..255
};

class CTextRaster {
public:
    CTextRaster();
    ~CTextRaster();
    CTextRaster(const CTextRaster&) = delete;
    CTextRaster& operator=(const CTextRaster&) = delete;

    // Opens a face from the DejaVu folder (file name only) at a pixel size.
    bool open(const std::string& fileName, int pixelSize, std::string& error);
    bool isOpen() const;
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }  // positive, pixels below the baseline
    GlyphBitmap glyph(uint32_t codepoint, bool mono = false);
    int measure(std::string_view text);

    // Draws Latin-1 text with its top-left at (x, y); coverage above half is
    // drawn in `colour`, an optional 1-pixel outline in `outline` (0 = none).
    void draw(Image& img, int x, int y, std::string_view text, uint16_t colour,
              uint16_t outline = 0);
    // Centred horizontally in (x, w) and vertically in (y, h).
    void drawCentred(Image& img, int x, int y, int w, int h, std::string_view text,
                     uint16_t colour, uint16_t outline = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int ascender_ = 0, descender_ = 0;
};

// The folder holding the DejaVu fonts.
std::string dejavuDir();

}  // namespace ks::wb
