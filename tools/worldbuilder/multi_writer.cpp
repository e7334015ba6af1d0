// multi.kdt and multi.idx: multi-part objects, each a list of 12-byte
// components {graphic, dx, dy, dz, flags}; flags 1 makes the component a
// part of a placed multi. Multi n belongs to item graphic 0x4000 + n.

#include <vector>

#include "worldbuilder/indexed_file.h"
#include "worldbuilder/tile_ids.h"
#include "worldbuilder/writers.h"

namespace ks::wb {

using namespace tiles;

namespace {

struct Component {
    uint16_t graphic;
    int dx, dy, dz;
};

// A wooden house: floor, walls on the cell edges with a doorway in the
// south wall, a roof at 20. Spans dx, dy from -4 to +4.
std::vector<Component> house() {
    std::vector<Component> c;
    c.push_back({kWoodFloor, 0, 0, 0});  // the multi item itself shows this
    const int lo = -4, hi = 4;
    for (int y = lo; y < hi; ++y)
        for (int x = lo; x < hi; ++x)
            if (x != 0 || y != 0) c.push_back({kWoodFloor, x, y, 0});
    for (int y = lo + 1; y < hi; ++y) {
        c.push_back({kWoodWallWest, lo, y, 0});
        c.push_back({kWoodWallWest, hi, y, 0});
    }
    for (int x = lo + 1; x < hi; ++x) {
        c.push_back({kWoodWallNorth, x, lo, 0});
        if (x != 0 && x != 1) c.push_back({kWoodWallNorth, x, hi, 0});
    }
    c.push_back({kWoodWallCorner, lo, lo, 0});
    c.push_back({kWoodWallCorner, hi, lo, 0});
    c.push_back({kWoodWallCorner, lo, hi, 0});
    c.push_back({kWoodWallCorner, hi, hi, 0});
    for (int y = lo; y < hi; ++y)
        for (int x = lo; x < hi; ++x) c.push_back({kRoofTile, x, y, 20});
    return c;
}

// A camp: a fire ringed by rocks and crates.
std::vector<Component> camp() {
    return {{kCampfire, 0, 0, 0}, {kRock, -2, 0, 0}, {kRock, 2, 0, 0}, {kCrate, 0, -2, 0},
            {kBush, 0, 2, 0}, {kWoodenBox, -2, -2, 0}};
}

}  // namespace

bool writeMultis(const BuildSettings& s, COutputDir& out) {
    CIndexedFile multis(2, 4096);
    int n = 0;
    for (const std::vector<Component>& list : {house(), camp()}) {
        Bytes rec;
        for (const Component& c : list) {
            put16(rec, c.graphic);
            put16(rec, uint16_t(int16_t(c.dx)));
            put16(rec, uint16_t(int16_t(c.dy)));
            put16(rec, uint16_t(int16_t(c.dz)));
            put32(rec, 1);
        }
        multis.add(n++, rec, 0);
    }
    return multis.writeTo(out, "multi.idx", "multi.kdt");
}

}  // namespace ks::wb
