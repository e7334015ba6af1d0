/*
 * Prepares item art for windows: the hue picks a shade table, the shades and tile flags pick how
 * pixels are written, and the art is drawn once, or twice for a pile.
 */
#include "windows/item_art.h"

#include "data/hues.h"
#include "data/tile_data.h"
#include "windows/drag_gump.h"

namespace ks::windows {

HueShades itemHueShades(const HueTable* hues, Hue hue) {
    if (!hues || hue == 0) return nullptr;
    if (hue > kHighHueLimit) {
        const HueEntry* e = hues->entry(1);
        return e ? e->colours.data() : nullptr;
    }
    return hues->itemShades(hue);
}

PixelWriter itemWriter(HueShades shades, uint32_t tileFlags, bool use565) {
    PixelWriter w;
    w.use565 = use565;
    w.hue = shades;
    // Without shades the art is copied; partial-hue tiles take the partial writer.
    w.op = !shades                                   ? PixelOp::TransparentCopy
           : (tileFlags & TileFlag::PartialHue) != 0 ? PixelOp::TransparentPartialHue
                                                     : PixelOp::TransparentHue;
    return w;
}

bool loadItemArt(const ArtReader* art, uint32_t graphic, StaticArt& out) {
    out = StaticArt{};
    if (!art || graphic >= 0x4000) return false;
    // Graphics are offset by kStaticArtBase; an art that loads empty counts as absent.
    return art->staticArt(kStaticArtBase + graphic, out) && !out.empty();
}

void drawItemArt(const Surface& s, const PixelWriter& w, const StaticArt& art, int x, int y, bool pile) {
    if (art.empty()) return;
    drawRuns(s, w, art, x, y);
    if (pile) drawRuns(s, w, art, x + kPileOffset, y + kPileOffset);
}

}  // namespace ks::windows
