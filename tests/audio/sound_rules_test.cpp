// Volume by wrapped distance, pan by screen offset, footsteps by frame.

#include <gtest/gtest.h>

#include "audio/sound_rules.h"

namespace {

using namespace ks::audio;

// One table row: the source cell, the listener's cell, and the expected distance, volume level and
// pan.
struct Placement {
    const char* name;
    int x, y, listenerX, listenerY;
    int distance, volume, pan;
};

class SoundPlacement : public ::testing::TestWithParam<Placement> {};

// The rows show distance as the larger of the two wrapped offsets (FortyLeft: 40), volume as -2500
// × distance / 18 floored at -2500 (8 cells: -1111), and pan as (dx - dy) × 2500 / 36 clamped to
// ±2500 (EighteenEast: 18 → 1250).
TEST_P(SoundPlacement, VolumeAndPan) {
    const Placement& p = GetParam();
    CellOffset o = cellOffset(p.x, p.y, p.listenerX, p.listenerY);
    EXPECT_EQ(soundDistance(o), p.distance);
    EXPECT_EQ(positionalVolume(o, 1.0), p.volume);
    EXPECT_EQ(positionalPan(o), p.pan);
}

// Screen right is x up and y down; 18 cells (x - y larger by 36) is the range.
INSTANTIATE_TEST_SUITE_P(
    Cells, SoundPlacement,
    ::testing::Values(Placement{"OnTheListener", 1000, 1000, 1000, 1000, 0, 0, 0},
                      Placement{"NineRight", 1009, 991, 1000, 1000, 9, -1250, 1250},
                      Placement{"NineLeft", 991, 1009, 1000, 1000, 9, -1250, -1250},
                      Placement{"NineDownScreen", 1009, 1009, 1000, 1000, 9, -1250, 0},
                      Placement{"EighteenRight", 1018, 982, 1000, 1000, 18, -2500, 2500},
                      Placement{"EighteenEast", 1018, 1000, 1000, 1000, 18, -2500, 1250},
                      Placement{"FortyLeft", 960, 1040, 1000, 1000, 40, -2500, -2500},
                      Placement{"AcrossTheEastEdge", 3, 1000, 5115, 1000, 8, -1111, 555},
                      Placement{"AcrossBothEdges", 5118, 4094, 2, 3, 5, -694, 69},
                      Placement{"AcrossTheSouthEdge", 100, 2, 100, 4090, 8, -1111, -555},
                      Placement{"AnotherWorld", 5200, 100, 100, 100, 9999, -2500, 2500},
                      Placement{"BothInAnotherWorld", 5209, 91, 5200, 100, 9, -1250, 1250}),
    [](const auto& info) { return std::string(info.param.name); });

// A factor of 0.5 halves the nine-cell level: -1250 × 0.5 = -625.
TEST(SoundRules, FactorScalesTheVolume) {
    EXPECT_EQ(positionalVolume(cellOffset(1009, 1000, 1000, 1000), 0.5), -625);
}

// The values fit levels in hundredths of a decibel: 0 is unity, -2000 is 20 dB down (an amplitude
// of 0.1), and -10000 is exactly silent.
TEST(SoundRules, GainOfLevels) {
    EXPECT_FLOAT_EQ(gainOf(0), 1.0f);
    EXPECT_NEAR(gainOf(-2000), 0.1f, 1e-6);
    EXPECT_EQ(gainOf(-10000), 0.0f);
}

// Only bodies 400 to 999 step (399 and 1000 give -1); actions 0 and 7 give 299 on frame 1 and 300
// on frame 6, and action 24 gives 297 on frame 1 and 298 on frame 3, while other frames and
// actions give -1.
TEST(SoundRules, FootstepsByBodyActionAndFrame) {
    struct Case {
        uint32_t body;
        int action, frame, sound;
    } cases[] = {
        {400, 0, 1, 299}, {400, 0, 6, 300}, {401, 7, 1, 299}, {999, 23, 6, 300}, {400, 24, 1, 297},
        {400, 24, 3, 298}, {400, 0, 3, -1},  {400, 24, 6, -1},  {400, 8, 1, -1},  {399, 0, 1, -1},
        {1000, 0, 1, -1},
    };
    // The message names body, action and frame, so a failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(footstepSound(c.body, c.action, c.frame), c.sound) << c.body << " " << c.action << " " << c.frame;
}

}  // namespace
