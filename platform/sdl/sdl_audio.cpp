/*
 * Opens SDL's default audio output at the program's rate and channel count, and feeds it from a
 * pull function on SDL's audio thread. openAudio returns null when either the subsystem or the
 * device fails. The destructor closes the device before quitting the subsystem.
 */
#include "sdl_audio.h"

#include <SDL.h>

namespace plat::sdl {
namespace {

class SdlAudio final : public AudioDevice {
public:
    explicit SdlAudio(AudioPull pull) : pull_(std::move(pull)) {}
    ~SdlAudio() override {
        if (device_) SDL_CloseAudioDevice(device_);  // waits for a callback under way
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // initialised_ is set before the device opens, so the destructor quits the subsystem even when
    // the open fails.
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        initialised_ = true;
        SDL_AudioSpec want{};
        want.freq = kAudioRate;
        want.format = AUDIO_S16SYS;
        want.channels = kAudioChannels;
        want.samples = 512;  // about 23 ms a callback
        want.callback = &SdlAudio::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // With no allowed changes, SDL converts to the real device itself, so the callback always
        // gets the requested format and channel count.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

private:
    // The byte count is turned into frames: with 2 channels, 2048 bytes of 16-bit samples are 2048
    // / 4 = 512 frames.
    static void SDLCALL callback(void* self, Uint8* stream, int bytes) {
        auto* audio = static_cast<SdlAudio*>(self);
        size_t frames = size_t(bytes) / (sizeof(int16_t) * kAudioChannels);
        audio->pull_(reinterpret_cast<int16_t*>(stream), frames);
    }

    AudioPull pull_;
    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> openAudio(AudioPull pull) {
    auto audio = std::make_unique<SdlAudio>(std::move(pull));
    if (!audio->open()) return nullptr;
    return audio;
}

}  // namespace plat::sdl
