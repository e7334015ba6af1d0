#pragma once
// The intro video: a short title sequence encoded with FFmpeg's libraries.

#include "worldbuilder/util.h"

namespace ks::wb {

constexpr int kIntroFps = 15;
constexpr int kIntroFrames = 60;  // four seconds

// The sound track: a warm chord swelling under the sunset, and a bell figure
// (A5, C sharp 6, E6) as the title starts to show: the first bell rings at
// kIntroBellMs, when picture kIntroBellMs * kIntroFps / 1000 is on screen.
constexpr double kIntroBellHz = 880.0;
constexpr int kIntroBellMs = 1200;

// How the sound is stored: the intro is 16-bit mono at 22,050 Hz; tests ask
// for other rates and stereo.
struct IntroSound {
    int rate = 22050;
    int channels = 1;
};

// An AVI file (MPEG-4 pictures at 640 x 480, 16-bit PCM sound); empty when
// the encoder fails. The same bytes every time.
Bytes buildIntroVideo(IntroSound sound = {});

}  // namespace ks::wb
