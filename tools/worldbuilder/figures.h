#pragma once
// Animated figures drawn as palette indices: people, creatures and the worn
// items that move with them. One simple skeleton, posed per action and frame
// and turned to each of the five stored directions.

#include <cstdint>
#include <vector>

#include "worldbuilder/catalog.h"
#include "worldbuilder/draw.h"

namespace ks::wb {

// A canvas of palette indices (0 = transparent) with the anchor (feet) at (ax, ay).
struct IndexCanvas {
    int w = 180, h = 180, ax = 90, ay = 140;
    Image img{180, 180};
    uint8_t at(int x, int y) const { return uint8_t(img.get(x, y)); }
};

enum class FigureKind : uint8_t { Human, HumanFemale, Ogre, Bird, Cat, Dog, Equipment };

struct Pose {
    int action;
    int frame;
    int frames;
    int dir;  // stored direction 0..4: screen down, down-left, left, up-left, up
};

std::vector<uint16_t> figurePalette(FigureKind kind, Garment garment);
IndexCanvas drawFigure(FigureKind kind, Garment garment, const Pose& pose);

}  // namespace ks::wb
