#pragma once

#include <memory>

#include "platform/audio.h"

namespace plat::sdl {

// SDL's audio output (any driver SDL picks, or SDL_AUDIODRIVER), pulling from
// `pull` on SDL's audio thread; SDL converts when the device runs at another
// rate or format. Nothing when no device opens.
std::unique_ptr<AudioDevice> openAudio(AudioPull pull);

}  // namespace plat::sdl
