// Checks two shots of the scripted client around a walk: the world in the
// second is the first moved by (dx, dy) (most pixels agree once shifted, far
// fewer in place), while the player stays centred: the picture at the centre
// is not the shifted world but the player drawn again where it was.
// Usage: shot_scroll_check BEFORE.png AFTER.png DX DY
#include <cstdio>
#include <cstdlib>

#include "png_io.h"

using ks::inspect::Image;

namespace {

// The share of pixels of `after` inside (x0, y0)-(x1, y1) equal to `before` at (x - dx, y - dy).
double agreement(const Image& before, const Image& after, int dx, int dy, int x0, int y0, int x1, int y1) {
    long same = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int bx = x - dx, by = y - dy;
            if (bx < 0 || by < 0 || bx >= before.width || by >= before.height) continue;
            ++total;
            same += after.pixels[size_t(y) * after.width + x] == before.pixels[size_t(by) * before.width + bx];
        }
    return total ? double(same) / double(total) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: shot_scroll_check BEFORE.png AFTER.png DX DY\n");
        return 2;
    }
    Image before, after;
    if (!ks::inspect::readPng(argv[1], before) || !ks::inspect::readPng(argv[2], after) || before.width != 640 ||
        before.height != 480 || after.width != 640 || after.height != 480) {
        std::fprintf(stderr, "cannot read two 640x480 shots\n");
        return 2;
    }
    const int dx = std::atoi(argv[3]), dy = std::atoi(argv[4]);
    const double shifted = agreement(before, after, dx, dy, 0, 0, 640, 480);
    const double inPlace = agreement(before, after, 0, 0, 0, 0, 640, 480);
    // The player's box: it is where it was, so the shifted world does not explain it.
    const double centreShifted = agreement(before, after, dx, dy, 300, 160, 340, 240);
    std::printf("shifted %.3f, in place %.3f, centre shifted %.3f\n", shifted, inPlace, centreShifted);
    bool ok = shifted > 0.85 && inPlace < shifted - 0.2 && centreShifted < 0.7;
    return ok ? 0 : 1;
}
