#pragma once
// The video player both backends use: FFmpeg's libraries decode an AVI file
// into 640 x 480 frames presented to the window, paced by the clock, and its
// sound track into an audio output of its own, opened while the video plays.

#include <functional>
#include <memory>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/video.h"
#include "platform/window.h"

namespace plat {

// Opens an audio output (a backend's openAudio).
using AudioOpener = std::function<std::unique_ptr<AudioDevice>(AudioPull)>;

// Without an opener the video plays silent.
std::unique_ptr<VideoPlayer> makeFfmpegVideoPlayer(Window& window, Clock& clock, AudioOpener openAudio = nullptr);

}  // namespace plat
