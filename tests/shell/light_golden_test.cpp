// Night in the town and the death fade, drawn by the client logged in to the
// local server: the lamps and the campfire of the square cast warm pools of
// light into the dark, the same whether a rectangle is lit whole or in the
// strips a scroll exposes; the fade darkens the picture to black with
// "You are dead." half-way and ends with the world drawn again and the death menu.
#include "ui/gump_manager.h"
#include "windows/death_menu_gump.h"
#include "world_golden_fixture.h"

namespace ks::test {
namespace {

constexpr uint8_t kNight = 24;

class LightGoldenTest : public WorldGoldenTest {
protected:
    void adjustServer(server::ServerOptions& options) override {
        WorldGoldenTest::adjustServer(options);
        options.globalLight = kNight;
    }
    // The world as the player sees it, without windows.
    std::vector<uint16_t> unrolled() {
        ScreenBuffer& s = app->screen();
        std::vector<uint16_t> out;
        out.reserve(ScreenBuffer::kPixels);
        for (int y = 0; y < ScreenBuffer::kHeight; ++y)
            for (int x = 0; x < ScreenBuffer::kWidth; ++x) out.push_back(s.at(x, y));
        return out;
    }
    static int brightness(uint16_t p) { return (p >> 10 & 31) + (p >> 5 & 31) + (p & 31); }
    // Mean brightness of the 9 x 9 pixels around (x, y).
    static double meanAround(const std::vector<uint16_t>& frame, int x, int y) {
        int sum = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) sum += brightness(frame[size_t(y + dy) * 640 + size_t(x + dx)]);
        return sum / 81.0;
    }
};

TEST_F(LightGoldenTest, NightInTheTownAtANonZeroRingOffset) {
    teleport(L::kCampfireX + 3, L::kCampfireY + 3, 0);
    settle();
    ASSERT_EQ(app->world().lighting().globalLevel(), kNight);
    render::WorldView& view = app->world().view();
    // A scroll: the picture moves by the ring's start and only the exposed
    // strips are drawn and lit.
    view.setCamera(view.cameraX() + 45, view.cameraY() + 23);
    view.renderFrame();
    ASSERT_NE(app->screen().start(), 0u);
    const std::vector<uint16_t> scrolled = unrolled();
    EXPECT_TRUE(matchesGolden("world_night_town", scrolled.data(), 640, 480));

    view.redrawAll();
    view.renderFrame();
    EXPECT_EQ(unrolled(), scrolled);

    // By day the same picture: the middle of the campfire's pool is as bright
    // as by day, a corner far from every light much darker.
    app->world().lighting().setGlobalLevel(0);
    view.redrawAll();
    view.renderFrame();
    const std::vector<uint16_t> day = unrolled();
    const int fireX = render::worldPixelX(L::kCampfireX, L::kCampfireY) - view.cameraX();
    const int fireY = render::worldPixelY(L::kCampfireX, L::kCampfireY, 0) + 43 - 22 - view.cameraY();
    EXPECT_EQ(meanAround(scrolled, fireX, fireY), meanAround(day, fireX, fireY));
    EXPECT_LT(meanAround(scrolled, 10, 470), meanAround(day, 10, 470) / 2);

    // The lantern's own light counts in the world's light sum.
    ASSERT_TRUE(server->setLanternLight(8));
    EXPECT_TRUE(runUntil([&] { return app->world().lighting().baseDarkness() == kNight - 8; }));
}

TEST_F(LightGoldenTest, DeathFadeAtFrameSixteenThenTheDeathMenu) {
    server->sendToAll({0x4F, 0});  // daylight: the fade starts from a bright picture
    settle();
    app->world().texts().barks().destroyAll();
    settle();
    const std::vector<uint16_t> world = unrolled();

    server->sendToAll({0x2C, 0});
    const render::DeathFade& fade = app->world().deathFade();
    ASSERT_TRUE(runUntil([&] { return fade.counter() == render::DeathFade::kTextFrame; }));
    std::vector<uint16_t> frame = window().lastFrame();
    EXPECT_TRUE(matchesGolden("world_death_fade_16", frame.data(), 640, 480));
    EXPECT_EQ(dynamic_cast<windows::CDeathMenuGump*>(app->gumps().modal()), nullptr);

    ASSERT_TRUE(runUntil([&] { return !fade.running(); }));
    EXPECT_NE(dynamic_cast<windows::CDeathMenuGump*>(app->gumps().modal()), nullptr);
    settle();
    // Drawn again in full (only the campfire's flames moved on meanwhile).
    const std::vector<uint16_t> after = unrolled();
    size_t same = 0;
    for (size_t i = 0; i < after.size(); ++i) same += after[i] == world[i];
    EXPECT_GT(same, after.size() * 99 / 100);
}

}  // namespace
}  // namespace ks::test
