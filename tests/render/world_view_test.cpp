/*
 * Checks the world view's pieces one rule at a time: the visible cell list, the dirty list that
 * splits rectangles where the screen ring wraps, camera scrolling and full redraws, the order
 * objects are filed in per cell, band cutting for tall pictures, window moves, hiding under caves,
 * roofs, floors and foliage, item pixel operations and bounds, picking, and house previews. Each
 * test builds its own Scene from the view fixture, so no state carries between tests. Many tests
 * call renderFrame first to clear the full redraw a new view starts with, since marks and scrolls
 * are ignored until then.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "render/item_draw.h"
#include "render/visible_cells.h"
#include "view_fixture.h"

namespace ks::render::test {
namespace {

// ---- visible cells ----

TEST(VisibleCells, HoldsTheScreenDiamondBackToFront) {
    // The list is built fresh on each call, with no scene needed.
    auto cells = visibleCells();
    // 1857 is the number of cells the screen's diamond covers.
    ASSERT_EQ(cells.size(), 1857u);
    // The first three cells lie on the diagonal dx + dy = 25, and the last lies on dx + dy = 103.
    // Cells are therefore ordered by rising dx + dy, which is back to front.
    EXPECT_EQ(cells[0].dx, 1);
    EXPECT_EQ(cells[0].dy, 24);
    EXPECT_EQ(cells[1].dx, 2);
    EXPECT_EQ(cells[1].dy, 23);
    EXPECT_EQ(cells[2].dx, 3);
    EXPECT_EQ(cells[2].dy, 22);
    EXPECT_EQ(cells.back().dx + cells.back().dy, 103);
}

// ---- dirty rectangles ----

// Every pixel of r is covered exactly once by the pieces, and each piece lies
// wholly on one side of the wrap point.
void expectSplitCovers(const ClipRect& r, uint32_t start, const std::vector<ClipRect>& pieces) {
    // One counter for each of the 640 × 480 = 307200 pixels. A pixel covered twice, or a covered
    // pixel outside r, fails the final check.
    std::vector<int> count(DirtyList::kPixels, 0);
    // As the cases below show, a ring start s puts the wrap at screen offset 307200 − s. A start
    // of 1 wraps at offset 307199, which is pixel (639, 479).
    uint32_t wrap = DirtyList::wrapIndex(start);
    for (const ClipRect& p : pieces) {
        // The piece's first and last pixel offsets in row-major order. A piece is on one side of
        // the wrap only if both offsets fall before it or both fall at or after it.
        uint32_t first = uint32_t(p.top) * 640 + uint32_t(p.left);
        uint32_t last = uint32_t(p.bottom - 1) * 640 + uint32_t(p.right - 1);
        // The rectangle's corners are printed to identify which piece straddles the wrap.
        EXPECT_TRUE(last < wrap || first >= wrap) << p.left << "," << p.top << " " << p.right << "," << p.bottom;
        for (int y = p.top; y < p.bottom; ++y)
            for (int x = p.left; x < p.right; ++x) ++count[size_t(y * 640 + x)];
    }
    // Only on-screen pixels are compared, so pieces must already be clipped to 640 × 480.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(count[size_t(y * 640 + x)], r.contains(x, y) ? 1 : 0) << x << "," << y;
}

// Trace of the second case: the wrap is at (150, 150), giving four pieces. They are rows 100–149,
// row 150 for x 100–149, row 150 for x 150–199, and rows 151–199. When the wrap is at the row's
// left edge, the empty left part is dropped, leaving three pieces.
TEST(DirtyList, SplitsARectangleAtTheRingsWrapPoint) {
    struct Case {
        ClipRect rect;
        uint32_t start;
        size_t pieces;
    } cases[] = {
        {{100, 100, 200, 200}, 0, 1},
        {{100, 100, 200, 200}, 307200 - (150 * 640 + 150), 4},  // wrap at (150, 150)
        {{100, 100, 200, 200}, 307200 - (150 * 640 + 100), 3},  // wrap at the row's left edge
        {{100, 100, 200, 200}, 307200 - (300 * 640), 1},        // wrap below the rectangle
        {{0, 0, 640, 480}, 1, 3},                               // wrap at (639, 479)
        {{-20, -20, 700, 900}, 307200 - 641, 4},                // clipped to the screen first
    };
    // Each case checks the piece count and, separately, that the pieces tile the clipped rectangle
    // exactly once.
    for (const Case& c : cases) {
        std::vector<ClipRect> out;
        // out is filled by the call, and a fresh vector is used for each case.
        DirtyList::splitAtWrap(c.rect, c.start, out);
        EXPECT_EQ(out.size(), c.pieces) << c.start;
        // The clipped rectangle is computed here to match what splitAtWrap should cover. In the
        // last case it becomes the full screen, which splits at (1, 1) into row 0, two parts of
        // row 1, and rows 2–479.
        ClipRect clipped{std::max(c.rect.left, 0), std::max(c.rect.top, 0), std::min(c.rect.right, 640),
                         std::min(c.rect.bottom, 480)};
        expectSplitCovers(clipped, c.start, out);
    }
}

// The rectangle is added while the ring has no wrap. Moving it by (10, 20) gives 610..650 ×
// 420..500, which is clipped back to the screen. The new start then splits it again at offset 450
// × 640 + 620, which is pixel (620, 450).
TEST(DirtyList, MovedRectanglesAreClippedAndSplitAgainAtTheNewWrapPoint) {
    DirtyList list;
    list.add({600, 400, 640, 480}, 0);
    uint32_t start = 307200 - (450 * 640 + 620);  // wraps inside the moved rectangle
    list.move(10, 20, start);
    expectSplitCovers({610, 420, 640, 480}, start, list.rects());
}

TEST(WorldView, ScrollingLeftByThreeMarksTheRightmostStrip) {
    Scene s;
    // The first frame clears the initial full redraw, so the scroll is handled as a scroll.
    s.view->renderFrame();
    s.view->scroll(-3, 0);
    // Shifting the picture 3 pixels left advances the ring start by 3. Only the 3 columns that
    // come in on the right need drawing.
    EXPECT_EQ(s.screen.start(), 3u);
    std::vector<ClipRect> pieces = s.view->dirty();
    expectSplitCovers({637, 0, 640, 480}, s.screen.start(), pieces);
}

// Between the last two moves the camera's vertical change is 320 rows, and that forces a full
// redraw that resets the ring start to 0. The earlier change of 319 rows, from −7 to 312, is still
// scrolled.
TEST(WorldView, TheCameraScrollsByItsChangeAndRedrawsOnABigJump) {
    Scene s;
    s.view->renderFrame();
    s.centreCamera(5, -7);  // the picture moves left 5 and down 7
    EXPECT_FALSE(s.view->fullyScheduled());
    // A camera at (5, −7) moves the picture 5 left and 7 down. The start becomes −7 × 640 + 5,
    // wrapped into the ring by adding 307200.
    EXPECT_EQ(s.screen.start(), uint32_t(-7 * 640 + 5 + 307200));
    s.view->renderFrame();
    s.centreCamera(5, 312);
    EXPECT_FALSE(s.view->fullyScheduled());
    s.view->renderFrame();
    s.centreCamera(5, 632);
    EXPECT_TRUE(s.view->fullyScheduled());
    EXPECT_EQ(s.screen.start(), 0u);
}

TEST(WorldView, EachScrollOfTheCameraIsToldWithItsMove) {
    Scene s;
    s.view->renderFrame();
    std::vector<std::pair<int, int>> told;
    // The callback gets the picture's move, which is the opposite of the camera's change.
    s.view->scrolled = [&](int dx, int dy) { told.push_back({dx, dy}); };
    s.centreCamera(5, -7);
    s.centreCamera(5, -7);   // no change
    s.centreCamera(5, 632);  // a jump is redrawn, not scrolled
    // Only the first move is reported. An unchanged camera reports nothing, and a jump large
    // enough to redraw does not count as a scroll.
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{-5, 7}}));
}

TEST(WorldView, MarksAreIgnoredWhileEverythingIsScheduled) {
    Scene s;
    // A new view starts with everything scheduled, and before the first frame the mark and the
    // scroll are both dropped.
    EXPECT_TRUE(s.view->fullyScheduled());
    s.view->markDirty({1, 1, 5, 5});
    s.view->scroll(4, 4);
    EXPECT_EQ(s.screen.start(), 0u);
    // The single scheduled rectangle is the whole screen.
    ASSERT_EQ(s.view->dirty().size(), 1u);
    EXPECT_EQ(s.view->dirty()[0], (ClipRect{0, 0, 640, 480}));
    s.view->renderFrame();
    EXPECT_FALSE(s.view->fullyScheduled());
    EXPECT_TRUE(s.view->dirty().empty());
    // A frame moves the current dirty list into previousDirty and leaves the current list empty.
    EXPECT_EQ(s.view->previousDirty().size(), 1u);
}

TEST(WorldView, TheWholeViewIsRedrawnWhenThePlayerDiesOrRises) {
    constexpr Graphic kRedLand = 5;
    constexpr Pixel kRed = 0x7C00;
    std::vector<uint8_t> red;
    // Each red pixel is stored as two little-endian bytes.
    for (int k = 0; k < 1012; ++k) red.push_back(uint8_t(kRed)), red.push_back(uint8_t(kRed >> 8));
    Scene s({{kRedLand, red}});
    for (int x = Scene::kPlayerX - 32; x < Scene::kPlayerX + 32; ++x)
        for (int y = Scene::kPlayerY - 32; y < Scene::kPlayerY + 32; ++y) s.land(x, y, 0, kRedLand);
    world::CPlayer& player = s.world->player();
    player.graphic = 400;
    s.view->renderFrame();
    // s.grey is the fixture's table mapping a colour to its grey form. The check guards the test
    // against red mapping to itself.
    const Pixel grey = s.grey[kRed];
    ASSERT_NE(grey, kRed);
    // Graphic 402 must turn the far pixel grey and 400 must turn it red again. Redrawing only the
    // player therefore has to repaint the whole view when the body switches between them.
    for (auto [body, expected] : {std::pair<Graphic, Pixel>{402, grey}, {400, kRed}}) {
        player.graphic = body;
        s.view->redraw(player);  // as the handlers refile it with its new body
        s.view->renderFrame();
        EXPECT_EQ(s.screen.at(5, 5), expected) << body;  // far from the player
    }
}

// The ring is moved so that the wrap lies mid-screen, and a whole-screen mark is drawn across it.
// That result must match a full redraw, so neither pass may leave a seam at the wrap row.
TEST(WorldView, ARectangleAcrossTheWrapRowIsDrawnWithoutASeam) {
    Scene s;
    s.landEverywhere();
    for (int i = 0; i < 12; ++i) s.placeStatic(i % 2 ? kBlock : kGlass, Scene::kPlayerX - 3 + i, Scene::kPlayerY + 2, 0);
    s.view->renderFrame();
    // Move the ring so that it wraps in the middle of the screen, then redraw
    // a rectangle that spans the wrap row.
    s.centreCamera(13, 170);
    // A start of 0 has no wrap, which would make the test pointless.
    ASSERT_NE(s.screen.start(), 0u);
    s.view->markDirty({0, 0, 640, 480});
    s.view->renderFrame();
    std::vector<Pixel> ring = s.shown();
    s.view->redrawAll();
    s.view->renderFrame();
    EXPECT_EQ(ring, s.shown());
}

// ---- draw keys and filing ----

TEST(WorldView, EqualKeysKeepTheOrderObjectsWereFiledIn) {
    // One object to file. land selects s.land, and otherwise a static is placed with the given
    // tile flags and height.
    struct Obj {
        Graphic graphic;
        uint32_t flags;
        uint8_t height;
        int z;
        bool land;
    };
    struct Case {
        const char* name;
        std::vector<Obj> objects;
        // drawn lists indices into objects in the order the cell's list must hold them. For
        // example, {1, 0} means the second object is drawn first.
        std::vector<size_t> drawn;  // indices in drawing order
    } cases[] = {
        {"same z, no height", {{200, 0, 0, 5, false}, {201, 0, 0, 5, false}}, {0, 1}},
        {"z 0 with height meets z 1 without", {{202, 0, 4, 0, false}, {203, 0, 0, 1, false}}, {0, 1}},
        {"z 1 without height meets z 0 with", {{203, 0, 0, 1, false}, {202, 0, 4, 0, false}}, {0, 1}},
        {"land first, background static at -1", {{3, 0, 0, 0, true}, {204, TileFlag::Background, 0, -1, false}}, {0, 1}},
        {"background static first, then land", {{204, TileFlag::Background, 0, -1, false}, {3, 0, 0, 0, true}}, {0, 1}},
        {"lower key first whatever the order", {{200, 0, 0, 9, false}, {3, 0, 0, 0, true}}, {1, 0}},
    };
    // Each case gets a fresh Scene, so the tile settings of earlier cases do not carry over.
    for (const Case& c : cases) {
        Scene s;
        std::vector<world::CWorldObject*> placed;
        int x = Scene::kPlayerX + 3, y = Scene::kPlayerY + 3;
        for (const Obj& o : c.objects) {
            if (o.land) {
                placed.push_back(s.land(x, y, o.z, o.graphic));
            } else {
                s.tiles.set(o.graphic, o.flags, o.height);
                placed.push_back(s.placeStatic(o.graphic, x, y, o.z));
            }
        }
        // Every object shares one cell, three cells right and down from the player, so the cell's
        // list order is the draw order.
        const auto& list = s.view->window().at(x, y);
        ASSERT_EQ(list.size(), c.drawn.size()) << c.name;
        for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].obj, placed[c.drawn[i]]) << c.name << " " << i;
    }
}

// The stretched land's corners average (4 + 8 + 12 + 0) / 4 = 6, and its expected key is 6 − 2. A
// corpse at z 7 and a mobile at z −3 both get z + 1.
TEST(WorldView, KeysOfLandCorpsesAndMobiles) {
    FakeTiles tiles;
    world::CLand stretched;
    stretched.stretched = true;
    stretched.corners = {4, 8, 12, 0};
    EXPECT_EQ(drawKey(stretched, tiles), 6 - 2);
    world::CCorpse corpse(0x40000001);
    corpse.z = 7;
    EXPECT_EQ(drawKey(corpse, tiles), 8);
    world::CMobile mobile(2);
    mobile.z = -3;
    EXPECT_EQ(drawKey(mobile, tiles), -2);
}

// The picture's rows run from 0 to 300 and the anchor line is at 200. Rows 200–300 are cut into
// 44-row bands, 200..244, 244..288 and 288..300. The first band is filed at cell (11, 11), one
// step from the anchor cell (10, 10), and the third at x 13.
TEST(WorldView, TallCreaturesAreCutIntoBandsTheWindowHolds) {
    CellWindow window;
    window.setCorner(0, 0);
    std::array<Band, kMaxBands> bands;
    // 100 pixels below the anchor: two full bands and a short one.
    ASSERT_EQ(cutIntoBands({-20, 0, 20, 300}, 200, 10, 10, window, bands), 3);
    // The first band is filed one cell step from the anchor cell (10, 10).
    EXPECT_EQ(bands[0].x, 11);
    EXPECT_EQ(bands[0].y, 11);
    EXPECT_EQ(bands[0].rows, (WorldRect{-20, 200, 20, 244}));
    EXPECT_EQ(bands[2].x, 13);
    EXPECT_EQ(bands[2].rows, (WorldRect{-20, 288, 20, 300}));
    // Nothing below the anchor line: no bands.
    EXPECT_EQ(cutIntoBands({-20, 0, 20, 200}, 200, 10, 10, window, bands), 0);
    // A huge picture near the window's edge: only the cells the window holds.
    EXPECT_EQ(cutIntoBands({-20, 0, 20, 1000000}, 200, 60, 5, window, bands), 3);
    // From the cell at (10, 10) the bands are limited only by the array's size, kMaxBands. From
    // the cell at (60, 5) they are limited by the window's cells, which gives 3.
    EXPECT_EQ(cutIntoBands({-20, 0, 20, 1000000}, 200, 10, 10, window, bands), kMaxBands);
}

// The window spans offsets −32 to 31 around the player on each axis. A static at +31, −32 is
// filed, and one at +32 is not.
TEST(WorldView, ObjectsOutsideTheWindowAreNotFiled) {
    Scene s;
    world::CWorldObject* near = s.placeStatic(kBlock, Scene::kPlayerX + 31, Scene::kPlayerY - 32, 0);
    world::CWorldObject* far = s.placeStatic(kBlock, Scene::kPlayerX + 32, Scene::kPlayerY, 0);
    EXPECT_TRUE(s.view->filed(*near));
    EXPECT_FALSE(s.view->filed(*far));
}

// ---- window moves ----

TEST(WorldView, AWindowMoveDestroysSceneryAndOnlyUnlinksWhatOthersHold) {
    // In the column 30 cells west of the player are five things: land, a map static, a static made
    // a multi part, a server item and a mobile. The player's move leaves all five outside the
    // window.
    Scene s;
    int px = Scene::kPlayerX, py = Scene::kPlayerY;
    s.land(px - 30, py, 0);
    s.placeStatic(kBlock, px - 30, py + 1, 0);
    world::CWorldObject* kept = s.placeStatic(kBlock, px - 30, py + 2, 0);
    s.world->addMultiPart(*kept);  // a built multi's part stays with its multi
    world::CItem* item = s.world->createItem(0x40000010, kBlock, 0);
    s.world->place(*item, uint16_t(px - 30), uint16_t(py + 3), 0);
    // Graphic 0x0C is used here as a mobile's body.
    world::CItem* mobile = s.world->createItem(0x20, 0x0C, 0);  // a mobile
    s.world->place(*mobile, uint16_t(px - 30), uint16_t(py + 4), 0);
    // The live static count is taken before the move, so destroyed statics show up as a drop.
    size_t staticsBefore = s.world->staticsLive();

    // The player walks 10 cells east: x - 30 leaves the window.
    s.world->moveObject(s.world->player(), uint16_t(px + 10), uint16_t(py), 0);
    // The window has to be moved to the player's new place before the view drops cells that have
    // left it.
    s.view->moveWindow(px + 10, py);
    // Only the plain map static is destroyed. The land is not counted here. The multi part, item
    // and mobile are unlinked from the view but kept alive.
    EXPECT_EQ(s.world->staticsLive(), staticsBefore - 1);  // only the map static
    EXPECT_FALSE(s.view->filed(*item));
    EXPECT_FALSE(s.view->filed(*mobile));
    EXPECT_FALSE(s.view->filed(*kept));
    // What others hold is still alive and usable (ASan would object otherwise).
    EXPECT_EQ(s.world->find(0x40000010), item);
    EXPECT_EQ(item->location, world::Location::World);
    EXPECT_TRUE(kept->isMultiPart());
    EXPECT_TRUE(s.view->filed(s.world->player()));
    // A window move schedules a full redraw.
    EXPECT_TRUE(s.view->fullyScheduled());
    // The test destroys the objects it created so the Scene ends with nothing dangling.
    s.world->destroy(item);
    s.world->destroy(mobile);
    s.view->renderFrame();
}

// After a jump of thousands of cells, every cell list holds only the player, and the nearby item
// is no longer filed.
TEST(WorldView, AFarJumpEmptiesTheWholeWindow) {
    Scene s;
    s.landEverywhere();
    world::CItem* item = s.world->createItem(0x40000011, kBlock, 0);
    s.world->place(*item, uint16_t(Scene::kPlayerX + 1), uint16_t(Scene::kPlayerY), 0);
    s.world->moveObject(s.world->player(), 3000, 3000, 0);
    s.view->moveWindow(3000, 3000);
    EXPECT_FALSE(s.view->filed(*item));
    for (int i = 0; i < CellWindow::kCells; ++i)
        for (const ViewEntry& e : s.view->window().list(i)) EXPECT_TRUE(e.obj->isPlayer());
}

// ---- hiding ----

TEST(WorldView, CaveModeCutsAtThePlayersHeightPlus16) {
    // Land 20 above the player's z of 20 starts cave mode. The cut is 20 + 16 = 36.
    Scene s;
    s.land(Scene::kPlayerX, Scene::kPlayerY, 40);
    s.world->moveObject(s.world->player(), Scene::kPlayerX, Scene::kPlayerY, 20);
    s.view->renderFrame();
    // The screen is filled so that the clear done on entering cave mode shows as 0 at (10, 10).
    s.screen.fill(0x7FFF);
    s.view->updateCaveMode();
    EXPECT_TRUE(s.view->caveMode());
    EXPECT_EQ(s.view->cutHeight(), 36);
    EXPECT_EQ(s.screen.at(10, 10), 0);
    EXPECT_TRUE(s.view->fullyScheduled());
    // Land above the cut is hidden, land below shown.
    world::CLand* high = s.land(Scene::kPlayerX + 1, Scene::kPlayerY, 37);
    world::CLand* low = s.land(Scene::kPlayerX + 2, Scene::kPlayerY, 36);
    EXPECT_TRUE(s.view->isHidden(*high));
    EXPECT_FALSE(s.view->isHidden(*low));
    // Standing on the surface again ends cave mode.
    s.world->moveObject(s.world->player(), Scene::kPlayerX, Scene::kPlayerY, 30);
    // At z 30 the player is back on the surface and cave mode ends.
    s.view->updateCaveMode();
    EXPECT_FALSE(s.view->caveMode());
}

TEST(WorldView, UndergroundTheCaveCutHoldsAndThePlayerIsShown) {
    Scene s;
    int px = Scene::kPlayerX, py = Scene::kPlayerY;
    // A chamber under a ridge: the ridge's land over the player and a mobile
    // beside it, the ridge's rock in front of them.
    s.land(px, py, 40);
    s.land(px + 2, py, 40);
    world::CWorldObject* rock = s.placeStatic(kBlock, px + 1, py + 1, 40);
    world::CItem* miner = s.world->createItem(0x30, 400, 0);
    s.world->place(*miner, uint16_t(px + 2), uint16_t(py), 20);
    s.world->moveObject(s.world->player(), uint16_t(px), uint16_t(py), 20);
    // landReloaded runs the cave check and then the ceiling, while updateCeiling runs alone after
    // a step. In both passes the cut must stay at 36 rather than be replaced by a roof ceiling.
    for (int pass = 0; pass < 2; ++pass) {  // entering, then stepping on underground
        s.view->landReloaded();               // cave mode, then the ceiling, as the shell runs them
        EXPECT_TRUE(s.view->caveMode());
        EXPECT_EQ(s.view->cutHeight(), 36);
        // The rock and the miner are hidden while the player below the cut stays shown.
        EXPECT_TRUE(s.view->isHidden(*rock));
        EXPECT_TRUE(s.view->isHidden(*miner));
        EXPECT_FALSE(s.view->isHidden(s.world->player()));
        s.view->updateCeiling();  // after a step, on its own
        EXPECT_EQ(s.view->cutHeight(), 36);
    }
}

// The roofs at 30, 27 and 24 in neighbouring cells form the region over the player, and its lowest
// height, 24, becomes the ceiling and the cut. The roof at 10 is too low to join. The roof at +5
// is not in the region but sits at 24 and is hidden as well.
TEST(WorldView, ARoofOverThePlayerIsHiddenWithItsWholeRegion) {
    Scene s;
    constexpr Graphic kRoof = 300, kLowRoof = 301;
    s.tiles.set(kRoof, TileFlag::Roof);
    s.tiles.set(kLowRoof, TileFlag::Roof);
    int px = Scene::kPlayerX, py = Scene::kPlayerY;
    world::CWorldObject* over = s.placeStatic(kRoof, px + 1, py + 1, 30);
    world::CWorldObject* next = s.placeStatic(kRoof, px + 2, py + 1, 27);
    world::CWorldObject* further = s.placeStatic(kRoof, px + 3, py + 1, 24);
    world::CWorldObject* apart = s.placeStatic(kRoof, px + 5, py + 1, 24);  // not joined to the region
    s.placeStatic(kLowRoof, px + 4, py + 1, 10);  // too far below to join
    s.view->renderFrame();
    // Before updateCeiling runs, nothing is hidden.
    EXPECT_FALSE(s.view->isHidden(*over));
    s.view->updateCeiling();
    EXPECT_EQ(s.view->ceiling(), 24);
    EXPECT_EQ(s.view->cutHeight(), 24);
    EXPECT_TRUE(s.view->fullyScheduled());
    for (auto* roof : {over, next, further, apart}) EXPECT_TRUE(s.view->isHidden(*roof));
    // Walking out from under it shows the roofs again.
    s.world->moveObject(s.world->player(), uint16_t(px - 5), uint16_t(py), 0);
    s.view->updateCeiling();
    EXPECT_EQ(s.view->ceiling(), kNoCeiling);
    EXPECT_FALSE(s.view->isHidden(*over));
}

// The roof fills 80 × 80 cells, past the window's edges on every side.
TEST(WorldView, ARoofCoveringTheWholeWindowIsExploredOnceWithinIt) {
    Scene s;
    constexpr Graphic kRoof = 300;
    s.tiles.set(kRoof, TileFlag::Roof);
    int px = Scene::kPlayerX, py = Scene::kPlayerY;
    // A roof sloping down toward the window's corner, past the window's edge.
    for (int x = px - 40; x < px + 40; ++x)
        for (int y = py - 40; y < py + 40; ++y) {
            // z climbs one step every 8 cells eastward, from 20 at px − 32 up to a clamped 29.
            // Cells further west are clamped to 20 too, so the lowest height inside the window is
            // 20.
            int z = 20 + std::clamp((x - (px - 32)) / 8, 0, 9);
            world::CWorldObject* o = s.world->createStatic(kRoof, 0);
            s.world->place(*o, uint16_t(x), uint16_t(y), int16_t(z));
        }
    s.view->updateCeiling();
    EXPECT_EQ(s.view->ceiling(), 20);  // the lowest in the window, reached step by step
}

// The mobile stands on its own cell with floor surfaces at height 20 placed near it. The four at
// (0, 0), (1, 1), (1, 0) and (0, 1) leave it shown, and it is hidden only once the fifth, at (2,
// 2), is added.
TEST(WorldView, CoveredMobilesAndTheCeilingHideMobiles) {
    Scene s;
    constexpr Graphic kFloor = 310;
    s.tiles.set(kFloor, TileFlag::Surface);
    int x = Scene::kPlayerX + 5, y = Scene::kPlayerY + 5;
    world::CItem* m = s.world->createItem(0x30, 0x0C, 0);
    s.world->place(*m, uint16_t(x), uint16_t(y), 0);
    // The array has five offsets, but the loop places only the first four and the fifth is placed
    // separately below.
    const int cover[5][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}};
    for (int i = 0; i < 4; ++i) s.placeStatic(kFloor, x + cover[i][0], y + cover[i][1], 20);
    EXPECT_FALSE(s.view->isHidden(*m));
    s.placeStatic(kFloor, x + 2, y + 2, 20);
    EXPECT_TRUE(s.view->isHidden(*m));
}

// Faint foliage between the player and the viewer is hidden, while foliage behind the player is
// not. A tree part covering the player hides a related part two cells along its diagonal, but not
// the same graphic further away.
TEST(WorldView, FoliageInFrontOfThePlayerIsHidden) {
    Scene s;
    constexpr Graphic kBush = 0x0C00;  // not in a group
    s.tiles.set(kBush, TileFlag::Faint);
    s.tiles.set(0x0D45, TileFlag::Faint);
    s.tiles.set(0x0D47, TileFlag::Faint);
    int px = Scene::kPlayerX, py = Scene::kPlayerY;
    world::CWorldObject* front = s.placeStatic(kBush, px + 1, py + 1, 0);
    world::CWorldObject* behind = s.placeStatic(kBush, px - 1, py - 1, 0);
    // A tree of the first group: its part 0x0D47 covers the player two cells
    // along its diagonal; part 0x0D45 on the same diagonal, two cells away, is
    // hidden with it.
    world::CWorldObject* covering = s.placeStatic(0x0D47, px + 1, py + 1, 0);
    world::CWorldObject* sibling = s.placeStatic(0x0D45, px + 3, py - 1, 0);
    world::CWorldObject* stranger = s.placeStatic(0x0D45, px + 4, py - 2, 0);
    s.view->updateCeiling();
    EXPECT_TRUE(s.view->isHidden(*front));
    EXPECT_FALSE(s.view->isHidden(*behind));
    EXPECT_TRUE(s.view->isHidden(*covering));
    EXPECT_TRUE(s.view->isHidden(*sibling));
    EXPECT_FALSE(s.view->isHidden(*stranger));
}

// ---- statics and items ----

TEST(ItemDraw, PixelOperationFromFlagsAndHue) {
    // Rules read from the table: Faint matters only together with Translucent. Without a hue
    // PartialHue changes nothing. Translucent plus Faint with a hue falls back to TransparentCopy.
    const uint32_t T = TileFlag::Translucent, F = TileFlag::Faint, P = TileFlag::PartialHue;
    struct Case {
        uint32_t flags;
        bool hued;
        PixelOp op;
    } cases[] = {
        {0, false, PixelOp::TransparentCopy},
        {F, false, PixelOp::TransparentCopy},
        {P, false, PixelOp::TransparentCopy},
        {0, true, PixelOp::TransparentHue},
        {F, true, PixelOp::TransparentHue},
        {T, false, PixelOp::TransparentBlend},
        {T | P, false, PixelOp::TransparentBlend},
        {T | F, false, PixelOp::TransparentFaintBlend},
        {T | F | P, false, PixelOp::TransparentFaintBlend},
        {P, true, PixelOp::TransparentPartialHue},
        {P | F, true, PixelOp::TransparentPartialHue},
        {T, true, PixelOp::TransparentHueBlend},
        {T | P, true, PixelOp::TransparentPartialHueBlend},
        {T | F, true, PixelOp::TransparentCopy},
        {T | F | P, true, PixelOp::TransparentCopy},
    };
    // The printed flags and hue identify the failing case.
    for (const Case& c : cases) EXPECT_EQ(itemPixelOp(c.flags, c.hued), c.op) << c.flags << " " << c.hued;
}

// In each case an item is placed and the whole view redrawn over a screen filled with 0x5555, and
// every shown pixel must stay 0x5555. The cases cover a flag, a hue value, the NoDraw tile flag
// and specific graphics. The item is destroyed before the next case.
TEST(ItemDraw, ObjectsThatAreNeverDrawnLeaveTheScreenAlone) {
    Scene s;
    constexpr Graphic kInvisible = 104;
    s.tiles.set(kInvisible, TileFlag::NoDraw);
    struct Case {
        const char* name;
        Graphic graphic;
        Hue hue;
        bool hiddenFlag;
    } cases[] = {
        {"hidden flag", kBlock, 0, true}, {"graphic 1", 1, 0, false},         {"graphic 8600", 8600, 0, false},
        {"graphic 8610", 8610, 0, false}, {"hue 60001", kBlock, 60001, false}, {"NoDraw", kInvisible, 0, false},
    };
    uint32_t serial = 0x40000100;
    for (const Case& c : cases) {
        world::CItem* item = s.world->createItem(serial++, c.graphic, 0);
        item->hue = c.hue;
        // In the hidden case this sets the flag the view treats as hidden.
        item->flags = c.hiddenFlag ? 0x80 : 0;
        s.world->place(*item, uint16_t(Scene::kPlayerX + 2), uint16_t(Scene::kPlayerY + 2), 0);
        s.screen.fill(0x5555);
        s.view->redrawAll();
        s.view->renderFrame();
        std::vector<Pixel> shown = s.shown();
        EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](Pixel p) { return p == 0x5555; })) << c.name;
        s.world->destroy(item);
    }
    // The control: a plain item is drawn.
    world::CItem* item = s.world->createItem(serial, kBlock, 0);
    s.world->place(*item, uint16_t(Scene::kPlayerX + 2), uint16_t(Scene::kPlayerY + 2), 0);
    // Here no redrawAll is called, so placing the item must itself mark its area dirty for the
    // frame to draw it.
    s.view->renderFrame();
    WorldRect b = itemBounds(*item, s.data);
    // 0x1234 is the fixture's art colour, read three pixels inside the item's top-left corner
    // converted to screen coordinates.
    EXPECT_EQ(s.screen.at(b.left - s.view->cameraX() + 3, b.top - s.view->cameraY() + 3), 0x1234);
}

// The cell (10, 4) at z 2 gives the bottom 14 × 22 − 8 + 43. A single item is 20 × 30 from sx −
// 10, and a stack of 3 grows the box to 25 × 35 from sx − 12. An item with no art gets a 44 × 44
// box from the cell's top.
TEST(ItemDraw, BoundsStandOnTheCellAndGrowForStacks) {
    Scene s;
    s.tiles.set(kBlock, TileFlag::Stackable);
    world::CItem* pile = s.world->createItem(0x40000200, kBlock, 0);
    pile->amount = 3;
    pile->x = 10, pile->y = 4, pile->z = 2;
    int sx = worldPixelX(10, 4), bottom = 14 * 22 - 8 + 43;
    EXPECT_EQ(itemBounds(*pile, s.data), (WorldRect{sx - 12, bottom - 35, sx - 12 + 25, bottom}));
    pile->amount = 1;
    EXPECT_EQ(itemBounds(*pile, s.data), (WorldRect{sx - 10, bottom - 30, sx + 10, bottom}));
    world::CItem* none = s.world->createItem(0x40000201, kNoArtGraphic, 0);
    none->x = 10, none->y = 4, none->z = 2;
    EXPECT_EQ(itemBounds(*none, s.data), (WorldRect{sx, 14 * 22 - 8, sx + 44, 14 * 22 - 8 + 44}));
    s.world->destroy(pile);
    s.world->destroy(none);
}

TEST(ItemDraw, AHueOutsideTheTableDrawsUnhued) {
    Scene s;
    // Hue 3001 is given as the last argument of placeStatic. The item is drawn with the plain art
    // colour rather than being skipped or discoloured.
    world::CWorldObject* o = s.placeStatic(kBlock, Scene::kPlayerX + 2, Scene::kPlayerY + 2, 0, 3001);
    s.view->renderFrame();
    WorldRect b = itemBounds(*o, s.data);
    EXPECT_EQ(s.screen.at(b.left - s.view->cameraX() + 1, b.top - s.view->cameraY() + 1), 0x1234);
}

// ---- picking ----

TEST(WorldView, PickingThroughATransparentPixelFindsWhatLiesBehind) {
    // The tree uses the fixture's kHoled art, which has a transparent column above the land.
    Scene s;
    int x = Scene::kPlayerX + 2, y = Scene::kPlayerY + 2;
    world::CLand* ground = s.land(x, y, 0);
    world::CWorldObject* tree = s.placeStatic(kHoled, x, y, 0);
    s.view->renderFrame();
    WorldRect b = itemBounds(*tree, s.data);
    int hx = b.left - s.view->cameraX() + 5, hy = b.bottom - s.view->cameraY() - 2;  // the hole's column
    // One pixel right of the hole the tree is hit. In the hole, picking through transparency finds
    // the land, and without it nothing is found.
    EXPECT_EQ(s.view->objectAt(hx + 1, hy, true), tree);
    EXPECT_EQ(s.view->objectAt(hx, hy, true), ground);
    EXPECT_EQ(s.view->objectAt(hx, hy, false), nullptr);
    int cx = 0, cy = 0;
    // 22 pixels below the cell's screen point lies inside that cell's diamond, which maps back to
    // (x, y).
    ASSERT_TRUE(s.view->cellAt(s.screenX(x, y), s.screenY(x, y, 0) + 22, cx, cy));
    EXPECT_EQ(cx, x);
    EXPECT_EQ(cy, y);
    // A point off the view returns false and sets cx to −1.
    EXPECT_FALSE(s.view->cellAt(-400, -400, cx, cy));
    EXPECT_EQ(cx, -1);
}

// ---- house preview ----

TEST(WorldView, PreviewPartsAreShownForOneFrameOnly) {
    // The preview is drawn only within the frame it is passed to and is not added to the world.
    Scene s;
    s.landEverywhere();
    int x = Scene::kPlayerX + 2, y = Scene::kPlayerY + 2;
    s.view->renderFrame();
    PreviewRequest preview;
    preview.pointerX = s.screenX(x, y);
    preview.pointerY = s.screenY(x, y, 0) + 22;
    // Two block parts at offsets (0, 0) and (1, 0) from the cell under the pointer.
    preview.parts = {{0, 0, 0, kBlock}, {1, 0, 0, kBlock}};
    s.view->renderFrame(&preview);
    EXPECT_TRUE(s.world->preview().empty());
    // Drawn translucent over the land, and marked to be drawn away next frame.
    world::CWorldObject probe;
    probe.graphic = kBlock;
    probe.x = uint16_t(x), probe.y = uint16_t(y);
    WorldRect b = itemBounds(probe, s.data);
    // The part is blended with the land colour, and its area stays dirty so that the next frame
    // repaints the land over it.
    EXPECT_EQ(s.screen.at(b.left - s.view->cameraX() + 2, b.top - s.view->cameraY() + 2), blend(0x1234, kLandColour));
    EXPECT_FALSE(s.view->dirty().empty());
    s.view->renderFrame();
    // After the frame without a preview, the land colour shows again where the part was.
    EXPECT_EQ(s.screen.at(b.left - s.view->cameraX() + 2, b.bottom - s.view->cameraY() - 2), kLandColour);
}

}  // namespace
}  // namespace ks::render::test
