// The installer's pictures the world builder puts on the image: every file
// the installer looks for is there, a PNG of the size it is meant to have.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/art_files.h"
#include "test_util.h"
#include "worldbuilder/writers.h"

namespace {

struct PngSize {
    bool png = false;
    uint32_t w = 0, h = 0;
    int colourType = -1;
};

// The signature and the IHDR record at the start of the file.
PngSize pngSize(const std::vector<uint8_t>& b) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngSize s;
    if (b.size() < 33 || !std::equal(kSignature, kSignature + 8, b.begin()) || std::string(b.begin() + 12, b.begin() + 16) != "IHDR")
        return s;
    auto be32 = [&](size_t at) { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; };
    s.png = true;
    s.w = be32(16);
    s.h = be32(20);
    s.colourType = b[25];
    return s;
}

TEST(WelcomeArt, EveryPictureTheInstallerLooksFor) {
    using namespace ks::welcome;
    const std::string dir = wbtest::makeTempDir("art");
    std::filesystem::create_directories(dir + "/" + kArtFolder);
    ks::wb::COutputDir root(dir);
    ASSERT_TRUE(ks::wb::writeWelcomeArt(root)) << root.error();
    const std::string art = dir + "/" + kArtFolder + "/";
    for (BackdropSize size : {BackdropSize::Small, BackdropSize::Medium, BackdropSize::Large}) {
        PngSize s = pngSize(wbtest::readBytes(art + backdropFile(size)));
        EXPECT_TRUE(s.png) << backdropFile(size);
        EXPECT_EQ(s.w, uint32_t(backdropWidth(size)));
        EXPECT_EQ(s.h, uint32_t(backdropHeight(size)));
        EXPECT_EQ(s.colourType, 2) << "RGB";
    }
    for (int step = 0; step < kStepCount; ++step)
        for (bool current : {false, true}) {
            PngSize s = pngSize(wbtest::readBytes(art + stepIconFile(step, current)));
            EXPECT_TRUE(s.png) << stepIconFile(step, current);
            EXPECT_EQ(s.w, uint32_t(kStepIconPixels));
            EXPECT_EQ(s.h, uint32_t(kStepIconPixels));
            EXPECT_EQ(s.colourType, 6) << "RGB with alpha";
        }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
