/*
 * Builds zero-filled bitmaps, giving an empty one for any side out of range.
 */
#include "render/dib.h"

namespace ks {

Dib makeDib(int width, int height) {
    Dib d;
    if (width <= 0 || height <= 0 || width > kLargestDibSide || height > kLargestDibSide) return d;
    d.width = width;
    d.height = height;
    d.pixels.assign(static_cast<size_t>(width) * height, 0);
    return d;
}

}  // namespace ks
