#pragma once
// The intro video: a short title sequence encoded with FFmpeg's libraries.

#include "worldbuilder/util.h"

namespace ks::wb {

constexpr int kIntroFps = 15;
constexpr int kIntroFrames = 60;  // four seconds

// An AVI file (MPEG-4 pictures at 640 x 480, 16-bit mono sound); empty when
// the encoder fails. The same bytes every time.
Bytes buildIntroVideo();

}  // namespace ks::wb
