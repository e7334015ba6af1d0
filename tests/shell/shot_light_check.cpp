// Checks two shots of the scripted client at night and by day: around the
// light source at (X, Y) the night shot is nearly as bright as the day shot
// and well brighter than the night shot as a whole, which is much darker
// than the day shot.
// Usage: shot_light_check NIGHT.png DAY.png X Y
#include <cstdio>
#include <cstdlib>

#include "png_io.h"

using ks::inspect::Image;

namespace {

int brightness(uint16_t p) { return (p >> 10 & 31) + (p >> 5 & 31) + (p & 31); }

// Mean brightness over (x0, y0)-(x1, y1), clipped to the image.
double mean(const Image& im, int x0, int y0, int x1, int y1) {
    long sum = 0, n = 0;
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < im.height; ++y)
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < im.width; ++x, ++n) sum += brightness(im.pixels[size_t(y) * im.width + x]);
    return n ? double(sum) / double(n) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: shot_light_check NIGHT.png DAY.png X Y\n");
        return 2;
    }
    Image night, day;
    if (!ks::inspect::readPng(argv[1], night) || !ks::inspect::readPng(argv[2], day)) {
        std::fprintf(stderr, "cannot read the shots\n");
        return 2;
    }
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    const double nearNight = mean(night, x - 4, y - 4, x + 5, y + 5), nearDay = mean(day, x - 4, y - 4, x + 5, y + 5);
    const double allNight = mean(night, 0, 0, night.width, night.height), allDay = mean(day, 0, 0, day.width, day.height);
    std::printf("near the light: night %.1f, day %.1f; whole frame: night %.1f, day %.1f\n", nearNight, nearDay,
                allNight, allDay);
    bool ok = nearNight >= 0.8 * nearDay && nearNight >= 2 * allNight && allNight <= 0.6 * allDay;
    return ok ? 0 : 1;
}
