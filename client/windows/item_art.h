#pragma once
// Items drawn in windows (container contents, worn items, the amount window):
// the hue an item's number selects and the art drawn once, or twice for a pile.

#include <cstdint>

#include "common/types.h"
#include "data/art.h"
#include "data/pixel_ops.h"
#include "data/surface.h"

namespace ks {
class ArtReader;
class HueTable;
}  // namespace ks

namespace ks::windows {

// Hue numbers above this draw with table entry 1.
constexpr Hue kHighHueLimit = 60000;

// The shades an item's hue selects: none for 0 and for numbers the table
// does not hold; entry 1 for the numbers above kHighHueLimit.
HueShades itemHueShades(const HueTable* hues, Hue hue);

// The writer for an item's art: hued (only grey for partial-hue graphics)
// when the hue selects shades, else copied.
PixelWriter itemWriter(HueShades shades, uint32_t tileFlags, bool use565);

// Loads the static art of graphic; false (and an empty art) when absent.
bool loadItemArt(const ArtReader* art, uint32_t graphic, StaticArt& out);

// Draws art at (x, y), and again kPileOffset right and down for a pile.
void drawItemArt(const Surface& s, const PixelWriter& w, const StaticArt& art, int x, int y, bool pile);

}  // namespace ks::windows
