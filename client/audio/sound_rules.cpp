/*
 * Pure functions for positional sound. They work out a source's offset from the listener (wrapping
 * on the surface), turn distance and offset into a volume and a pan in hundredths of a decibel,
 * convert those levels to linear gain, and pick footstep ids by body, action and frame.
 */
#include "audio/sound_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ks::audio {

namespace {
// An offset wrapped into the half-open range (-size/2, size/2].
int wrapped(int d, int size) {
    // For size 5120, the result lies in (-2560, 2560]. Example: 3000 becomes -2120, and -2560
    // becomes 2560.
    d %= size;
    if (d > size / 2) d -= size;
    if (d <= -size / 2) d += size;
    return d;
}
}  // namespace

CellOffset cellOffset(int x, int y, int listenerX, int listenerY) {
    CellOffset o{x - listenerX, y - listenerY};
    bool surface = x < kSurfaceWidth, listenerOnSurface = listenerX < kSurfaceWidth;
    // Set when exactly one of the two points lies in the surface world; such offsets are not
    // wrapped.
    o.otherWorld = surface != listenerOnSurface;
    if (surface && listenerOnSurface) {
        o.dx = wrapped(o.dx, kSurfaceWidth);
        o.dy = wrapped(o.dy, kSurfaceHeight);
    }
    return o;
}

int soundDistance(const CellOffset& o) {
    if (o.otherWorld) return kOtherWorldDistance;
    return std::max(std::abs(o.dx), std::abs(o.dy));
}

int positionalVolume(const CellOffset& o, double factor) {
    // Example: 9 cells away at factor 1.0 gives a share of 0.5, so the volume is -2500 × 0.5 =
    // -1250.
    double share = std::min(double(soundDistance(o)) / kHearingRange, 1.0);
    return int(kFarVolume * factor * share);
}

int positionalPan(const CellOffset& o) {
    // Example: dx 18 and dy 0 give s = 9, and 9 / 18 = 0.5, so the pan is 1250.
    double s = (o.dx - o.dy) / 2.0;
    return int(kFullPan * std::clamp(s / kHearingRange, -1.0, 1.0));
}

float gainOf(int hundredthsDb) {
    if (hundredthsDb <= -10000) return 0.0f;
    // 2000 hundredths of a decibel is a factor of 10 in amplitude; for example, -2000 gives 0.1.
    return float(std::pow(10.0, hundredthsDb / 2000.0));
}

int footstepSound(uint32_t body, int action, int frame) {
    if (body < 400 || body > 999) return -1;
    // Actions 0 to 7 and action 23 sound on frames 1 and 6; action 24 sounds on frames 1 and 3.
    if ((action >= 0 && action <= 7) || action == 23) return frame == 1 ? 299 : frame == 6 ? 300 : -1;
    if (action == 24) return frame == 1 ? 297 : frame == 3 ? 298 : -1;
    return -1;
}

}  // namespace ks::audio
