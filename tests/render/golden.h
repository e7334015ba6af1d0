#pragma once
// Golden frames: a frame of 5-5-5 pixels is compared pixel for pixel with a
// PNG kept under tests/render/golden. With KS_UPDATE_GOLDEN=1 the PNG is
// written instead (look at it before committing it). On a mismatch the frame
// is written as NAME.actual.png to KS_GOLDEN_OUT (a folder), or else to the
// test's working folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "png_io.h"

namespace ks::test {

inline std::filesystem::path goldenPath(const std::string& name) {
    const char* source = std::getenv("KS_TEST_SOURCE_DIR");
    std::filesystem::path dir = source ? std::filesystem::path(source) / "tests/render/golden" : "golden";
    return dir / (name + ".png");
}

inline ::testing::AssertionResult matchesGolden(const std::string& name, const uint16_t* frame, int width,
                                                int height) {
    const std::filesystem::path path = goldenPath(name);
    const char* update = std::getenv("KS_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(path.parent_path());
        if (!plat::writePng(path.string(), frame, width, height, plat::PixelFormat::Rgb555))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    inspect::Image golden;
    if (!inspect::readPng(path.string(), golden))
        return ::testing::AssertionFailure() << "no golden frame " << path << " (KS_UPDATE_GOLDEN=1 writes it)";
    if (golden.width != width || golden.height != height)
        return ::testing::AssertionFailure() << "golden " << path << " is " << golden.width << "x" << golden.height;
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((frame[size_t(y) * width + x] & 0x7FFF) != golden.pixels[size_t(y) * width + x]) {
                if (differing++ == 0) firstX = x, firstY = y;
            }
    if (differing == 0) return ::testing::AssertionSuccess();
    const char* out = std::getenv("KS_GOLDEN_OUT");
    const std::string actual = (out ? std::filesystem::path(out) : std::filesystem::path(".")) / (name + ".actual.png");
    plat::writePng(actual, frame, width, height, plat::PixelFormat::Rgb555);
    return ::testing::AssertionFailure() << differing << " pixels differ from " << path << ", first at (" << firstX
                                         << ", " << firstY << "); the frame was written to " << actual;
}

}  // namespace ks::test
