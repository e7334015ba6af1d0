/*
 * Checks how the client starts against the headless backend, each test building on ShellTest's
 * private installation folder, store and virtual clock. Most tests write ks.cfg through install(),
 * start with startOrFail() or startClient(), then read results from CGameState, ClientApp, the
 * headless window and the recorded message boxes. Refused starts are set up before construction by
 * holding a marker or lowering the desktop depth. Frame checks compare presented pixels against
 * gump art or cursor bitmaps. Timing tests move only the virtual clock, so the intro, cursor timer
 * and world tick are measured in virtual milliseconds.
 */
#include "shell_fixture.h"

#include <algorithm>
#include <set>

#include "data/gump.h"
#include "platform/debug.h"
#include "platform/script.h"
#include "ui/bark_gump.h"
#include "png_io.h"
#include "worldbuilder/tile_ids.h"

namespace ks::test {
namespace {

using StartupTest = ShellTest;

TEST_F(StartupTest, StartsWithInstallationAndReadsSettings) {
    install("PlayerName=Aria\r\nShowIntroAnim=no\r\nAcctID=acct\r\nAcctLastName=Smith\r\n");
    startOrFail();
    // The stored folder always carries a trailing "/", so paths built from it need no separator of
    // their own.
    EXPECT_EQ(state.installDir, installDir.string() + "/");
    EXPECT_EQ(state.settings.playerName, "Aria");
    // The title joins the product name with AcctID and AcctLastName from ks.cfg.
    EXPECT_EQ(window().title(), "Elvara Online - acct Smith");
    EXPECT_TRUE(boxes().empty());
    ASSERT_FALSE(app->journal().empty());
    // The version line is the last journal entry once start-up has finished.
    EXPECT_EQ(app->journal().back(), "KS Version 1.23.");
    EXPECT_GE(window().framesPresented(), 1u);
}

struct RefusedStart {
    const char* name;
    // When set, this marker is acquired on the backend before start, so the client sees another
    // program already holding it.
    const char* heldMarker;  // nullptr: none
    // The desktop colour depth set on the backend before start.
    int depth;
    const char* text;
    const char* caption;
    // The exit code startClient must report; a second copy ends with 0 and an empty caption, the
    // other refusals with 1.
    int exitCode;
};

class RefusedStartTest : public ShellTest, public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(RefusedStartTest, ShowsTheTextAndEnds) {
    const RefusedStart& c = GetParam();
    install();
    if (c.heldMarker) backend.markers().acquire(c.heldMarker);
    backend.setDesktopDepth(c.depth);
    int code = -1;
    EXPECT_FALSE(startClient(code));
    EXPECT_EQ(code, c.exitCode);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, c.text);
    EXPECT_EQ(boxes()[0].caption, c.caption);
}

// The case name becomes the test name's suffix, which ShellTest turns into part of its folder
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStartTest,
    ::testing::Values(
        RefusedStart{"SecondCopy", "Elvara Online", 16, "Another copy of KS is already running!", "", 0},
        RefusedStart{"SecondInstance", "KsClientApp", 16, "Another instance of KS is already running.", "ERROR", 1},
        RefusedStart{"PatchRunning", "KsPatchApp", 16, "An instance of KS Patch is already running.", "ERROR", 1},
        RefusedStart{"EightBitDesktop", nullptr, 8,
                     "ERROR: Elvara Online requires that Windows be in 16-bit color mode in order to run.\n\nPlease "
                     "go to the Windows Display Settings in the Control Panel and change the color setting before "
                     "attempting to run KS.",
                     "Error: Color Mode", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, FirstFrameShowsTheStartupBackdrop) {
    install();
    startOrFail();
    const std::vector<uint16_t> frame = firstFrame();
    GumpReader gumps(app->data().store);
    // Gump 1415 is the backdrop compared against; it must cover the whole 640x480 frame for the
    // pixel comparison below to line up.
    ASSERT_EQ(gumps.gumpSize(1415), (Size{640, 480}));
    ASSERT_EQ(frame.size(), 640u * 480u);
    // The version text stands in the system text area at the bottom left.
    const ui::CGump* version = app->gumps().slot(ui::GumpSlot::SystemText);
    ASSERT_NE(version, nullptr);
    ASSERT_TRUE(version->IsBark());
    EXPECT_EQ(static_cast<const ui::CBarkGump*>(version)->text(), "KS Version 1.23.");
    const ClipRect text = version->screenRect();
    EXPECT_EQ(text.left, 0);
    // The text's bottom edge sits at 460, twenty rows above the frame's bottom.
    EXPECT_EQ(text.bottom, 460);
    int differing = 0, lit = 0, textDiffers = 0;
    // Samples every 7th row and 5th column: 69 rows (0 to 476) by 128 columns (0 to 635), 8832
    // pixels in all.
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 5) {
            bool differs = frame[y * 640 + x] != gumps.gumpPixel(1415, x, y, false);
            bool inText = x >= text.left && x < text.right && y >= text.top && y < text.bottom;
            (inText ? textDiffers : differing) += differs;
            // Guards against an all-black frame that would match a black backdrop.
            lit += frame[y * 640 + x] != 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(textDiffers, 0);
    EXPECT_GT(lit, 0);
}

TEST_F(StartupTest, DeepDesktopsPass) {
    install();
    // Every depth from 15 up is accepted, unlike the 8-bit case above; each pass uses a fresh
    // state and client on the same backend and shuts it down before the next.
    for (int depth : {15, 16, 24, 32}) {
        backend.setDesktopDepth(depth);
        int code = -1;
        CGameState fresh;
        ASSERT_TRUE(fresh.construct(backend, *store, code));
        ClientApp client(backend, fresh);
        EXPECT_TRUE(client.start(code)) << depth;
        client.shutdown();
    }
}

TEST_F(StartupTest, MissingInstallationStillOpensTheWindow) {
    // install() is not called, so the store has no ExePath and the client has no folder to read
    // this file from.
    writeFile("ks.cfg", "PlayerName=Nobody\r\n");  // never read: nothing names this folder
    // Without an installation every data file is looked up from the current folder.
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(sharedData());
    int code = -1;
    bool started = startClient(code);
    // The folder is restored before any ASSERT can return early, so later tests keep their working
    // folder.
    std::filesystem::current_path(cwd);
    // The missing installation shows a box, but start-up still reaches the main loop.
    ASSERT_TRUE(started) << code;
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "ERROR");
    EXPECT_EQ(boxes()[0].text,
              "Elvara Online does not appear to be installed correctly on your system.\n\nPlease re-install KS by "
              "running the Welcome.exe program located on your KS CD-ROM");
    EXPECT_EQ(state.installDir, "");
    // With no settings read, the defaults apply: empty folder, the default player name, bare file
    // names and a title without account details.
    EXPECT_EQ(state.settings.playerName, "KS Player");
    EXPECT_EQ(state.installPath("tiledata.kdt"), "tiledata.kdt");
    EXPECT_EQ(window().title(), "Elvara Online");
}

TEST_F(StartupTest, MissingDataFileEndsTheProgram) {
    // Like install(), but with no CdRomDataPath, so map0.kdt is found neither in the folder nor on
    // a CD path.
    store->write(plat::kInstallKey, "ExePath", (installDir / "client").string());
    writeFile("ks.cfg", "ShowIntroAnim=no\r\n");  // no data here nor on a CD
    int code = -1;
    EXPECT_FALSE(startClient(code));
    EXPECT_EQ(code, 1);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().text, "Failed to open 'map0.kdt' both from CD and HD.");
    EXPECT_EQ(boxes().back().caption, "Unable to open file");
    // The box comes before the main window exists, so the backend never got one.
    EXPECT_EQ(backend.window(), nullptr);  // no main window was made
}

TEST_F(StartupTest, PathBuildersAddOneSeparator) {
    // One base already ends in "/" and the other does not; both must give exactly one separator.
    state.installDir = "/opt/game/";
    state.settings.cdRomDataPath = "/media/cd";
    EXPECT_EQ(state.installPath("map0.kdt"), "/opt/game/map0.kdt");
    EXPECT_EQ(state.cdPath("map0.kdt"), "/media/cd/map0.kdt");
}

TEST_F(StartupTest, IntroPlaysToItsEnd) {
    install("ShowIntroAnim=yes\r\n");
    writeFile("music/intro.avi", "video");
    // A 500 ms video must move the virtual clock at least that far during start().
    backend.fakeVideoLength = 500;
    uint32_t before = backend.clock().ticks();
    startOrFail();
    EXPECT_GE(backend.clock().ticks() - before, 500u);
    EXPECT_FALSE(state.videoPlaying);
}

TEST_F(StartupTest, KeyPressEndsTheIntro) {
    install("ShowIntroAnim=yes\r\n");
    writeFile("music/intro.avi", "video");
    backend.fakeVideoLength = 60000;
    // The queued key is delivered to the first window made, so it arrives while the intro plays
    // and cuts a 60000 ms video to under 100 ms.
    backend.inputForNextWindow.push_back(plat::Event{.type = plat::Event::Type::KeyDown, .key = 'A'});
    uint32_t before = backend.clock().ticks();
    startOrFail();
    EXPECT_LT(backend.clock().ticks() - before, 100u);
    EXPECT_FALSE(state.videoPlaying);
}

TEST_F(StartupTest, MissingIntroIsSkippedSilently) {
    install("ShowIntroAnim=yes\r\n");
    uint32_t before = backend.clock().ticks();
    startOrFail();
    // With no intro file the clock does not move at all and no box appears.
    EXPECT_EQ(backend.clock().ticks(), before);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(StartupTest, LoadsAnimationDataSkillsAndRegions) {
    install();
    // Only these two files are copied into the folder; the rest are read through the data path.
    for (const char* name : {"animdata.kdt", "regions.kdt"})
        std::filesystem::copy_file(sharedData() / name, installDir / name);
    plat::DebugCapture debug;
    startOrFail();
    const GameData& data = app->data();
    EXPECT_EQ(data.animData.entry(wb::tiles::kCampfire).frameCount, wb::tiles::kCampfireFrames);
    EXPECT_EQ(data.skills.skill(0).name, "Brewing");
    EXPECT_EQ(data.skills.skill(49).name, "Herbalism");
    ASSERT_NE(data.regions.slot(0), nullptr);
    EXPECT_EQ(data.regions.slot(0)->nameView(), "Brightwater");
    // With regions.kdt present no debug text names it, unlike the missing case below.
    for (const std::string& text : debug.texts()) EXPECT_EQ(text.find("regions.kdt"), std::string::npos) << text;
}

TEST_F(StartupTest, MissingRegionsFileIsReportedAndLeavesAnEmptyTable) {
    // The data path does hold regions.kdt, yet the test expects it missing: the regions file is
    // looked up in the installation folder only.
    install();
    plat::DebugCapture debug;
    startOrFail();
    EXPECT_EQ(app->data().regions.count(), 0u);
    auto texts = debug.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "There is no regions.kdt file.\n"), texts.end());
    // A missing regions file is only a debug message, never a box.
    EXPECT_TRUE(boxes().empty());
}

// The fonts are found like the mapped data files: on the data path when the
// installation folder has none. Without any the box shows once and start-up
// goes on.
TEST_F(StartupTest, LoadsTheFontsFromTheDataPath) {
    install();
    startOrFail();
    ASSERT_NE(app->data().fonts, nullptr);
    EXPECT_TRUE(app->data().fonts->hasFont(0));
    EXPECT_GT(app->data().fonts->measure(3, "Hail").width, 0);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(StartupTest, MissingFontFileShowsItsBoxOnceAndStartsAnyway) {
    const auto data = root / "data";
    std::filesystem::create_directories(data);
    // Links every shared file but fonts.kdt into a new data folder, so neither that path nor the
    // installation folder has fonts.
    for (const auto& entry : std::filesystem::directory_iterator(sharedData()))
        if (entry.path().filename() != "fonts.kdt") std::filesystem::create_symlink(entry.path(), data / entry.path().filename());
    store->write(plat::kInstallKey, "ExePath", (installDir / "client").string());
    writeFile("ks.cfg", "CdRomDataPath=" + data.string() + "\r\nShowIntroAnim=no\r\n");
    startOrFail();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "Missing Font!");
    EXPECT_EQ(boxes()[0].caption, "Error");
    EXPECT_FALSE(app->data().fonts->hasFont(0));
    // Drawing with the missing font must not raise the box a second time.
    app->data().fonts->drawLine(0, 10, 0, 0, "text", Surface{});
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(StartupTest, AnimatedSceneryStepsOnTheWorldTick) {
    install();
    // Both files go into the installation folder so the campfire's animation frames are known.
    std::filesystem::copy_file(sharedData() / "animdata.kdt", installDir / "animdata.kdt");
    std::filesystem::copy_file(sharedData() / "tiledata.kdt", installDir / "tiledata.kdt");
    startOrFail();
    world::CWorld& w = app->world().world();
    w.place(w.player(), 100, 100, 0);
    world::CItem* fire = w.createItem(0x40000010, wb::tiles::kCampfire, 0);
    ASSERT_NE(fire, nullptr);
    w.place(*fire, 101, 100, 0);
    // Placing the fire beside the player puts it on the animated list, and only it.
    ASSERT_EQ(w.animatedList().size(), 1u);
    std::set<int> shown;
    for (int tick = 0; tick < 20; ++tick) {
        // One interval plus a millisecond per round ensures at least one world update between
        // samples of the fire's frame.
        runFor(ClientApp::kWorldUpdateInterval + 1);
        shown.insert(fire->increment);
    }
    // Over 20 ticks every one of the fire's frames must have been seen, no more and no fewer.
    EXPECT_EQ(shown.size(), size_t(wb::tiles::kCampfireFrames));
}

}  // namespace
}  // namespace ks::test

namespace ks::test {
namespace {

// Every opaque pixel of the current cursor shape is in the frame, with the
// hotspot at (mx, my).
bool cursorDrawnAt(ClientApp& app, const std::vector<uint16_t>& frame, int mx, int my) {
    const render::Cursor& c = app.cursor();
    const render::CursorShape& s = c.shape(c.slot());
    const Dib& b = c.bitmap(c.currentArt());
    int matching = 0, opaque = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (Pixel p = b.pixels[size_t(y) * b.width + x]) {
                ++opaque;
                // The bitmap's top-left sits at the mouse minus the shape's hotspot.
                matching += frame[size_t(my - s.hotspotY + y) * 640 + (mx - s.hotspotX + x)] == p;
            }
    // A shape with no opaque pixels fails rather than matching trivially.
    return opaque > 0 && matching == opaque;
}

// The software cursor is in the frame as presented, at the mouse, with the
// system cursor hidden over it; the timer moves it between frames.
TEST_F(StartupTest, CursorShownAtTheMouseAndMovedByTheTimer) {
    install();
    startOrFail();
    // The system cursor is hidden because the software cursor is drawn into the frame.
    EXPECT_FALSE(window().cursorShown());
    auto drawnAt = [&](int mx, int my) { return cursorDrawnAt(*app, window().lastFrame(), mx, my); };
    EXPECT_EQ(app->cursor().slot(), 31);  // peace, near the centre, pointing up
    EXPECT_TRUE(drawnAt(320, 240));
    window().setMouse(500, 100);
    // Only the clock moves, with no game tick, so the cursor timer alone redraws the cursor and
    // changes its shape.
    backend.advance(ClientApp::kCursorPeriodMs);
    EXPECT_EQ(app->cursor().slot(), 24);
    EXPECT_TRUE(drawnAt(500, 100));
}

TEST_F(StartupTest, SlowMouseMovesTheCursorOnlyWithAFrame) {
    // Mouse=slow ties the cursor to presented frames instead of the timer.
    install("ShowIntroAnim=no\r\nMouse=slow\r\n");
    startOrFail();
    std::vector<uint16_t> first = window().lastFrame();
    window().setMouse(500, 100);
    backend.advance(200);
    // With Mouse=slow, 200 ms of timer time leaves the presented frame unchanged.
    EXPECT_EQ(window().lastFrame(), first);
    // The world draw is replaced by a stub that draws nothing and returns true, so the game tick
    // presents a frame with just the cursor moved.
    app->worldSteps().draw = [](ScreenBuffer&) { return true; };
    app->gameTick(false);
    EXPECT_NE(window().lastFrame(), first);
    EXPECT_EQ(app->cursor().slot(), 24);
}

// A scripted shot is the frame on screen: the cursor where the timer moved it.
TEST_F(StartupTest, ScriptShotShowsTheCursor) {
    std::string shot = (root / "shot.png").string();
    // Moves the mouse, waits 100 ms, saves a shot, then asks to quit; runFor(300) gives the script
    // enough virtual time.
    plat::ParsedScript script = plat::parseScript("move 500 100\nwait 100\nshot " + shot + "\nquit\n");
    ASSERT_EQ(script.error, "");
    backend.playScript(std::move(script.commands));
    install();
    startOrFail();
    runFor(300);
    ASSERT_TRUE(app->quitRequested());
    inspect::Image png;
    ASSERT_TRUE(inspect::readPng(shot, png));
    // The shot's pixels are compared as 16-bit values, the same form lastFrame() returns.
    std::vector<uint16_t> frame(png.pixels.begin(), png.pixels.end());
    EXPECT_EQ(frame, window().lastFrame());
    EXPECT_TRUE(cursorDrawnAt(*app, frame, 500, 100));
}

// Each parameter pairs a PageFlip setting with whether full-screen vsync is expected; only "on"
// waits.
class PageFlipTest : public ShellTest, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(PageFlipTest, OnWaitsForTheDisplayInFullScreen) {
    install(std::string("ShowIntroAnim=no\r\nPageFlip=") + GetParam().first + "\r\n");
    startOrFail();
    EXPECT_EQ(window().fullScreenVsync(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Settings, PageFlipTest,
                         ::testing::Values(std::pair{"on", true}, std::pair{"gdi", false}, std::pair{"lock", false}),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
}  // namespace ks::test
