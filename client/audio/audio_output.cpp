/*
 * Mixes every added source into a zeroed 32-bit buffer, at most 1024 stereo frames at a time, then
 * clamps each sample into the 16-bit output.
 */
#include "audio/audio_output.h"

#include <algorithm>

namespace ks::audio {

AudioOutput::AudioOutput() : mix_(kChunkFrames * 2) {}

void AudioOutput::pull(int16_t* out, size_t frames) {
    while (frames > 0) {
        size_t n = std::min(frames, kChunkFrames);
        std::fill_n(mix_.begin(), n * 2, 0);
        for (AudioSource* s : sources_) s->mixInto(mix_.data(), n);
        // Sources sum in 32 bits, so they can exceed 16 bits; a summed sample of 40000 is written
        // as 32767, and -40000 as -32768.
        for (size_t i = 0; i < n * 2; ++i) out[i] = int16_t(std::clamp<int32_t>(mix_[i], -32768, 32767));
        out += n * 2;
        frames -= n;
    }
}

}  // namespace ks::audio
