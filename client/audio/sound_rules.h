#pragma once
// Where a sound is heard: volume by distance and pan by screen offset, in
// hundredths of a decibel; the footstep sounds of walking figures.

#include <cstdint>

namespace ks::audio {

// The surface world wraps at its edges; x from 5120 on is another world.
constexpr int kSurfaceWidth = 5120, kSurfaceHeight = 4096;
// Sounds this many cells away or farther are at their quietest.
constexpr int kHearingRange = 18;
constexpr int kFarVolume = -2500;
constexpr int kFullPan = 2500;
// The distance between points of different worlds.
constexpr int kOtherWorldDistance = 9999;

// The offset from the listener to the source, each axis wrapped in the surface world.
struct CellOffset {
    int dx = 0, dy = 0;
    bool otherWorld = false;
};
CellOffset cellOffset(int x, int y, int listenerX, int listenerY);
// The larger of |dx| and |dy|; kOtherWorldDistance across worlds.
int soundDistance(const CellOffset& o);
// 0 on the listener's cell down to kFarVolume at kHearingRange cells and beyond.
int positionalVolume(const CellOffset& o, double factor);
// -kFullPan (screen left) to kFullPan (screen right) by the screen offset.
int positionalPan(const CellOffset& o);

// Linear gain of a level in hundredths of a decibel; 0 at kSilentVolume and below.
float gainOf(int hundredthsDb);

// The footstep a body plays on this frame of its action, or -1 (humans only).
int footstepSound(uint32_t body, int action, int frame);

}  // namespace ks::audio
