#pragma once
// Encoders of the three image formats: land diamonds, run-length static art
// and gump art.

#include "worldbuilder/draw.h"
#include "worldbuilder/util.h"

namespace ks::wb {

// 1012 pixels of the 44 x 44 diamond, row by row (2024 bytes).
Bytes encodeLand(const Image& img);
// dataSize, width, height, row starts, then rows of {skip, count, pixels}
// ended by {0, 0}.
Bytes encodeStatic(const Image& img);
// Row starts (int32, in 4-byte units from the record start), then rows of
// int32 runs {colour low 16 bits, count high 16 bits} covering the width.
Bytes encodeGump(const Image& img);
inline uint32_t gumpExtra(const Image& img) { return uint32_t(img.w) << 16 | uint32_t(img.h); }

}  // namespace ks::wb
