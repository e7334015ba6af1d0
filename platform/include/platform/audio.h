#pragma once
// The audio output: one stereo stream of 16-bit samples that the device pulls
// from a callback as it plays.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace plat {

// The sound records are 22,050 samples a second: the output runs at their
// rate, so effects play without resampling.
constexpr int kAudioRate = 22050;
constexpr int kAudioChannels = 2;

// Fills `frames` stereo frames (left, right interleaved) at `out`. Runs on
// the device's own thread (the SDL backend) or inside the test clock's
// advance (the headless one); it must not block for long.
using AudioPull = std::function<void(int16_t* out, size_t frames)>;

// Pulls from its callback from creation until destroyed.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
};

}  // namespace plat
