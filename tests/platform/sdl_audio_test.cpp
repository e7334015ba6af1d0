// The real backend's audio output on SDL's disk driver: what the callback
// gives reaches the driver's file.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/backend.h"

namespace {

// Points SDL's disk audio driver at a temporary file, with no delay between buffers, before the
// backend is made, so SDL sees these settings when the device opens.
TEST(SdlAudio, TheDiskDriverWritesTheSoundPulled) {
    std::string file = (std::filesystem::temp_directory_path() / "ks_disk_audio.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    auto backend = plat::makeSdlBackend();
    size_t pulled = 0;
    {
        auto device = backend->openAudio([&](int16_t* out, size_t frames) {
            for (size_t i = 0; i < frames; ++i, ++pulled) {
                // A 440 Hz sine at amplitude 8000 whose phase comes from the running count
                // `pulled`, so successive callbacks continue one wave; each stereo frame gets the
                // same sample in both interleaved slots.
                auto v = int16_t(std::lround(8000 * std::sin(2 * 3.14159265 * 440 * double(pulled) / plat::kAudioRate)));
                out[2 * i] = out[2 * i + 1] = v;
            }
        });
        if (!device) GTEST_SKIP() << "no disk audio driver";
        // Waits at most 200 × 10 ms = 2 s for a quarter second of frames; the device leaves scope
        // before the file is read.
        for (int i = 0; i < 200 && pulled < size_t(plat::kAudioRate) / 4; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    ASSERT_GE(bytes.size(), 4096u);
    int loudest = 0;
    // Reads the file back as little-endian 16-bit samples; the peak must come near 8000, with 8001
    // allowing for rounding.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t v = int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(int(v)));
    }
    EXPECT_GT(loudest, 7000);
    EXPECT_LE(loudest, 8001);
}

}  // namespace
