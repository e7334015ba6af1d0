// Gump art of the weather: three snow flakes (6000 to 6002) the client
// draws as falling particles: a soft round flake, a six-armed crystal and a
// small speck, white with pale blue edges so they read over bright ground.

#include "worldbuilder/gump_art.h"
#include "worldbuilder/util.h"

namespace ks::wb {

namespace {

const uint16_t kWhite = solidRgb(255, 255, 255);
const uint16_t kPale = solidRgb(215, 228, 250);
const uint16_t kEdge = solidRgb(170, 190, 225);

Image roundFlake() {
    Image img(5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            int d = (x - 2) * (x - 2) + (y - 2) * (y - 2);
            if (d <= 1) img.set(x, y, kWhite);
            else if (d <= 2) img.set(x, y, kPale);
            else if (d <= 4) img.set(x, y, kEdge);
        }
    return img;
}

Image crystalFlake() {
    Image img(7, 7);
    img.line(0, 3, 6, 3, kPale);
    img.line(1, 0, 5, 6, kPale);
    img.line(5, 0, 1, 6, kPale);
    for (auto [x, y] : {std::pair{0, 3}, {6, 3}, {1, 0}, {5, 6}, {5, 0}, {1, 6}}) img.set(x, y, kEdge);
    img.set(3, 3, kWhite), img.set(2, 3, kWhite), img.set(4, 3, kWhite);
    return img;
}

Image speck() {
    Image img(3, 3);
    img.set(1, 0, kEdge), img.set(0, 1, kEdge), img.set(2, 1, kEdge), img.set(1, 2, kEdge);
    img.set(1, 1, kWhite);
    return img;
}

}  // namespace

void addWeatherArt(const GumpAdder& add) {
    add(6000, roundFlake());
    add(6001, crystalFlake());
    add(6002, speck());
}

}  // namespace ks::wb
