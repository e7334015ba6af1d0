#pragma once
// Where things are in the world the builder writes. The local server places
// the player and its objects by these numbers.
//
// The town is a 96 x 96 cell square of flat land at z 0 (cobbled roads, a
// square, a stone house, a watch platform with stairs, a pond, a rocky hill,
// trees). Outside it the map is generated terrain (grass, dirt, sand, water,
// rock with slopes) that depends on the seed; the town and the numbers below
// do not.

#include <cstdint>

namespace ks::wb::layout {

// Town bounds: cells x in [kTownX0, kTownX1), y in [kTownY0, kTownY1).
constexpr int kTownX0 = 1440;
constexpr int kTownY0 = 1560;
constexpr int kTownSize = 96;
constexpr int kTownX1 = kTownX0 + kTownSize;
constexpr int kTownY1 = kTownY0 + kTownSize;

// Start location: the middle of the town square, flat cobbles at z 0.
constexpr int kStartX = kTownX0 + 49;
constexpr int kStartY = kTownY0 + 49;
constexpr int kStartZ = 0;

// Roads (cobblestones, z 0): an east-west road over rows [kRoadY0, kRoadY0 + 3)
// and a north-south road over columns [kRoadX0, kRoadX0 + 3), both across the town.
constexpr int kRoadY0 = kTownY0 + 48;
constexpr int kRoadX0 = kTownX0 + 48;
// The square: cobbles over [kSquareX0, kSquareX0 + 13) x [kSquareY0, kSquareY0 + 13).
constexpr int kSquareX0 = kTownX0 + 43;
constexpr int kSquareY0 = kTownY0 + 43;
constexpr int kSquareSize = 13;
// A campfire (animated light source) in the square and a lamp post at each corner.
constexpr int kCampfireX = kTownX0 + 45;
constexpr int kCampfireY = kTownY0 + 45;

// The stone house (statics): wall lines from (kHouseX0, kHouseY0) to
// (kHouseX1, kHouseY1); wooden floor at z 0 inside, roof at z 20 over it, and
// a doorway of two cells in the south wall at x = kHouseDoorX, kHouseDoorX + 1.
constexpr int kHouseX0 = kTownX0 + 28;
constexpr int kHouseY0 = kTownY0 + 28;
constexpr int kHouseX1 = kTownX0 + 38;
constexpr int kHouseY1 = kTownY0 + 36;
constexpr int kHouseDoorX = kTownX0 + 32;
// A table inside the house, a good place for items.
constexpr int kTableX = kTownX0 + 31;
constexpr int kTableY = kTownY0 + 30;

// The watch platform: stone blocks (stand-on height 20) over
// [kPlatformX0, kPlatformX0 + 3) x [kPlatformY0, kPlatformY0 + 3), reached by
// stairs at x = kPlatformX0 + 1 from y = kPlatformY0 + 3 (top 20) down to
// kPlatformY0 + 6 (bottom step at z 0).
constexpr int kPlatformX0 = kTownX0 + 62;
constexpr int kPlatformY0 = kTownY0 + 26;

// The pond (water land, impassable) centred here, with a sand shore.
constexpr int kPondX = kTownX0 + 22;
constexpr int kPondY = kTownY0 + 74;
// The rocky hill: sloped grass rising to rock (impassable) at its top.
constexpr int kHillX = kTownX0 + 78;
constexpr int kHillY = kTownY0 + 78;

// A free, flat, empty lot where the server can place the house multi
// (multi 0, graphic 0x4000): its components span dx, dy from -4 to +4.
constexpr int kHouseLotX = kTownX0 + 70;
constexpr int kHouseLotY = kTownY0 + 56;

// The mine: a ridge of rock rising 8 per cell to z 40 over its core
// [kMineCoreX0, kMineCoreX1] x [kMineCoreY0, kMineCoreY1] (down to z 0 five
// cells out), with a tunnel two cells wide from its north foot at
// (kMineX, kMineEntranceY) south into a chamber. Tunnel and chamber cells
// have land 2 (never drawn, ignored by walking) at the ridge's height and a
// floor at z 0, so a player standing at (kMineX, kMineDeepY) or in the
// chamber has land 24 or more above it: the view goes into cave mode.
constexpr int kMineCoreX0 = kTownX0 + 6;
constexpr int kMineCoreX1 = kTownX0 + 15;
constexpr int kMineCoreY0 = kTownY0 + 88;
constexpr int kMineCoreY1 = kTownY0 + 92;
constexpr int kMineHeight = 40;
constexpr int kMineX = kTownX0 + 10;         // the tunnel: x kMineX and kMineX + 1
constexpr int kMineEntranceY = kTownY0 + 84; // its first cell (land z 8); the cell north of it is open grass
constexpr int kMineDeepY = kTownY0 + 88;     // land z 40 above the floor from here on
constexpr int kMineChamberX0 = kTownX0 + 8, kMineChamberX1 = kTownX0 + 13;
constexpr int kMineChamberY0 = kTownY0 + 90, kMineChamberY1 = kTownY0 + 92;

// Trees whose crowns are cut into strips of a foliage group: the trunk
// stands at the crown's centre cell (x, y); strip i of n lies at
// (x - n/2 + i, y + n/2 - i), all on the diagonal x + y.
constexpr int kBroadTreeX = kTownX0 + 60, kBroadTreeY = kTownY0 + 42;
constexpr int kSmallTreeX = kTownX0 + 66, kSmallTreeY = kTownY0 + 45;
constexpr int kWillowX = kTownX0 + 30, kWillowY = kTownY0 + 64;

// Statics in the square that blend: two banners (partial hue: red 0x21 and
// blue 0x59 cloth), a clear crystal and one hued 0x0059 (translucent, hued),
// and a patch of mist (translucent and faint).
constexpr int kBannerX = kTownX0 + 47, kBannerY = kTownY0 + 43;  // and kBannerX + 4
constexpr int kCrystalX = kTownX0 + 52, kCrystalY = kTownY0 + 53; // and kCrystalX + 1 (hued)
constexpr int kMistX = kTownX0 + 46, kMistY = kTownY0 + 47;

// Free spots in the square for dynamic items (z 0).
constexpr int kItemSpotX = kTownX0 + 52;
constexpr int kItemSpotY = kTownY0 + 45;

}  // namespace ks::wb::layout
