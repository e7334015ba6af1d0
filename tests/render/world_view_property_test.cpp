// Whatever the sequence of camera moves, object moves and dirty marks, the
// frames the view draws from its dirty rectangles on the ring equal a full
// redraw of the same scene.

#include <gtest/gtest.h>

#include <random>

#include "view_fixture.h"

namespace ks::render::test {
namespace {

TEST(WorldViewProperty, DirtyFramesOnTheRingEqualAFullRedraw) {
    Scene s;
    s.landEverywhere();
    std::mt19937 rng(12345);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<world::CWorldObject*> statics;
    const Graphic kinds[] = {kBlock, kGlass, kHoled, kNoArtGraphic};
    for (int i = 0; i < 40; ++i)
        statics.push_back(s.placeStatic(kinds[i % 4], Scene::kPlayerX + pick(-8, 8), Scene::kPlayerY + pick(-8, 8),
                                        pick(-5, 20)));
    s.view->renderFrame();

    // The reference: a second view of the same world, redrawn whole each time.
    ScreenBuffer fullScreen;
    WorldView full(fullScreen, s.data, *s.world);
    s.host.views.push_back(&full);
    full.moveWindow(Scene::kPlayerX, Scene::kPlayerY);

    int camX = 0, camY = 0;
    // Start with the ring's start just before the end of the buffer.
    camX = 1;
    s.centreCamera(camX, camY);
    bool sawNearEnd = false;
    for (int step = 0; step < 150; ++step) {
        int ops = pick(1, 4);
        for (int k = 0; k < ops; ++k) {
            switch (pick(0, 3)) {
            case 0:  // walk: the camera moves a little
                camX = std::clamp(camX + pick(-12, 12), -150, 150);
                camY = std::clamp(camY + pick(-8, 8), -100, 100);
                s.centreCamera(camX, camY);
                break;
            case 1: {  // something moves
                world::CWorldObject* o = statics[size_t(pick(0, int(statics.size()) - 1))];
                s.world->place(*o, uint16_t(Scene::kPlayerX + pick(-8, 8)), uint16_t(Scene::kPlayerY + pick(-8, 8)),
                               int16_t(pick(-5, 20)));
                break;
            }
            case 2:  // a mark from elsewhere (a window, an effect)
                s.view->markDirty({pick(-50, 650), pick(-50, 500), pick(-50, 700), pick(-50, 530)});
                break;
            default:
                s.view->scroll(0, 0);
                break;
            }
        }
        if (s.screen.start() > DirtyList::kPixels - 640 * 20) sawNearEnd = true;
        s.view->renderFrame();
        full.setCamera(s.view->cameraX(), s.view->cameraY());
        full.redrawAll();
        full.renderFrame();
        std::vector<Pixel> ring = s.shown();
        std::vector<Pixel> whole;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) whole.push_back(fullScreen.at(x, y));
        ASSERT_EQ(ring, whole) << "step " << step << " ring start " << s.screen.start();
    }
    EXPECT_TRUE(sawNearEnd);
    s.host.views.pop_back();
}

}  // namespace
}  // namespace ks::render::test
