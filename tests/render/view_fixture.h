#pragma once
// A small world for the world view tests: art written to a temporary data
// set, fake tile data, a world store whose draw-order calls reach the views,
// and land, statics and items placed by hand.

#include <functional>
#include <memory>
#include <vector>

#include "art_fixture.h"
#include "data/art.h"
#include "data/data_store.h"
#include "data/hues.h"
#include "data/tile_data.h"
#include "fixture.h"
#include "render/grey_table.h"
#include "render/world_view.h"
#include "world_fixture.h"

namespace ks::render::test {

using world::test::FakeTiles;
namespace TileFlag = ks::TileFlag;

// Forwards the world's draw-order calls to every attached view.
class ViewHost : public world::test::RecordingHost {
public:
    std::vector<WorldView*> views;
    void addToDrawOrder(world::CWorldObject& o) override {
        for (WorldView* v : views) v->placeInView(o);
    }
    void removeFromDrawOrder(world::CWorldObject& o) override {
        for (WorldView* v : views) v->removeFromView(o);
    }
    void redraw(world::CWorldObject& o) override {
        for (WorldView* v : views) v->redraw(o);
    }
    std::function<void(world::CWorldObject&)> onLightListChanged;
    void lightListChanged(world::CWorldObject& o) override {
        if (onLightListChanged) onLightListChanged(o);
    }
};

class StillPoses : public PoseSource {
public:
    MobilePose pose(const world::CMobile&) const override { return {}; }
};

// Static graphics with art: a solid block, a tree with a transparent hole, a
// roof tile; each g has art record 0x4000 + g.
constexpr uint16_t kBlock = 100;     // 20 x 30, colour 0x1234
constexpr uint16_t kHoled = 101;     // 20 x 30, a transparent column at x 5
constexpr uint16_t kGlass = 102;     // 20 x 30, translucent in tile data
constexpr uint16_t kNoArtGraphic = 103;
constexpr uint16_t kTallFoliage[] = {0x0C00, 0x0D45, 0x0D47};  // 20 x 100
constexpr Pixel kLandColour = 0x0421;

inline std::vector<uint8_t> blockArt(int w, int h, Pixel colour, int holeColumn = -1) {
    ks::test::StaticArtBuilder b;
    b.width = w;
    for (int y = 0; y < h; ++y) {
        if (holeColumn < 0) {
            b.rows.push_back({{0, std::vector<uint16_t>(size_t(w), colour)}});
        } else {
            b.rows.push_back({{0, std::vector<uint16_t>(size_t(holeColumn), colour)},
                              {1, std::vector<uint16_t>(size_t(w - holeColumn - 1), colour)}});
        }
    }
    return b.build();
}

struct Scene {
    ks::test::TempDir dir;
    DataStore store;
    FakeTiles tiles;
    ViewHost host;
    world::test::RecordingSink sink;
    std::unique_ptr<world::CWorld> world;
    std::unique_ptr<ArtReader> art;
    HueTable hues;
    GreyTable grey;
    StillPoses poses;
    RenderData data;
    ScreenBuffer screen;
    std::unique_ptr<WorldView> view;

    static constexpr int kPlayerX = 1000, kPlayerY = 1000;

    // Art records beyond the scene's own: (record number, record bytes).
    using ExtraArt = std::vector<std::pair<uint32_t, std::vector<uint8_t>>>;

    // moreFiles writes further data files into the set's folder before it is opened.
    explicit Scene(const ExtraArt& extraArt = {},
                   const std::function<void(const std::string& dir)>& moreFiles = {}) {
        ks::test::IndexedFiles files;
        for (const auto& [n, record] : extraArt) files.add(n, record);
        std::vector<uint8_t> land;
        for (int k = 0; k < 1012; ++k) land.push_back(uint8_t(kLandColour)), land.push_back(uint8_t(kLandColour >> 8));
        files.add(0, land);
        files.add(3, land);
        files.add(kStaticArtBase + kBlock, blockArt(20, 30, 0x1234));
        files.add(kStaticArtBase + kHoled, blockArt(20, 30, 0x2345, 5));
        files.add(kStaticArtBase + kGlass, blockArt(20, 30, 0x7FFF));
        for (uint16_t g : kTallFoliage) files.add(kStaticArtBase + g, blockArt(20, 100, 0x0F0F));
        files.write(dir.path(), ArtIdx);
        if (moreFiles) moreFiles(dir.path());
        ks::test::fillMissingDataFiles(dir.path());
        std::vector<DataMessage> m;
        store.open({dir.path(), dir.path(), true, 0}, m);
        art = std::make_unique<ArtReader>(store);
        tiles.set(kGlass, TileFlag::Translucent);
        world = std::make_unique<world::CWorld>(tiles, host, sink);
        data.art = art.get();
        data.hues = &hues;
        data.grey = &grey;
        data.tiles = &tiles;
        data.world = world.get();
        data.poses = &poses;
        view = std::make_unique<WorldView>(screen, data, *world);
        host.views.push_back(view.get());
        world->setPlayerSerial(1);
        world->place(world->player(), kPlayerX, kPlayerY, 0);
        view->moveWindow(kPlayerX, kPlayerY);
        centreCamera();
    }
    ~Scene() { host.views.clear(); }

    void centreCamera(int dx = 0, int dy = 0) {
        view->setCamera(worldPixelX(kPlayerX, kPlayerY) - 319 + dx, worldPixelY(kPlayerX, kPlayerY, 0) - 217 + dy);
    }
    world::CLand* land(int x, int y, int z, Graphic g = 3) {
        auto* l = new world::CLand;
        l->graphic = g;
        l->corners.fill(int8_t(z));
        world->place(*l, uint16_t(x), uint16_t(y), int16_t(z));
        return l;
    }
    // Flat land under every cell of the window.
    void landEverywhere(int z = 0) {
        for (int x = kPlayerX - 32; x < kPlayerX + 32; ++x)
            for (int y = kPlayerY - 32; y < kPlayerY + 32; ++y) land(x, y, z);
    }
    world::CWorldObject* placeStatic(Graphic g, int x, int y, int z, Hue hue = 0) {
        world::CWorldObject* o = world->createStatic(g, hue);
        world->place(*o, uint16_t(x), uint16_t(y), int16_t(z));
        return o;
    }
    // The screen as shown (the ring undone).
    std::vector<Pixel> shown() {
        std::vector<Pixel> out;
        out.reserve(DirtyList::kPixels);
        for (int y = 0; y < DirtyList::kHeight; ++y)
            for (int x = 0; x < DirtyList::kWidth; ++x) out.push_back(screen.at(x, y));
        return out;
    }
    // Screen position of a cell's top corner at height z.
    int screenX(int x, int y) const { return worldPixelX(x, y) - view->cameraX(); }
    int screenY(int x, int y, int z) const { return worldPixelY(x, y, z) - view->cameraY(); }
};

}  // namespace ks::render::test
