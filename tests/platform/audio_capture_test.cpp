// The headless backend pulls the audio output in step with its virtual clock.

#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
