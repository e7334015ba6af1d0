// Windows composited over the world the client draws: the same picture
// whatever the ring's offset, and the world put back pixel for pixel once the
// frame is presented and after the windows close.
#include "shell/speech_wiring.h"
#include "ui/gump_manager.h"
#include "world_golden_fixture.h"

namespace ks::test {
namespace {

class WindowGoldenTest : public WorldGoldenTest {
protected:
    // The frame as the player sees it.
    std::vector<uint16_t> unrolled() {
        ScreenBuffer& s = app->screen();
        std::vector<uint16_t> out;
        out.reserve(ScreenBuffer::kPixels);
        for (int y = 0; y < ScreenBuffer::kHeight; ++y)
            for (int x = 0; x < ScreenBuffer::kWidth; ++x) out.push_back(s.at(x, y));
        return out;
    }
    // The world drawn again from nothing with the ring starting at start.
    std::vector<uint16_t> worldAt(uint32_t start) {
        app->screen().setStart(start);
        app->world().view().redrawAll();
        app->world().view().renderFrame();
        return unrolled();
    }
};

TEST_F(WindowGoldenTest, WindowsOverTheWorldAtEveryRingOffset) {
    settle();
    // The start-up system texts go first: only the windows opened here are composited.
    app->world().texts().barks().destroyAll();
    // The speech line's cursor would stay when the windows close.
    app->world().speech().setCursorShown(false);
    const std::vector<uint16_t> world = worldAt(0);
    ui::CGumpManager& gumps = app->gumps();
    // A status bar, the journal panel and a status sheet half off the
    // screen's bottom edge.
    ui::CGump* doll = gumps.OpenGump(kNoSerial, 2052);
    ui::CGump* journal = gumps.OpenGump(kNoSerial, 7);
    ui::CGump* sheet = gumps.OpenGump(kNoSerial, 2050);
    ASSERT_TRUE(doll && journal && sheet);
    gumps.MoveBy(doll, -40, 30, true);
    gumps.MoveBy(journal, 10, 200, true);
    gumps.MoveBy(sheet, -60, 380, true);
    const ui::GumpId ids[] = {doll->id(), journal->id(), sheet->id()};
    // 641: the wrap falls one row and one pixel in; the middle one cuts the
    // journal's rows.
    for (uint32_t start : {0u, 641u, ScreenBuffer::kPixels / 2 + 200}) {
        SCOPED_TRACE(start);
        const std::vector<uint16_t> before = worldAt(start);
        ASSERT_EQ(before, world);
        std::vector<uint16_t> shown;
        gumps.Composite(ui::kScreenRect, [&] { shown = unrolled(); });
        EXPECT_TRUE(matchesGolden("windows_over_world", shown.data(), 640, 480));
        EXPECT_EQ(unrolled(), world);  // put back once presented
    }
    for (ui::GumpId id : ids) gumps.destroy(id);
    std::vector<uint16_t> shown;
    gumps.Composite(ui::kScreenRect, [&] { shown = unrolled(); });
    EXPECT_EQ(shown, world);
}

}  // namespace
}  // namespace ks::test
