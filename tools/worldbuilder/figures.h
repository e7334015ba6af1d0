#pragma once
// Animated figures drawn as palette indices: people, creatures and the worn
// items that move with them. One simple skeleton, posed per action and frame
// and turned to each of the five stored directions. Parts are drawn far to
// near with a light from the upper left and dark contours, so that limbs,
// heads and clothes stay apart at the game's size.

#include <cstdint>
#include <vector>

#include "worldbuilder/catalog.h"
#include "worldbuilder/draw.h"

namespace ks::wb {

// A canvas of palette indices (0 = transparent) with the anchor (feet) at (ax, ay).
struct IndexCanvas {
    int w = 200, h = 200, ax = 100, ay = 160;
    Image img{200, 200};
    // The box of what was drawn, empty when maxX < minX (kept by drawFigure).
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
    uint8_t at(int x, int y) const { return uint8_t(img.get(x, y)); }
};

enum class FigureKind : uint8_t { Human, HumanFemale, Ogre, Bird, Cat, Dog, Horse, Equipment };

struct Pose {
    int action;
    int frame;
    int frames;
    int dir;  // stored direction 0..4: screen down, down-left, left, up-left, up
};

// Frames drawn for an action of a body (people and worn items: 400 and up).
int figureFrames(int body, int action);

std::vector<uint16_t> figurePalette(FigureKind kind, Garment garment);
IndexCanvas drawFigure(FigureKind kind, Garment garment, const Pose& pose);

}  // namespace ks::wb
