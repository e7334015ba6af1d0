#pragma once
// The video player both backends use: FFmpeg's libraries decode an AVI file
// into 640 x 480 frames presented to the window, paced by the clock.

#include <memory>

#include "platform/clock.h"
#include "platform/video.h"
#include "platform/window.h"

namespace plat {

std::unique_ptr<VideoPlayer> makeFfmpegVideoPlayer(Window& window, Clock& clock);

}  // namespace plat
