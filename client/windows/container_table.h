#pragma once
// Which gump art shows a container, and where in that window items may lie.

#include <cstdint>

#include "common/types.h"

namespace ks::windows {

struct ItemArea {
    int left = 0, top = 0, right = 200, bottom = 200;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The gump art of a container by its graphic (9 for any graphic not listed).
int containerGumpOf(Graphic graphic);
// The item area of a container's gump art ((0, 0)-(200, 200) for art not listed).
ItemArea itemAreaOf(int gumpArt);
// Whether art of w x h pixels fits a container of this graphic.
bool fitsContainer(Graphic container, int w, int h);

}  // namespace ks::windows
