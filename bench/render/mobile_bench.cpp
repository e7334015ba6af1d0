// Thirty dressed people drawn into a 640 x 480 frame (shadows, hues, six worn
// layers each), their bounds and a hit test, against a memcpy of the frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "art_fixture.h"
#include "data/hues.h"
#include "fixture.h"
#include "render/mobile_draw.h"
#include "world_fixture.h"

using namespace ks;
using namespace ks::render;

namespace {

// kW by kH is the frame size that Scene draws into and BM_MemcpyFrame copies, and kMobiles is both
// the number of people Scene creates and the per-iteration item count.
constexpr int kW = 640, kH = 480, kMobiles = 30;

// A solid figure of w x h pixels standing on its anchor, shaded by row.
test::AnimFrameShape figure(int w, int top, int h) {
    test::AnimFrameShape f;
    f.centreX = int16_t(w / 2);
    // The anchor sits at the bottom of the figure. For the body, figure(28, -62, 62), top + h is
    // 0, so centreY is 0; the cloak's top of -58 and height of 48 give 10.
    f.centreY = int16_t(-(top + h));
    f.width = int16_t(w);
    f.height = int16_t(h);
    for (int y = 0; y < h; ++y) {
        std::vector<uint8_t> row(static_cast<size_t>(w), 0);
        // Palette indices run from 1 to 30 and are never 0, which matches the thirty grey entries
        // Scene fills in palette[1..30]. For example, x + y = 29 gives 30 and x + y = 30 wraps to
        // 1.
        for (int x = 0; x < w; ++x) row[size_t(x)] = uint8_t(1 + (x + y) % 30);
        // Each row is one run starting w / 2 pixels left of the anchor, so a 28-wide body spans
        // -14 to 13.
        f.runs.push_back({-w / 2, top + y, row});
    }
    return f;
}

// graphic is the item's static tile, registered as Wearable and pointing at anim. layer goes to
// equip, and w, top and h size the figure written for anim.
struct Worn {
    uint16_t graphic, anim;
    int layer, w, top, h;
};
constexpr Worn kWorn[] = {
    {0x1500, 500, 20, 34, -58, 48},  // cloak
    {0x1501, 501, 5, 30, -50, 20},   // shirt
    {0x1502, 502, 4, 24, -30, 24},   // trousers
    {0x1503, 503, 3, 22, -6, 6},     // shoes
    {0x1504, 504, 6, 16, -64, 8},    // hat
    {0x1505, 505, 1, 10, -52, 40},   // sword
};

class PoseTable : public PoseSource {
public:
    MobilePose pose(const world::CMobile&) const override { return MobilePose{}; }
};

struct Scene {
    test::TempDir dir;
    DataStore store;
    AnimReader reader{store};
    HueTable hues;
    world::test::FakeTiles tiles;
    world::test::RecordingHost host;
    world::test::RecordingSink sink;
    world::CWorld world{tiles, host, sink};
    PoseTable poses;
    RenderData data;
    std::vector<world::CMobile*> mobiles;
    std::vector<Pixel> frame = std::vector<Pixel>(kW * kH, 0x1234);
    WorldPoint origin;

    Scene() {
        test::IndexedFiles anim;
        // The index is sized to hold one 12-byte entry per record up to the record for anim 505,
        // argument 4, facing 7. Every byte is 0xFF until add fills the records used.
        anim.index.assign(size_t(recordFor(505, 4, 7)->record + 1) * 12, 0xFF);
        std::vector<uint16_t> palette(31);
        // i * 0x0421 puts i in each of three 5-bit fields, so i = 30 gives 0x7BDE.
        for (int i = 1; i < 31; ++i) palette[size_t(i)] = uint16_t(i * 0x0421);  // greys
        for (uint32_t facing = 3; facing <= 7; ++facing) {
            anim.add(recordFor(400, 4, facing)->record, test::animRecord(palette, {figure(28, -62, 62)}));
            for (const Worn& w : kWorn)
                anim.add(recordFor(w.anim, 4, facing)->record, test::animRecord(palette, {figure(w.w, w.top, w.h)}));
        }
        anim.write(dir.path(), AnimIdx);
        test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> messages;
        store.open({dir.path(), dir.path(), true, 1}, messages);
        HueEntry e;
        for (int i = 0; i < 32; ++i) e.colours[size_t(i)] = uint16_t(i << 5);
        // Hues 1 to 39 cover every hue set below: mobile hues reach 1 + 29 = 30, and item hues
        // reach 2 + 29 = 31.
        for (uint32_t h = 1; h < 40; ++h) hues.setEntry(h, e);
        for (const Worn& w : kWorn) {
            world::StaticTileInfo t;
            t.flags = world::TileFlag::Wearable;
            t.animation = w.anim;
            tiles.statics[w.graphic] = t;
        }
        data.anims = &reader;
        data.hues = &hues;
        data.tiles = &tiles;
        data.world = &world;
        data.poses = &poses;
        // No mobile gets serial 1, because their serials start at 0x100.
        world.setPlayerSerial(1);
        // Six columns and five rows of people, every facing, half of them hued.
        Serial item = 0x40000100;
        for (int i = 0; i < kMobiles; ++i) {
            auto* m = static_cast<world::CMobile*>(world.createItem(Serial(0x100 + i), 400, 0));
            // i % 6 steps a column by (+2, -2) and i / 6 steps a row by (+2, +2). So i = 0 stands
            // at (1000, 1000), i = 5 at (1010, 990) and i = 6 at (1002, 1002).
            m->x = uint16_t(1000 + (i % 6) * 2 + i / 6 * 2);
            m->y = uint16_t(1000 - (i % 6) * 2 + i / 6 * 2);
            m->facing = uint8_t(i % 8);
            m->hue = i % 2 ? uint16_t(1 + i) : 0;
            for (const Worn& w : kWorn) {
                // Item serials count up from 0x40000100, one per worn layer, so the thirty people
                // hold 180 items.
                world::CItem* it = world.createEquipItem(item++, w.graphic, 0);
                it->hue = uint16_t(i % 3 ? 2 + i : 0);
                world.equip(*it, *m, w.layer);
            }
            mobiles.push_back(m);
        }
        // Every camera offset in context() is relative to the first person's anchor.
        origin = mobileAnchor(*mobiles[0], MobilePose{});
    }

    DrawContext context() {
        DrawContext ctx;
        ctx.surface = Surface::of(frame.data(), kW, kH);
        ctx.clip = ClipRect{0, 0, kW, kH};
        ctx.cameraX = origin.x - 120;
        ctx.cameraY = origin.y - 180;
        ctx.data = &data;
        return ctx;
    }
};

void BM_DrawDressedMobiles(benchmark::State& state) {
    Scene s;
    DrawContext ctx = s.context();
    for (auto _ : state) {
        for (world::CMobile* m : s.mobiles) drawMobile(*m, ctx, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMobiles);
}
BENCHMARK(BM_DrawDressedMobiles)->Unit(benchmark::kMicrosecond);

void BM_MobileBounds(benchmark::State& state) {
    Scene s;
    for (auto _ : state)
        for (world::CMobile* m : s.mobiles) benchmark::DoNotOptimize(mobileBounds(*m, s.data));
    state.SetItemsProcessed(state.iterations() * kMobiles);
}
BENCHMARK(BM_MobileBounds)->Unit(benchmark::kMicrosecond);

void BM_MobileCovers(benchmark::State& state) {
    Scene s;
    for (auto _ : state)
        for (world::CMobile* m : s.mobiles) {
            WorldPoint a = mobileAnchor(*m, MobilePose{});
            // Relative to the anchor, 70 pixels up lies above the hat, the highest layer with a
            // top of -64. 20 pixels right lies beyond the cloak's half-width of 17, the widest
            // layer.
            benchmark::DoNotOptimize(mobileCovers(*m, s.data, a.x + 20, a.y - 70));  // a miss walks every run
        }
    state.SetItemsProcessed(state.iterations() * kMobiles);
}
BENCHMARK(BM_MobileCovers)->Unit(benchmark::kMicrosecond);

// The floor: copying one whole frame.
void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<Pixel> from(kW * kH, 0x1234), to(kW * kH);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(Pixel));
        benchmark::ClobberMemory();
    }
    // The bytes counted are one frame per iteration, so throughput compares directly with the
    // drawing benchmarks' frame.
    state.SetBytesProcessed(state.iterations() * int64_t(from.size() * sizeof(Pixel)));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
