// The real backend's shown frame on SDL's offscreen driver: the ring undone at
// any offset, patches from another thread kept until the next present and
// waking the main thread's wait so that it shows them.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/backend.h"

namespace {

TEST(SdlPresent, ShownFrameUndoesTheRingAndKeepsPatches) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto backend = plat::makeSdlBackend();
    auto window = backend->createWindow("present test");
    if (!window) GTEST_SKIP() << "no offscreen video driver";
    std::vector<uint16_t> ring(plat::kScreenPixels);
    for (uint32_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<uint16_t>((i * 2654435761u) >> 17);
    std::vector<uint16_t> shown(plat::kScreenPixels);
    for (uint32_t s : {0u, 5u, 641u, 479u * 640u + 3u, 307199u}) {
        window->present(ring.data(), s, plat::PixelFormat::Rgb555);
        window->readScreen(0, 0, 640, 480, shown.data(), 640);
        size_t lost = 0;
        for (uint32_t i = 0; i < ring.size(); ++i) lost += shown[i] != ring[(i + s) % ring.size()];
        EXPECT_EQ(lost, 0u) << "offset " << s;
    }
    std::vector<uint16_t> patch(8 * 8, 0x7C00);
    std::thread other([&] { window->patchScreen(636, -4, 8, 8, patch.data(), 8); });
    other.join();
    plat::Event e;
    while (window->pollEvent(e)) {
    }
    uint16_t corner[4] = {};
    window->readScreen(638, 0, 2, 2, corner, 2);
    EXPECT_EQ(corner[0], 0x7C00);
    EXPECT_EQ(corner[3], 0x7C00);
    window->present(ring.data(), 0, plat::PixelFormat::Rgb555);
    window->readScreen(638, 0, 2, 2, corner, 2);
    EXPECT_EQ(corner[0], ring[638]);
}

TEST(SdlPresent, APatchFromAnotherThreadEndsTheMainThreadsWait) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto backend = plat::makeSdlBackend();
    auto window = backend->createWindow("wake test");
    if (!window) GTEST_SKIP() << "no offscreen video driver";
    std::vector<uint16_t> frame(plat::kScreenPixels, 0x0421);
    window->present(frame.data(), 0, plat::PixelFormat::Rgb555);
    plat::Event e;
    while (window->pollEvent(e)) {
    }
    std::vector<uint16_t> patch(4 * 4, 0x7C00);
    // Two rounds: a wake is taken with the patch it brought, and the next one wakes again.
    for (int round = 0; round < 2; ++round) {
        std::thread cursor([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            window->patchScreen(10 + round, 10, 4, 4, patch.data(), 4);
        });
        auto start = std::chrono::steady_clock::now();
        window->waitForEvent(6000, std::nullopt);
        auto waited = std::chrono::steady_clock::now() - start;
        cursor.join();
        EXPECT_LT(waited, std::chrono::seconds(3)) << "round " << round;
        while (window->pollEvent(e)) {
        }
    }
}

}  // namespace
