/*
 * Maps a container's graphic to the gump art that shows it, and a gump art to the rectangle where
 * items may lie. Both lookups are linear scans of constant tables that return the first match.
 * fitsContainer chains them to test item art against a container's area.
 */
#include "windows/container_table.h"

#include <iterator>

namespace ks::windows {

namespace {

struct GraphicRange {
    Graphic first, last;
    int gump;
};

constexpr GraphicRange kGraphics[] = {
    {2480, 2480, 60}, {2482, 2482, 60}, {3701, 3701, 60}, {3705, 3705, 60}, {3702, 3702, 61},
    {3703, 3704, 62}, {3707, 3707, 62}, {3711, 3711, 62}, {3715, 3715, 62}, {4011, 4011, 62},
    {4014, 4014, 62}, {4104, 4104, 62}, {5453, 5453, 62}, {6464, 6464, 62}, {6870, 6871, 62},
    {3706, 3706, 63}, {2476, 2476, 65}, {2481, 2481, 65}, {3648, 3649, 66}, {2474, 2474, 67},
    {3709, 3709, 67}, {2473, 2473, 68}, {3644, 3647, 68}, {3710, 3710, 68}, {11000, 11000, 71},
    {2604, 2635, 72}, {3650, 3651, 73}, {2475, 2475, 74}, {3708, 3708, 74}, {2472, 2472, 75},
    {3712, 3712, 75}, {15973, 15973, 76}, {16019, 16019, 76}, {16046, 16046, 76}, {16057, 16057, 76},
    {2711, 2718, 77}, {2636, 2643, 78},
};

struct GumpArea {
    int gump;
    ItemArea area;
};

constexpr GumpArea kAreas[] = {
    {60, {44, 65, 186, 159}},  {61, {29, 34, 137, 128}},  {62, {33, 36, 142, 148}},  {63, {19, 47, 182, 123}},
    {64, {16, 38, 152, 125}},  {65, {35, 38, 145, 116}},  {66, {18, 105, 162, 178}}, {67, {16, 51, 184, 124}},
    {68, {20, 10, 170, 100}},  {71, {16, 10, 148, 138}},  {72, {16, 10, 154, 94}},   {73, {18, 105, 162, 178}},
    {74, {18, 105, 162, 178}}, {75, {16, 51, 184, 124}},  {76, {46, 74, 196, 184}},  {77, {76, 12, 140, 68}},
    {78, {24, 96, 196, 152}},  {9, {20, 85, 124, 196}},   {7, {30, 30, 270, 170}},
};

}  // namespace

// Ranges are inclusive and the first listed range wins. For example, 3704 falls in {3703, 3704}
// and gives 62. A graphic in no range gives 9, which kAreas does list.
int containerGumpOf(Graphic graphic) {
    for (const GraphicRange& r : kGraphics)
        if (graphic >= r.first && graphic <= r.last) return r.gump;
    return 9;
}

// Art not in kAreas gets the default ItemArea.
ItemArea itemAreaOf(int gumpArt) {
    for (const GumpArea& a : kAreas)
        if (a.gump == gumpArt) return a.area;
    return ItemArea{};
}

// Example: graphic 3702 gives art 61 and area 29,34 to 137,128, which is 108 x 94. A 100 x 90
// picture fits; a 110-wide one does not. An unlisted graphic gets art 9, whose area is 104 x 111.
bool fitsContainer(Graphic container, int w, int h) {
    ItemArea a = itemAreaOf(containerGumpOf(container));
    return w <= a.width() && h <= a.height();
}

}  // namespace ks::windows
