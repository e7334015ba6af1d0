#pragma once
// The headless backend's audio on the real clock: a thread of its own pulls
// the open output in step with the clock, as a sound card would, and writes
// what it pulls to a WAV file (16-bit stereo at kAudioRate; silence while no
// output is open). The file is written under a temporary name in its folder
// and renamed into place when recording finishes.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/unique_fd.h"

namespace plat {

class AudioFileRecorder {
public:
    // Starts recording; null (after saying why on standard error) when the
    // file cannot be made.
    static std::unique_ptr<AudioFileRecorder> start(const std::string& path, Clock& clock);
    ~AudioFileRecorder();
    AudioFileRecorder(const AudioFileRecorder&) = delete;
    AudioFileRecorder& operator=(const AudioFileRecorder&) = delete;

    // The output now playing: pulled until the device is destroyed or another opens.
    std::unique_ptr<AudioDevice> open(AudioPull pull);
    // Writes what the clock has covered, completes the header and renames the
    // file into place; false when any of it failed (no file is left then).
    // Later calls return the first result.
    bool finish();

private:
    class Output;
    AudioFileRecorder(int fd, std::string path, std::string temp, Clock& clock);
    void run();
    // Pulls and writes the frames due by now.
    void writeDue();
    void detach(Output* output);

    UniqueFd fd_;
    const std::string path_, temp_;
    Clock& clock_;
    const uint32_t start_;
    uint64_t written_ = 0;  // frames in the file
    bool failed_ = false;   // a write failed: the file is given up
    std::mutex lock_;       // the output and its pull, against the writing thread
    Output* output_ = nullptr;
    std::mutex stopLock_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    std::thread thread_;
    bool finished_ = false, result_ = false;
};

}  // namespace plat
