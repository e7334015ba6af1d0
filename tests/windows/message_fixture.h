/*
 * Sets up, for each message-window test, a temporary data directory holding solid-colour gump
 * pieces and one-colour static item pictures, fills a hue table and loads the letter font, then
 * opens a data store over the directory and a window manager over that. The files go out in a
 * fixed order: gump records, then static art, then the remaining files before the store opens, so
 * solid() and item() only count before their write. The clock, pointer, sent messages and
 * requested exit code are plain fields that the service lambdas read or write. press, release,
 * drag, rightClick and tick set them before forwarding to the manager.
 */
#pragma once
// The message windows and pickers over a window manager with solid-colour
// gump art of their sizes, the letter fonts of font_fixture.h and recorded
// services (the clock, the mouse, the messages sent, the exit code asked for).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "art_fixture.h"
#include "data/art.h"
#include "data/data_store.h"
#include "data/gump.h"
#include "data/hues.h"
#include "fixture.h"
#include "font_fixture.h"
#include "render/screen_buffer.h"
#include "ui/gump_manager.h"

namespace ks::windows::test {

class MessageTest : public ::testing::Test {
protected:
    // The message tests expect a window of exactly these widths, and the centred small form at 320
    // − width/2.
    static constexpr int kSmallWidth = 180, kSmallHeight = 110;
    static constexpr int kLargeWidth = 400, kLargeHeight = 230;
    static constexpr Graphic kWideItem = 100, kNarrowItem = 101, kTallItem = 102;
    static constexpr int kProgressArt = 2060, kBarArt = 2053, kFillArt = 2054, kSignArt = 9;
    static constexpr Pixel kFill555 = 0x7C00;

    void SetUp() override {
        solid(2070, kSmallWidth, kSmallHeight, 0x1111);
        solid(1140, kLargeWidth, kLargeHeight, 0x1212);
        // Each of these pieces is coloured by its own id, so one pixel tells which piece was
        // drawn; the message tests read 2071 and 1144 back as the button art of the small and
        // large forms.
        for (int id : {2071, 2072, 2073, 2074, 2075, 2076}) solid(id, 40, 20, Pixel(id));
        for (int id : {1144, 1145, 1146, 1147, 1148, 1149}) solid(id, 80, 24, Pixel(id));
        solid(kProgressArt, 180, 90, 0x1313);
        solid(kBarArt, 110, 17, 0x0101);
        solid(kFillArt, 110, 17, 0x7C00);
        for (int i = 0; i < 9; ++i) solid(5100 + i, 12, 12, Pixel(0x5100 + i));
        for (int i = 0; i < 3; ++i) solid(5216 + i, 8, 6, 0x0202);
        for (int i = 0; i < 3; ++i) solid(5210 + i, 8, 20, 0x0303);
        solid(5032, 10, 16, 0x0404);
        for (int id : {5002, 5223, 5224, 5209}) solid(id, 16, 16, Pixel(id));
        for (int id : {5050, 5051, 5052, 5053}) solid(id, 24, 24, Pixel(id));
        solid(kSignArt, 145, 215, 0x1414);
        solid(21, 150, 40, 0x1515);
        solid(8, 200, 100, 0x1616);
        // Writes every gump piece added so far; a solid() call after this point never reaches the
        // files.
        arts.write(dir.path(), GumpIdx);
        item(0, 30, 30, 0x0555);
        item(kWideItem, 40, 30, 0x0666);
        item(kNarrowItem, 4, 20, 0x0777);
        item(kTallItem, 60, 70, 0x0888);
        statics.write(dir.path(), ArtIdx);
        // Every hue gets 32 nonzero colours, (i·7 + k) mod 0x7FFF + 1: hue 0 runs 1..32, and hue 1
        // starts at 8.
        for (uint32_t i = 0; i < kHueCount; ++i) {
            HueEntry e;
            for (int k = 0; k < 32; ++k) e.colours[size_t(k)] = uint16_t((i * 7 + uint32_t(k)) % 0x7FFF + 1);
            hues.setEntry(i, e);
        }
        ks::test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        ASSERT_TRUE(store.open({dir.path(), dir.path(), true, 0}, messages));
        fonts.loadBytes(fx::fullFontFile());

        ui::UiServices s;
        s.gumps = &reader;
        s.art = &artReader;
        s.hues = &hues;
        s.fonts = &fonts;
        // The manager gets the time only through this lambda, so time moves only when tick() adds
        // to clock.
        s.ticks = [this] { return clock; };
        s.doubleClickMs = 500;
        s.mousePosition = [this](int& x, int& y) { x = mouseX, y = mouseY; };
        // Each sent message is copied as raw bytes into sent, in send order.
        s.send = [this](const CMessage& m) { sent.emplace_back(m.bytes().begin(), m.bytes().end()); };
        // exitCode stays empty until quit is called, which lets a test tell a fatal close from a
        // plain one.
        s.quit = [this](int code) { exitCode = code; };
        gumps = std::make_unique<ui::CGumpManager>(screen, std::move(s));
    }

    void solid(int id, int w, int h, Pixel colour) {
        std::vector<std::vector<std::pair<uint16_t, uint16_t>>> rows(size_t(h), {{colour, uint16_t(w)}});
        // Each row is one run of the whole width in one colour. The last argument packs the width
        // into the high 16 bits and the height into the low, so 180×110 gives 0x00B4006E.
        arts.add(uint32_t(id), ks::test::gumpRecord(rows), int32_t(uint32_t(w) << 16 | uint32_t(h)));
    }

    // A static item picture of one colour (call before SetUp writes the files).
    void item(Graphic g, int w, int h, Pixel colour) {
        ks::test::StaticArtBuilder b;
        b.width = w;
        b.rows.assign(size_t(h), {{0, std::vector<uint16_t>(size_t(w), colour)}});
        statics.add(kStaticArtBase + g, b.build());
    }

    ui::UiServices& services() { return gumps->services(); }
    // The mouse fields are set before each event so the mousePosition service agrees with the
    // event's point; click presses and releases at one point with no tick between.
    void press(int x, int y) { mouseX = x, mouseY = y, gumps->onLeftDown(x, y); }
    void release(int x, int y) { mouseX = x, mouseY = y, gumps->onLeftUp(x, y); }
    void click(int x, int y) { press(x, y), release(x, y); }
    // The pointer moves; the next tick drags what holds the mouse.
    void drag(int x, int y) {
        mouseX = x, mouseY = y;
        tick();
    }
    void rightClick(int x, int y) {
        mouseX = x, mouseY = y;
        gumps->onRightDown(x, y);
        gumps->onRightUp(x, y);
    }
    // The clock is advanced before Tick so anything timed in the tick sees the new time.
    void tick(uint32_t ms = 50) {
        clock += ms;
        gumps->Tick();
    }
    bool open(ui::GumpId id) const { return gumps->find(id) != nullptr; }

    ks::test::TempDir dir;
    ks::test::IndexedFiles arts;
    ks::test::IndexedFiles statics;
    DataStore store;
    GumpReader reader{store};
    ArtReader artReader{store};
    HueTable hues;
    CFontSet fonts;
    ScreenBuffer screen;
    // Declared last, so it is destroyed first, before the screen, readers, hues and fonts it was
    // handed.
    std::unique_ptr<ui::CGumpManager> gumps;

    uint32_t clock = 10000;
    int mouseX = 0, mouseY = 0;
    std::vector<std::vector<uint8_t>> sent;
    std::optional<int> exitCode;
};

}  // namespace ks::windows::test
