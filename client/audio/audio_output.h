#pragma once
// What the audio device plays: the sum of every source (the sound effects,
// later the music), clipped to 16 bits.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ks::audio {

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Adds `frames` stereo frames (left, right) into `mix`. Runs on the audio thread.
    virtual void mixInto(int32_t* mix, size_t frames) = 0;
};

class AudioOutput {
public:
    AudioOutput();
    // Sources are added before the device opens and outlive it.
    void addSource(AudioSource& source) { sources_.push_back(&source); }
    // The device's pull: fills `frames` stereo frames at `out`.
    void pull(int16_t* out, size_t frames);

private:
    static constexpr size_t kChunkFrames = 1024;
    std::vector<AudioSource*> sources_;
    std::vector<int32_t> mix_;  // one chunk, made once so the audio thread never allocates
};

}  // namespace ks::audio
