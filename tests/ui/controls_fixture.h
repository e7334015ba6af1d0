#pragma once
// A window manager over a screen buffer with the letter fonts of
// font_fixture.h and a few gump art records of solid colour, an owner window
// that records what its controls tell it, and the services the controls use
// (clock, mouse, system texts, sending, target mode) recorded for checking.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "art_fixture.h"
#include "data/data_store.h"
#include "data/gump.h"
#include "fixture.h"
#include "font_fixture.h"
#include "render/screen_buffer.h"
#include "ui/gump_manager.h"

namespace ks::ui::test {

// An owner window that counts the notifications of its controls.
class Recorder : public CGump {
public:
    Recorder() : CGump(100, 100, 1, 400, 300) {
        // Opaque, so the window itself is hit where no control is.
        std::fill(frames[0].pixels.begin(), frames[0].pixels.end(), Pixel(0x1111));
    }
    void OnControlChange(CGump*) override { ++changes; }
    void OnControlPress(CGump*) override { ++presses; }
    void OnControlDoubleClick(CGump*) override { ++doubleClicks; }
    void OnControlSelect(CGump*) override { ++selects; }
    void OnEnter() override { ++enters; }
    void OnTab() override { ++tabs; }
    void OnEscape() override { ++escapes; }
    void OnChoice() override { ++choices; }
    void OnRightUp(int x, int y) override {
        ++rightUps;
        CGump::OnRightUp(x, y);
    }
    void OnThumbMove(int position, int range, CGump*) override {
        moves.push_back({position, range});
    }
    void OnThumbRelease(int position, int range, CGump*) override { released = {position, range}; }
    void OnResized(int w, int h) override { resized = {w, h}; }

    int changes = 0, presses = 0, doubleClicks = 0, selects = 0, enters = 0, tabs = 0, escapes = 0, choices = 0,
        rightUps = 0;
    std::vector<std::pair<int, int>> moves;
    std::pair<int, int> released{-1, -1}, resized{-1, -1};
};

class ControlsTest : public ::testing::Test {
protected:
    // Art used by the tests: solid rectangles.
    static constexpr int kButtonArt = 100, kPressedArt = 101, kHoverArt = 102, kFieldArt = 110, kPanelArt = 120;

    void SetUp() override {
        solid(kButtonArt, 20, 10, 0x0101);
        solid(kPressedArt, 20, 10, 0x0202);
        solid(kHoverArt, 20, 10, 0x0303);
        solid(kFieldArt, 60, 13, 0x2222);
        solid(kPanelArt, 260, 120, 0x3333);
        solid(31, 10, 20, 0x0404);                 // thumb
        solid(1226, 240, 290, 0x4444);             // choice list picture
        solid(1227, 14, 16, 0x0505);               // its thumb
        for (int i = 0; i < 9; ++i) solid(5100 + i, 4, 4, Pixel(0x5100 + i));  // list frame
        solid(5109, 2, 15, 0x0606);                // highlight caps
        solid(5110, 2, 15, 0x0707);
        solid(5009, 6, 4, 0x0808);                 // drop-down mark
        solid(5208, 8, 5, 0x0909);
        solid(5209, 8, 5, 0x0A0A);
        solid(5002, 16, 16, 0x0B0B);
        solid(5031, 200, 12, 0x0C0C);              // edit list lines
        solid(5037, 200, 12, 0x0D0D);
        solid(5038, 180, 1, 0x0E0E);
        // Pictures of the ids that stand for windows of their own classes.
        for (int id : {kClientConfigGump, kClientConfigGump + 1, kTextWindowGump, kStatusWindowGump,
                       kPaperdollWindowGump, kStackWindowGump, kRadarGump})
            solid(id, 48, 34, 0x6666);
        gumps.write(dir.path(), GumpIdx);
        ks::test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        ASSERT_TRUE(store.open({dir.path(), dir.path(), true, 0}, messages));
        fonts.loadBytes(fx::fullFontFile());

        UiServices s;
        s.gumps = &reader;
        s.fonts = &fonts;
        s.ticks = [this] { return clock; };
        s.doubleClickMs = 500;
        s.mousePosition = [this](int& x, int& y) { x = mouseX, y = mouseY; };
        s.systemText = [this](const std::string& t) { systemTexts.push_back(t); };
        s.send = [this](const CMessage& m) { sent.push_back(m); };
        s.targetModeOn = [this] { return bool(armed); };
        s.armTarget = [this](TargetAction a) {
            armed = std::move(a);
            return ++lastToken;
        };
        s.disarmTarget = [this](uint32_t token) {
            disarmed.push_back(token);
            if (token == lastToken) armed = nullptr;
        };
        manager = std::make_unique<CGumpManager>(screen, std::move(s));
        owner = static_cast<Recorder*>(manager->AddGump(std::make_unique<Recorder>()));
    }

    void solid(int id, int w, int h, Pixel colour) {
        std::vector<std::vector<std::pair<uint16_t, uint16_t>>> rows(size_t(h), {{colour, uint16_t(w)}});
        gumps.add(uint32_t(id), ks::test::gumpRecord(rows), int32_t(uint32_t(w) << 16 | uint32_t(h)));
    }

    // A press and release at a screen point.
    void click(int x, int y) {
        mouseX = x, mouseY = y;
        manager->onLeftDown(x, y);
        manager->onLeftUp(x, y);
    }
    void tick(uint32_t ms = 76) {
        clock += ms;
        manager->Tick();
    }
    // A window's screen point at its local (x, y).
    static void at(const CGump& g, int lx, int ly, int& sx, int& sy) {
        g.screenOrigin(sx, sy);
        sx += lx, sy += ly;
    }
    // Runs the target action armed by a control with this pick.
    void pick(bool found, bool mobile, Serial serial) {
        TargetAction a = std::move(armed);
        armed = nullptr;
        ASSERT_TRUE(a);
        a(TargetPick{found, mobile, serial});
    }

    ks::test::TempDir dir;
    ks::test::IndexedFiles gumps;
    DataStore store;
    GumpReader reader{store};
    CFontSet fonts;
    ScreenBuffer screen;
    std::unique_ptr<CGumpManager> manager;
    Recorder* owner = nullptr;

    uint32_t clock = 10000;
    int mouseX = 0, mouseY = 0;
    std::vector<std::string> systemTexts;
    std::vector<CMessage> sent;
    TargetAction armed;
    uint32_t lastToken = 0;
    std::vector<uint32_t> disarmed;
};

}  // namespace ks::ui::test
