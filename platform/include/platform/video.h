#pragma once
// Playing a video file into the window.

#include <cstdint>
#include <string>

namespace plat {

class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;
    // False when the file is missing or cannot be decoded.
    virtual bool open(const std::string& path) = 0;
    // Length and position in milliseconds.
    virtual uint32_t length() const = 0;
    virtual uint32_t position() = 0;
    // Shows the frame due now (starts playback on the first call).
    virtual void step() = 0;
    virtual void close() = 0;
};

}  // namespace plat
