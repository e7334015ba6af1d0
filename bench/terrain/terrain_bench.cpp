// The terrain: drawing one land tile (stretched and textured, or flat), and
// loading the land and statics around the player on a hilly map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "art_fixture.h"
#include "data/art.h"
#include "fixture.h"
#include "render/grey_table.h"
#include "render/land_draw.h"
#include "terrain_fixture.h"

using namespace ks;
using namespace ks::world;

namespace {

// kFlatArt is the art record written for the flat tile. kTexturedGraphic is the land graphic whose
// tile info points at texture record 1.
constexpr uint16_t kFlatArt = 5, kTexturedGraphic = 3;

struct DrawScene {
    ks::test::TempDir dir;
    DataStore store;
    ArtReader art{store};
    GreyTable grey;
    world::test::FakeTiles tiles;
    render::RenderData data;
    std::vector<Pixel> screen = std::vector<Pixel>(640 * 480, 0);
    render::DrawContext ctx;
    CLand land;

    explicit DrawScene(int textureSize) {
        ks::test::IndexedFiles artFiles;
        artFiles.add(kFlatArt, ks::test::landRecord(0x0400));
        artFiles.write(dir.path(), ArtIdx);
        ks::test::IndexedFiles tex;
        ByteWriter texels;
        // Texel values are i * 37 kept to 15 bits; for example, i = 1000 gives 37000 & 0x7FFF =
        // 4232.
        for (int i = 0; i < textureSize * textureSize; ++i) texels.u16le(uint16_t(i * 37 & 0x7FFF));
        tex.add(1, texels.take(), textureSize == 128 ? 1 : 0);
        tex.write(dir.path(), TexIdx);
        ks::test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        store.open({dir.path(), dir.path(), true, 0}, messages);
        // This land entry refers to the texture record 1 written above, and drawing
        // kTexturedGraphic goes through it.
        tiles.lands[kTexturedGraphic] = LandTileInfo{0, 1};
        data.art = &art;
        data.grey = &grey;
        data.tiles = &tiles;
        ctx.surface = Surface::of(screen.data(), 640, 480);
        ctx.clip = {0, 0, 640, 480};
        ctx.data = &data;
        land.x = 1000, land.y = 1000;
        // Both camera offsets are fixed relative to the tile at (1000, 1000), so every iteration
        // draws the same pixels at the same place on the screen.
        ctx.cameraX = render::worldPixelX(1000, 1000) - 319;
        ctx.cameraY = 2000 * 22 - 217;
    }
};

void BM_DrawStretchedTile(benchmark::State& state) {
    DrawScene s(int(state.range(0)));
    s.land.graphic = kTexturedGraphic;
    s.land.stretched = true;
    // Unequal corner heights and shades give the tile slope and shading, so the drawing uses the
    // stretched path.
    s.land.corners = {4, 9, 2, -3};
    s.land.shade = {3, 7, 10, 5};
    s.land.splitTopBottom = false;
    for (auto _ : state) {
        render::drawLandObject(s.land, s.ctx);
        benchmark::ClobberMemory();
    }
    // The screen starts zeroed and is never cleared, so this counts the pixels the tile left
    // non-zero.
    state.counters["pixels"] = double(std::count_if(s.screen.begin(), s.screen.end(), [](Pixel p) { return p != 0; }));
}
BENCHMARK(BM_DrawStretchedTile)->Arg(64)->Arg(128);

void BM_DrawFlatTile(benchmark::State& state) {
    DrawScene s(64);
    s.land.graphic = kFlatArt;
    for (auto _ : state) {
        render::drawLandObject(s.land, s.ctx);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawFlatTile);

// Rolling hills, textured, with a few statics in every block.
struct LoadScene {
    world::test::TerrainFiles files;
    std::unique_ptr<world::test::TerrainWorld> world;
    LoadScene() {
        files.setHeights(900, 900, 1100, 1100, [](int x, int y) {
            // Heights stay within -21 to 21, since the sine term adds at most 12 and the cosine
            // term at most 9.
            return int(std::lround(12 * std::sin(x * 0.3) + 9 * std::cos(y * 0.23)));
        });
        // Statics go on every fourth x and every third y in the 200 by 200 area, giving 50 by 67 =
        // 3350 in all.
        for (int y = 900; y < 1100; y += 3)
            for (int x = 900; x < 1100; x += 4) files.addStatic(x, y, world::test::kStepTile, 0);
        files.open();
        world = std::make_unique<world::test::TerrainWorld>(files);
        world->world.place(world->world.player(), 1000, 1000, 0);
    }
};

void BM_LoadLand37x37(benchmark::State& state) {
    LoadScene s;
    for (auto _ : state) {
        // The view is emptied untimed, so each timed loadAround loads the whole area from nothing.
        state.PauseTiming();
        s.world->view.reset();
        state.ResumeTiming();
        s.world->view.loadAround(1000, 1000);
    }
    state.counters["lands"] = double(s.world->lands());
    state.counters["statics"] = double(s.world->statics());
}
BENCHMARK(BM_LoadLand37x37)->Unit(benchmark::kMicrosecond);

// One step east: a new column of land, and every eighth step a new block
// column of statics.
void BM_LoadLandStep(benchmark::State& state) {
    LoadScene s;
    int x = 1000, steps = 0;
    s.world->view.loadAround(x, 1000);
    for (auto _ : state) {
        // Every 64th step resets the view untimed, so x climbs from 1001 to at most 1063 before it
        // starts again.
        if (++steps % 64 == 0) {
            state.PauseTiming();
            s.world->view.reset();
            x = 1000;
            s.world->view.loadAround(x, 1000);
            state.ResumeTiming();
        }
        s.world->view.loadAround(++x, 1000);
    }
}
BENCHMARK(BM_LoadLandStep)->Unit(benchmark::kMicrosecond);

}  // namespace
