// The headless backend pulls the audio output in step with its virtual
// clock, or on the real clock into a WAV file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/headless.h"

namespace {

TEST(HeadlessAudio, PullsWhatTheClockCoversAndKeepsIt) {
    plat::HeadlessBackend backend;
    int16_t next = 0;
    auto device = backend.openAudio([&](int16_t* out, size_t frames) {
        for (size_t i = 0; i < frames; ++i) out[2 * i] = next, out[2 * i + 1] = int16_t(-next), ++next;
    });
    ASSERT_NE(device, nullptr);
    backend.advance(1000);
    std::vector<int16_t> second = backend.takeAudio();
    ASSERT_EQ(second.size(), size_t(plat::kAudioRate) * 2);
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(second[3], -1);
    EXPECT_EQ(second.back(), -int16_t(plat::kAudioRate - 1));

    // A timer sees the audio up to its own time already pulled.
    size_t framesAtTimer = 0;
    auto timer = backend.startTimer(100, [&] { framesAtTimer = size_t(next); });
    backend.advance(100);
    EXPECT_EQ(framesAtTimer, size_t(plat::kAudioRate) * 11 / 10);
    EXPECT_EQ(backend.takeAudio().size(), size_t(plat::kAudioRate) / 10 * 2);
    EXPECT_TRUE(backend.takeAudio().empty());

    device.reset();
    backend.advance(1000);
    EXPECT_TRUE(backend.takeAudio().empty());
}

// Whoever sleeps on the clock (the intro video between its pictures) moves
// time on as advance does: timers fire and the output is pulled meanwhile.
TEST(HeadlessAudio, SleepingPullsTheOutputAndFiresTimers) {
    plat::HeadlessBackend backend;
    size_t pulled = 0;
    auto device = backend.openAudio([&](int16_t* out, size_t frames) {
        std::fill_n(out, frames * 2, int16_t(1));
        pulled += frames;
    });
    int fired = 0;
    auto timer = backend.startTimer(25, [&] {
        ++fired;
        backend.clock().sleep(1);  // a timer's own sleep only moves the time
    });
    backend.clock().sleep(100);
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(pulled, size_t(plat::kAudioRate) / 10);
    EXPECT_EQ(backend.takeAudio().size(), size_t(plat::kAudioRate) / 10 * 2);
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// On the real clock a recording pulls the output in step with the clock into
// a WAV file, silence while no output is open; the file appears, complete,
// when the recording ends, and nothing else is left in its folder.
TEST(HeadlessAudio, ARecordingOnTheRealClockWritesAWavFile) {
    auto dir = std::filesystem::temp_directory_path() / ("ks-wav-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string path = (dir / "out.wav").string();
    {
        plat::HeadlessBackend backend(plat::HeadlessBackend::ClockKind::Real);
        EXPECT_FALSE(backend.recordAudioTo((dir / "no-such-folder" / "out.wav").string()));
        ASSERT_TRUE(backend.recordAudioTo(path));
        auto device = backend.openAudio([](int16_t* out, size_t frames) { std::fill_n(out, frames * 2, int16_t(1000)); });
        ASSERT_NE(device, nullptr);
        backend.clock().sleep(300);
        device.reset();
        backend.clock().sleep(200);
        EXPECT_FALSE(std::filesystem::exists(path));  // not before the end
        ASSERT_TRUE(backend.finishAudioRecording());
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 20), 1u | 2u << 16);  // PCM, two channels
    EXPECT_EQ(le32(b, 24), uint32_t(plat::kAudioRate));
    EXPECT_EQ(le32(b, 32), 4u | 16u << 16);  // four bytes a frame, 16 bits
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    ASSERT_EQ(le32(b, 40), b.size() - 44);
    // About half a second: the output's 0.3 s, then silence.
    size_t frames = (b.size() - 44) / 4, loud = 0;
    while (loud < frames && b[44 + 4 * loud] == (1000 & 0xFF) && b[45 + 4 * loud] == 1000 >> 8) ++loud;
    EXPECT_GE(frames, size_t(plat::kAudioRate) * 45 / 100);
    EXPECT_LE(frames, size_t(plat::kAudioRate) * 2);
    EXPECT_GE(loud, size_t(plat::kAudioRate) / 5);
    EXPECT_GE(frames - loud, size_t(plat::kAudioRate) / 10);
    EXPECT_TRUE(std::all_of(b.begin() + 44 + 4 * std::ptrdiff_t(loud), b.end(), [](uint8_t x) { return x == 0; }));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
