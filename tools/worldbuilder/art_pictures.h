#pragma once
// Pictures of every tile and item: land diamonds, static art, paperdoll and
// cursor shapes. Shared by the art, gump and texture writers.

#include "worldbuilder/catalog.h"
#include "worldbuilder/draw.h"

namespace ks::wb {

Image drawLandTile(const LandDef& d);
Image drawStaticArt(const StaticDef& d);
// A texture of size x size texels for a land look.
Image drawTexture(LandLook look, int size, int id);
// The colour of a land look's surface at a texel (used by land art and textures).
uint16_t landTexel(LandLook look, int variant, int u, int v, int salt);
// An isometric box: a size x size top diamond raised `height` pixels above its
// ground diamond, whose bottom point is at (cx, groundBottom).
void isoBox(Image& img, int cx, int groundBottom, int size, int height, uint16_t top,
            uint16_t left, uint16_t right);

}  // namespace ks::wb
