#pragma once
// The terrain around the player as world objects: the map's statics of a
// 6 x 6 block window and a land object for each of the 37 x 37 cells around
// the player, loaded as the player moves and rebuilt when the server replaces
// a map block, a statics block or a cell's height.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/map.h"
#include "data/tile_data.h"
#include "world/objects.h"

namespace ks::world {

class CWorld;

// Land objects reach this far from the player's cell in x and y.
constexpr int kLandRange = 18;

// The shape a stretched land object is drawn with: which way it faces, how it
// is cut into triangles and how dark each corner is.
struct LandShading {
    bool backFace = false;
    bool splitTopBottom = true;
    std::array<uint8_t, 4> shade{};
};

// Corner heights of the 3 x 3 tiles around a tile, row by row (dy -1..1,
// then dx -1..1); entry 4 is the tile itself.
using CornerNeighbourhood = std::array<LandCorners, 9>;
LandShading shadeLand(const CornerNeighbourhood& around);

class CMapView {
public:
    CMapView(CWorld& world, MapReader& map, const TileDataTables& tiles);

    // Brings the statics window and then the land up to date around the
    // player at (px, py), as the player's position is stored (unwrapped).
    void loadAround(int px, int py);
    void loadStatics(int px, int py);
    void loadLand(int px, int py);
    // Destroys the land and map statics objects and forgets the window, so
    // the next load reads everything again (world entry, map reset).
    void reset();

    // The server's replacements (written through the data store). The player
    // position is where land objects are rebuilt around. False when nothing
    // was written.
    bool patchMapBlock(uint32_t block, int32_t stamp, const std::array<LandCell, 64>& cells, int px,
                       std::vector<DataMessage>& messages);
    bool patchStaticsBlock(uint32_t block, int32_t stamp, std::span<const StaticRecord> records, int px, int py,
                           std::vector<DataMessage>& messages);
    bool setLandZ(int x, int y, int8_t z, int px, std::vector<DataMessage>& messages);

    const StaticsWindow& staticsWindow() const { return window_; }

private:
    // A land object for (x, y) unless the cell has one; null when it had one.
    CLand* createLand(int px, int x, int y);
    bool hasLand(int x, int y) const;
    // The map cell land at unwrapped (x, y) is read from.
    void mapCell(int px, int x, int y, int& mx, int& my) const;
    void destroyStaticsOfBlock(uint32_t block);
    // Destroys every land object for which keep(x, y) holds, given the map
    // cell it shows, and returns the unwrapped cells they stood on.
    template <class F>
    std::vector<std::pair<int, int>> destroyLand(int px, F&& keep);

    CWorld& world_;
    MapReader& map_;
    const TileDataTables& tiles_;
    StaticsWindow window_;
    bool loaded_ = false;
    bool loadedMain_ = true;  // the last load was in the main world
};

}  // namespace ks::world
