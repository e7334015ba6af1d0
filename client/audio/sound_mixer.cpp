/*
 * Mixes eight mono sample voices into an interleaved stereo int32 buffer. The main thread sets
 * each voice's samples, loop flag, pan and volume under lock_. mixInto takes the same lock, turns
 * the levels into left and right gains, adds the samples to both channels, and advances each
 * voice, rewinding it or stopping it at the end. While running_ is false, mixInto adds nothing and
 * positions stay put.
 */
#include "audio/sound_mixer.h"

#include <algorithm>

#include "audio/sound_rules.h"

namespace ks::audio {

void SoundMixer::start(int voice, std::vector<int16_t>& samples, bool loop, int pan, int volume) {
    if (!valid(voice)) return;
    std::lock_guard<std::mutex> g(lock_);
    Voice& v = voices_[size_t(voice)];
    // The swap hands the voice's old storage back to the caller.
    v.samples.swap(samples);
    v.position = 0;
    v.loop = loop;
    // An empty sound never becomes active, so mixInto never meets a run of zero length that would
    // keep it from advancing.
    v.active = !v.samples.empty();
    v.pan = pan;
    v.volume = volume;
}

void SoundMixer::setVolume(int voice, int volume) {
    if (!valid(voice)) return;
    std::lock_guard<std::mutex> g(lock_);
    voices_[size_t(voice)].volume = volume;
}

void SoundMixer::stop(int voice) {
    if (!valid(voice)) return;
    std::lock_guard<std::mutex> g(lock_);
    voices_[size_t(voice)].active = false;
}

void SoundMixer::stopAll() {
    std::lock_guard<std::mutex> g(lock_);
    for (Voice& v : voices_) v.active = false;
}

void SoundMixer::setMasterVolume(int volume) {
    std::lock_guard<std::mutex> g(lock_);
    master_ = volume;
}

void SoundMixer::setRunning(bool running) {
    std::lock_guard<std::mutex> g(lock_);
    running_ = running;
}

bool SoundMixer::sounding(int voice) const {
    if (!valid(voice)) return false;
    std::lock_guard<std::mutex> g(lock_);
    return voices_[size_t(voice)].active;
}

void SoundMixer::mixInto(int32_t* mix, size_t frames) {
    std::lock_guard<std::mutex> g(lock_);
    if (!running_) return;
    for (Voice& v : voices_) {
        if (!v.active) continue;
        // A positive pan turns the left side down, a negative one the right.
        float left = gainOf(master_ + v.volume - std::max(v.pan, 0));
        float right = gainOf(master_ + v.volume + std::min(v.pan, 0));
        size_t size = v.samples.size();
        // In runs up to the end of the sound, so the inner loop has no branch.
        for (size_t i = 0; i < frames && v.active;) {
            // Bounded both by the output frames left and by the samples left. Example: size 1000,
            // position 900 and 256 frames give a run of 100; a looping voice then continues from 0
            // for the remaining 156.
            size_t run = std::min(frames - i, size - v.position);
            const int16_t* s = v.samples.data() + v.position;
            int32_t* out = mix + 2 * i;
            for (size_t k = 0; k < run; ++k) {
                float x = float(s[k]);
                // The conversion truncates toward zero.
                out[2 * k] += int32_t(x * left);
                out[2 * k + 1] += int32_t(x * right);
            }
            i += run;
            v.position += run;
            if (v.position == size) {
                v.position = 0;
                // A voice that does not loop becomes inactive, which also ends the outer loop for
                // it.
                v.active = v.loop;
            }
        }
    }
}

}  // namespace ks::audio
