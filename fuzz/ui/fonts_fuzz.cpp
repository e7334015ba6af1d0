// The input is read as a font file, and also serves as the text, position,
// wrap width and indent for drawing with it; when it holds no font the
// letter font of the tests is used so that the drawing paths still run.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "data/hues.h"
#include "font_fixture.h"
#include "ui/font_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ks::HueTable hues;
    // Read once: drawing changes nothing in a set whose fonts are all there.
    static ks::CFontSet letters = [] {
        ks::CFontSet set(nullptr, &hues);
        set.loadBytes(fx::fullFontFile());
        return set;
    }();
    ks::CFontSet read(nullptr, &hues);
    read.loadBytes(std::span<const uint8_t>(data, size));
    int font = 0;
    while (font < ks::kFontCount && !read.hasFont(font)) ++font;
    ks::CFontSet& fonts = font < ks::kFontCount ? read : letters;
    if (font == ks::kFontCount) font = size ? data[0] % ks::kFontCount : 0;
    auto at = [&](size_t i) { return i < size ? data[i] : uint8_t(0); };
    int x = int8_t(at(1)) * 2, y = int8_t(at(2)) * 2, wrap = at(3) - 16, indent = at(4) % 8;
    ks::Hue hue = ks::Hue(at(5) << 4 | at(6));
    std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<ks::Pixel> pixels(64 * 48);
    ks::Surface s = ks::Surface::of(pixels.data(), 64, 48);
    s.clip = {at(7) % 64, at(8) % 48, 64 - at(9) % 64, 48 - at(10) % 48};
    ks::TextExtent e = fonts.measureWrapped(font, text, wrap, indent);
    if (fonts.drawWrapped(x, y, font, hue, text, wrap, s, indent) != e.height) __builtin_trap();
    fonts.drawLineEllipsis(x, y, font, hue, text, s);
    fonts.indexAtX(font, text, x);
    return 0;
}
