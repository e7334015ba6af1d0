#pragma once
// The eight voices: each plays its own copy of a sound's samples once or in a
// loop, at a volume and pan in hundredths of a decibel, under the master
// volume. The main thread sets them; the audio thread mixes them.

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "audio/audio_output.h"

namespace ks::audio {

constexpr int kVoiceCount = 8;
// Hundredths of a decibel taken as silence.
constexpr int kSilentVolume = -10000;

class SoundMixer final : public AudioSource {
public:
    // Starts `voice` on `samples` from its beginning; the voice takes them and
    // gives back its old storage in `samples`, so a caller reusing one vector
    // allocates only while sounds grow.
    void start(int voice, std::vector<int16_t>& samples, bool loop, int pan, int volume);
    void setVolume(int voice, int volume);
    // The voice falls silent until started again.
    void stop(int voice);
    void stopAll();
    // Hundredths of a decibel applied to everything (0 at full volume).
    void setMasterVolume(int volume);
    // While stopped the output is silence and no voice moves on.
    void setRunning(bool running);
    // True while the voice still has samples to play.
    bool sounding(int voice) const;

    void mixInto(int32_t* mix, size_t frames) override;

private:
    struct Voice {
        std::vector<int16_t> samples;
        size_t position = 0;
        bool loop = false, active = false;
        int pan = 0, volume = 0;
    };
    static bool valid(int voice) { return voice >= 0 && voice < kVoiceCount; }

    mutable std::mutex lock_;  // taken by the main thread and the audio thread
    std::array<Voice, kVoiceCount> voices_;
    int master_ = 0;
    bool running_ = true;
};

}  // namespace ks::audio
