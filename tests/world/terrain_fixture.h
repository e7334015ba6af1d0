/*
 * Writes a map file, statics files and tile data into a temporary directory, opens them through a
 * DataStore and builds a MapReader over them. A CWorld and the CMapView loader then sit on top for
 * the terrain tests. TerrainFiles gathers cells and statics and writes them only in open, so every
 * setCell or addStatic must come first. TerrainWorld dereferences files.map, which exists only
 * after open returned true; on construction its world gets player serial 1 and the map source.
 * Tests move the player with loadAt and inspect land and map statics cell by cell through its
 * helpers.
 */
#pragma once
// A map, statics and tile data on disk (the map file full size but sparse),
// opened through the data store, with a world store and the terrain loader on
// top: shared by the terrain and walking tests.

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/data_store.h"
#include "data/map.h"
#include "data/tile_data.h"
#include "fixture.h"
#include "world/data_sources.h"
#include "world/terrain.h"
#include "world/world.h"
#include "world_fixture.h"

namespace ks::world::test {

// Land graphics: one with a texture (stretched on slopes), one without.
constexpr uint16_t kTexturedLand = 3, kPlainLand = 4;
// Static graphics.
constexpr uint16_t kLamp = 0x10, kStepTile = 0x11, kWallTile = 0x12;  // all in tile-data block 0
// Stored as the lamp's tile-data quality in open; the terrain tests expect it back as the lamp's
// facing.
constexpr uint8_t kLampLight = 7;

class TerrainHost : public RecordingHost {
public:
    // Counts landReloaded calls, so a test can check that one load reloads land once.
    int landReloads = 0;
    void landReloaded() override { ++landReloads; }
};

class TerrainFiles {
public:
    // Land cells default to graphic kTexturedLand at z 0 (set when written).
    void setCell(int x, int y, uint16_t g, int8_t z) { cells_[{x, y}] = {g, z}; }
    // Both corners are inclusive: (95, 95) to (110, 110) sets 16 by 16 = 256 cells, all
    // kTexturedLand, with the callback's z cut to int8_t.
    void setHeights(int x0, int y0, int x1, int y1, const std::function<int(int, int)>& z) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) setCell(x, y, kTexturedLand, int8_t(z(x, y)));
    }
    void addStatic(int x, int y, uint16_t g, int8_t z, uint16_t hue = 0) {
        // The in-block position is x % 8 and y % 8; e.g. (101, 100) goes to offsets 5 and 4 of the
        // block holding that cell.
        blocks_[mapBlockNumber(x, y)].push_back({g, uint8_t(x % 8), uint8_t(y % 8), z, hue});
    }
    void addRawStatic(uint32_t block, uint16_t g, uint8_t x, uint8_t y, int8_t z) {
        // Block, graphic and offsets are written exactly as given, with no range check.
        blocks_[block].push_back({g, x, y, z, 0});
    }

    // Writes the files and opens them; false on any failure.
    bool open() {
        if (dir_.path().empty()) return false;
        int fd = ::open(dir_.file("map0.kdt").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        // The file is extended to full size, so every block not written below reads as zeros, i.e.
        // graphic 0 at z 0.
        bool ok = ftruncate(fd, off_t(kMapBlockCount) * kMapBlockSize) == 0;
        // Every block the test touches is filled with the default land first.
        std::map<uint32_t, std::vector<uint8_t>> blocks;
        for (auto& [pos, cell] : cells_) {
            auto [x, y] = pos;
            auto& bytes = blocks[mapBlockNumber(x, y)];
            // A block gets its defaults only the first time one of its cells is seen. After a
            // 4-byte header, each of the 64 cells takes 3 bytes: graphic low, graphic high, z.
            // Only the low byte of kTexturedLand is set, since it is below 256.
            if (bytes.empty()) {
                bytes.assign(kMapBlockSize, 0);
                for (int c = 0; c < 64; ++c) bytes[size_t(4 + 3 * c)] = uint8_t(kTexturedLand);
            }
            // Cell c starts at byte 4 + 3c, so cell 63 takes bytes 193 to 195.
            uint8_t* at = &bytes[size_t(4 + 3 * mapCellIndex(x, y))];
            at[0] = uint8_t(cell.first), at[1] = uint8_t(cell.first >> 8), at[2] = uint8_t(cell.second);
        }
        // Once ok is false, the && skips the remaining writes.
        for (auto& [b, bytes] : blocks)
            ok = ok && pwrite(fd, bytes.data(), bytes.size(), off_t(b) * kMapBlockSize) == ssize_t(bytes.size());
        ::close(fd);

        ks::test::IndexedFiles statics;
        for (auto& [b, records] : blocks_) {
            std::vector<uint8_t> bytes;
            for (const StaticRecord& r : records) {
                // Each record is 7 bytes: graphic little-endian, in-block x and y, z, then hue
                // little-endian.
                uint8_t rec[7] = {uint8_t(r.graphic), uint8_t(r.graphic >> 8), r.x, r.y, uint8_t(r.z),
                                  uint8_t(r.hue), uint8_t(r.hue >> 8)};
                bytes.insert(bytes.end(), rec, rec + 7);
            }
            statics.add(b, bytes);
        }
        // With no statics added, no index is written here.
        if (!blocks_.empty()) statics.write(dir_.path(), StaIdx0);

        ks::test::writeFile(dir_.file("tiledata.kdt"), std::vector<uint8_t>(kTileDataFileSize, 0));
        // Only the first 32 graphics of block 0 are patched, so any graphic given a property here
        // must be below 32; the rest of the tile data stays zero.
        std::array<LandTileData, 32> land{};
        land[kTexturedLand].textureId = 1;
        std::array<StaticTileData, 32> st{};
        st[kLamp].flags = TileFlag::LightSource;
        st[kLamp].quality = kLampLight;
        st[kStepTile].flags = TileFlag::Surface;
        st[kStepTile].height = 2;
        st[kWallTile].flags = TileFlag::Impassable | TileFlag::Wall;
        st[kWallTile].height = 20;
        ok = ok && tiles.patchLandBlock(dir_.file("tiledata.kdt"), 0, 0, land) &&
             tiles.patchStaticBlock(dir_.file("tiledata.kdt"), 0, 0, st);
        ks::test::fillMissingDataFiles(dir_.path());
        std::vector<DataMessage> messages;
        // Any message from opening counts as failure, not only a false return.
        ok = ok && store.open({dir_.path(), dir_.path(), true, 0}, messages) && messages.empty();
        if (!ok) return false;
        // map stays null when open fails, so TerrainWorld must not be built after a false result.
        map = std::make_unique<MapReader>(store);
        return true;
    }

    DataStore store;
    TileDataTables tiles;
    std::unique_ptr<MapReader> map;

private:
    ks::test::TempDir dir_;
    std::map<std::pair<int, int>, std::pair<uint16_t, int8_t>> cells_;
    // Each block's records keep their insertion order, which is the order they are written.
    std::map<uint32_t, std::vector<StaticRecord>> blocks_;
};

// The files, a world store over them with the player placed, and the loader.
class TerrainWorld {
public:
    // Members are built in declaration order, so host and sink exist before world takes references
    // to them. mapSource dereferences files.map.
    explicit TerrainWorld(TerrainFiles& files)
        : tileSource(files.tiles), mapSource(*files.map), world(tileSource, host, sink),
          view(world, *files.map, files.tiles) {
        world.setPlayerSerial(1);
        world.attachMap(&mapSource);
    }
    void loadAt(int x, int y) {
        // The player is placed first, at z 0, so the load happens around its new cell;
        // view.loadAround alone does not move it.
        world.place(world.player(), uint16_t(x), uint16_t(y), 0);
        view.loadAround(x, y);
    }

    size_t count(bool (*kind)(const CWorldObject&)) const {
        size_t n = 0;
        // Counts every object in the world list that the predicate accepts.
        world.worldList().forEach([&](CWorldObject* o) { n += kind(*o) ? 1 : 0; });
        return n;
    }
    static bool isLand(const CWorldObject& o) { return o.isLand(); }
    static bool isMapStatic(const CWorldObject& o) { return o.fromMapStatics(); }
    size_t lands() const { return count(isLand); }
    size_t statics() const { return count(isMapStatic); }
    // Returns the first land object in the cell, or nullptr. Coordinates may be negative, as for
    // unwrapped land west of x 0.
    const CLand* landAt(int x, int y) const {
        const auto* here = world.objectsAt(x, y);
        if (!here) return nullptr;
        for (const CWorldObject* o : *here)
            if (o->isLand()) return static_cast<const CLand*>(o);
        return nullptr;
    }
    // Collects only objects marked as coming from map statics, leaving out land and any other
    // objects in the cell.
    std::vector<const CWorldObject*> staticsAt(int x, int y) const {
        std::vector<const CWorldObject*> out;
        if (const auto* here = world.objectsAt(x, y))
            for (const CWorldObject* o : *here)
                if (o->fromMapStatics()) out.push_back(o);
        return out;
    }

    CTileDataSource tileSource;
    CMapDataSource mapSource;
    TerrainHost host;
    RecordingSink sink;
    CWorld world;
    CMapView view;
};

}  // namespace ks::world::test
