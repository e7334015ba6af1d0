// Reading "fonts.kdt". The file has no header and no index: fonts follow one
// another, so a font is taken only when every one of its glyphs was read.

#include <memory>

#include "common/bytes.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "ui/font_set.h"

namespace ks {

namespace {

// Fonts 0, 1, 2, 3 and 7 recolour only grey pixels; the rest every pixel.
constexpr bool kPartialHue[kFontCount] = {true, true, true, true, false, false, false, true};

bool readGlyph(ByteReader& r, Glyph& g) {
    g.width = r.u8();
    g.height = r.u8();
    // A descent below the glyph's top would give a negative ascent.
    g.descent = std::min<uint8_t>(r.u8(), static_cast<uint8_t>(g.height));
    std::span<const uint8_t> px = r.view(size_t(g.width) * g.height * 2);
    if (!r.ok()) return false;
    g.pixels.resize(size_t(g.width) * g.height);
    for (size_t i = 0; i < g.pixels.size(); ++i) g.pixels[i] = Pixel(px[2 * i] | px[2 * i + 1] << 8);
    return true;
}

}  // namespace

int parseFonts(std::span<const uint8_t> bytes, FontSlots& out) {
    ByteReader r(bytes);
    for (int f = 0; f < kFontCount; ++f) {
        uint8_t present = r.u8();
        if (!r.ok()) return f;
        if (present == 0) continue;
        auto font = std::make_unique<Font>();
        font->partialHue = kPartialHue[f];
        for (Glyph& g : font->glyphs)
            if (!readGlyph(r, g)) return f;
        out[f] = std::move(font);
    }
    return kFontCount;
}

CFontSet::CFontSet(plat::Dialogs* dialogs, const HueTable* hues) : dialogs_(dialogs), hues_(hues) {}

bool CFontSet::load(const std::string& path) {
    fonts_ = {};
    std::vector<uint8_t> file;
    if (plat::readFileStart(path, kMaxFontFileBytes, file) != plat::ReadFileStatus::Ok) {
        reportMissing();
        return false;
    }
    parseFonts(file, fonts_);
    return true;
}

void CFontSet::loadBytes(std::span<const uint8_t> bytes) {
    fonts_ = {};
    parseFonts(bytes, fonts_);
}

void CFontSet::reportMissing() {
    if (reportedMissing_) return;
    reportedMissing_ = true;
    if (dialogs_) dialogs_->messageBox("Missing Font!", "Error", plat::BoxIcon::Error);
}

}  // namespace ks
