#pragma once
// The mouse cursor's shapes: art records 0x6053 to 0x6079 (static graphics
// 0x2053 to 0x2079), each with its hotspot marked in pure green.

#include "worldbuilder/draw.h"

namespace ks::wb {

constexpr int kCursorSide = 33;

// Cursor record `index` (0 to 38) drawn into a kCursorSide-square image.
// 0 to 7: arrows pointing in screen direction 0 (up) to 7, clockwise; 8 a
// pointer; 9 and 10 the two frames of the window pointer; 12 the target
// crosshair; 13 the busy hourglass; the others pointers. 23 to 38 are 0 to
// 15 again in peace colours.
void drawCursor(Image& img, int index);

}  // namespace ks::wb
