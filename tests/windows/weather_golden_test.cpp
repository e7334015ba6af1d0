// Golden frames of rain and snow over a dusky backdrop, with the screen's
// ring start away from zero, a few updates after the weather began.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/data_store.h"
#include "data/gump.h"
#include "fixture.h"
#include "golden.h"
#include "window_frame.h"
#include "render/screen_buffer.h"
#include "ui/gump_manager.h"
#include "windows/weather.h"
#include "worldbuilder/output.h"
#include "worldbuilder/writers.h"

namespace ks::windows {
namespace {

// Writes the gump data into a temporary directory once per suite, then for each test opens it,
// paints a backdrop and compares the composited frame after six weather updates with a stored
// golden image.
class WeatherGolden : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        // Shared by every test in the suite; it is deleted in TearDownTestSuite.
        dir_ = new ks::test::TempDir;
        wb::BuildSettings settings;
        settings.installDir = dir_->path();
        settings.small = true;
        wb::COutputDir out(dir_->path());
        // A failing assertion here only returns from SetUpTestSuite.
        ASSERT_TRUE(wb::writeGumps(settings, out)) << out.error();
        ks::test::fillMissingDataFiles(dir_->path());
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override {
        std::vector<DataMessage> messages;
        ASSERT_TRUE(store.open({dir_->path(), dir_->path(), true, 0}, messages));
        ui::UiServices s;
        s.gumps = &gumpReader;
        gumps = std::make_unique<ui::CGumpManager>(screen, std::move(s));
        // Starts the screen's ring at an offset of 640 * 173 + 259 pixels.
        screen.setStart(640 * 173 + 259);
        // An overcast day: a grey sky over a hedge line and a meadow.
        for (int y = 0; y < ScreenBuffer::kHeight; ++y)
            for (int x = 0; x < ScreenBuffer::kWidth; ++x) {
                // The hedge top steps through 170, 176 and 182 in 40-pixel-wide columns.
                int hedge = 170 + (x / 40 % 3) * 6;
                // Channels are shifted by 10, 5 and 0; the sky darkens with depth, and the meadow
                // alternates shades in 8 x 8 checks.
                Pixel p = y < hedge        ? Pixel((20 - y / 40) << 10 | (21 - y / 40) << 5 | (23 - y / 48))
                          : y < hedge + 14 ? Pixel(4 << 10 | 9 << 5 | 4)
                                           : Pixel((11 + ((x / 8 + y / 8) & 1)) << 10 | (17 + y / 120) << 5 | 8);
                screen.at(x, y) = p;
            }
    }

    ::testing::AssertionResult frameMatches(const std::string& name) {
        std::vector<uint16_t> frame = ks::test::compositedFrame(*gumps, screen);
        return test::matchesGolden(name, frame.data(), ScreenBuffer::kWidth, ScreenBuffer::kHeight);
    }

    static ks::test::TempDir* dir_;
    DataStore store;
    GumpReader gumpReader{store};
    ScreenBuffer screen;
    std::unique_ptr<ui::CGumpManager> gumps;
    // A fixed seed makes the particles, and therefore the frames, repeat exactly.
    std::mt19937 rng{77};
};

ks::test::TempDir* WeatherGolden::dir_ = nullptr;

TEST_F(WeatherGolden, Rain) {
    // The random source gives values masked to 31 bits.
    CWeather weather(*gumps, [this] { return uint32_t(rng() & 0x7FFFFFFF); });
    weather.setWeather(1, 70);
    for (int i = 0; i < 6; ++i) weather.tick();
    EXPECT_TRUE(frameMatches("weather_rain"));
}

TEST_F(WeatherGolden, Snow) {
    CWeather weather(*gumps, [this] { return uint32_t(rng() & 0x7FFFFFFF); });
    weather.setWeather(2, 70);
    for (int i = 0; i < 6; ++i) weather.tick();
    EXPECT_TRUE(frameMatches("weather_snow"));
}

}  // namespace
}  // namespace ks::windows
