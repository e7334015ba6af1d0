/*
 * Reads land cells and statics through the data store by block number, where blocks of 8 x 8 cells
 * run down the columns (block = column * 512 + row), and writes replaced blocks back through the
 * store's patch calls. MapReader's queries all build on cell: landZ wraps once, landCorners and
 * landTop read neighbour heights, and landTileFor combines these with tile data to choose a flat
 * or a stretched tile. StaticsWindow tracks the 36 statics blocks around the player and reports,
 * on each move, which blocks to free and which to load.
 */
#include "data/map.h"

#include <algorithm>

#include "common/bytes.h"

namespace ks {

// Wraps one step only: x = -1 becomes kMainWorldWidth - 1, and a value more than one world width
// out stays out of range.
int wrapMainX(int x) {
    if (x < 0) return x + kMainWorldWidth;
    if (x >= kMainWorldWidth) return x - kMainWorldWidth;
    return x;
}

int wrapMainY(int y) {
    if (y < 0) return y + kMainWorldHeight;
    if (y >= kMainWorldHeight) return y - kMainWorldHeight;
    return y;
}

// Clamps in 64 bits so large server values cannot overflow int; the origin is clamped first so
// width and height are limited to the room left, e.g. x = 6000, width = 500 gives width 144.
VersioningArea VersioningArea::clamped(int64_t x, int64_t y, int64_t width, int64_t height) {
    VersioningArea a;
    a.x = static_cast<int>(std::clamp<int64_t>(x, 0, kMapWidth));
    a.y = static_cast<int>(std::clamp<int64_t>(y, 0, kMapHeight));
    a.width = static_cast<int>(std::clamp<int64_t>(width, 0, kMapWidth - a.x));
    a.height = static_cast<int>(std::clamp<int64_t>(height, 0, kMapHeight - a.y));
    return a;
}

// Area blocks count down each area column first: with height 16 (rows = 2), a = 3 lands one block
// right and one block down from the area's first block. Partial blocks at the edges are dropped by
// the divisions by 8, and rows == 0 is caught before a % rows.
std::optional<uint32_t> VersioningArea::mapBlock(uint32_t a) const {
    uint32_t rows = uint32_t(height / 8);
    if (rows == 0 || a >= blockCount()) return std::nullopt;
    uint32_t b = (uint32_t(x / 8) + a / rows) * kMapBlocksY + uint32_t(y / 8) + a % rows;
    if (b >= kMapBlockCount) return std::nullopt;
    return b;
}

const uint8_t* MapReader::block(uint32_t b) const {
    if (b >= kMapBlockCount) return nullptr;
    return store_.fixedRecord(Map0, b);
}

LandCell MapReader::cell(int x, int y) const {
    if (!insideMap(x, y)) return {kOutsideMapGraphic, 0};
    const uint8_t* p = block(mapBlockNumber(x, y));
    if (!p) return {kOutsideMapGraphic, 0};
    // A block is a 4-byte stamp followed by 64 three-byte cells (little-endian graphic, then
    // signed z): 4 + 64 * 3 = 196 bytes.
    const uint8_t* c = p + 4 + 3 * mapCellIndex(x, y);
    return {static_cast<uint16_t>(c[0] | (c[1] << 8)), static_cast<int8_t>(c[2])};
}

uint16_t MapReader::landGraphic(int x, int y) const { return cell(x, y).graphic; }

int8_t MapReader::landZ(int x, int y) const {
    // Wraps once over the full map (6144 x 4096), not the main world, so x = -1 reads column 6143;
    // anything further out reaches cell's outside value, z 0.
    if (x < 0) x += kMapWidth;
    else if (x >= kMapWidth) x -= kMapWidth;
    if (y < 0) y += kMapHeight;
    else if (y >= kMapHeight) y -= kMapHeight;
    return cell(x, y).z;
}

LandCorners MapReader::landCorners(int x, int y) const {
    // Outside the map all four corners are 0; inside, a neighbour at x + 1 or y + 1 past the edge
    // wraps through landZ.
    if (!insideMap(x, y)) return {0, 0, 0, 0};
    return {landZ(x, y), landZ(x + 1, y), landZ(x + 1, y + 1), landZ(x, y + 1)};
}

bool MapReader::isFlatAround(int x, int y, int z) const {
    // Scans the 4 x 4 cells from (x - 1, y - 1) to (x + 2, y + 2); the first cell outside the map
    // ends the scan as flat, even if later cells would differ.
    for (int yy = y - 1; yy <= y + 2; ++yy)
        for (int xx = x - 1; xx <= x + 2; ++xx) {
            if (!insideMap(xx, yy)) return true;
            if (landZ(xx, yy) != z) return false;
        }
    return true;
}

int MapReader::landTop(int x, int y) const {
    LandCorners c = landCorners(x, y);
    // Corners 1 and 3 are (x + 1, y) and (x, y + 1); integer division truncates toward zero, so
    // heights 5 and -2 give 1.
    return (c[1] + c[3]) / 2;
}

int32_t MapReader::mapBlockStamp(uint32_t b) const {
    const uint8_t* p = block(b);
    // The stamp is the block's first four bytes, read unsigned and reinterpreted as signed; 0 for
    // an absent or out-of-range block.
    return p ? static_cast<int32_t>(ByteReader(p, 4).u32le()) : 0;
}

std::vector<StaticRecord> parseStaticsBlock(std::span<const uint8_t> bytes) {
    std::vector<StaticRecord> out;
    size_t count = bytes.size() / kStaticRecordSize;
    out.reserve(count);
    ByteReader r(bytes);
    for (size_t i = 0; i < count; ++i) {
        StaticRecord s;
        s.graphic = r.u16le();
        s.x = r.u8();
        s.y = r.u8();
        s.z = r.i8();
        s.hue = r.u16le();
        if (s.graphic > 0x3FFF) s.graphic = 1;
        // Positions outside the block are kept inside it.
        s.x &= 7;
        s.y &= 7;
        out.push_back(s);
    }
    return out;
}

std::vector<StaticRecord> MapReader::staticsBlock(uint32_t b) const {
    if (b >= kMapBlockCount) return {};
    DataRecord rec = store_.variableRecord(StaIdx0, Statics0, b);
    return rec.present() ? parseStaticsBlock(rec.bytes()) : std::vector<StaticRecord>{};
}

int32_t MapReader::staticsBlockStamp(uint32_t b) const {
    IndexRecord rec;
    // A statics block's stamp lives in its index record's extra field, not in the data; 0 when out
    // of range or when the index has no record.
    return b < kMapBlockCount && store_.indexRecord(StaIdx0, b, rec) ? rec.extra : 0;
}

LandTile MapReader::landTileFor(int playerX, int x, int y, const TileDataTables& tiles) const {
    LandTile t;
    t.x = x;
    t.y = y;
    int cx = x, cy = y;
    uint16_t graphic;
    // With the player in the main world both coordinates wrap once around it, so tiles near its
    // edges show the far side; in the second region, cells outside it get the fixed graphic
    // without a map read. t keeps the unwrapped position for drawing.
    if (playerX < kMainWorldWidth) {
        cx = wrapMainX(x);
        cy = wrapMainY(y);
        graphic = landGraphic(cx, cy);
    } else if (x < kMainWorldWidth || x >= kMapWidth || y < 0 || y >= kMapHeight) {
        graphic = kSecondRegionOutsideGraphic;
    } else {
        graphic = landGraphic(cx, cy);
    }
    // Dropping bit 15 turns the outside graphic 0x8001 into 1.
    t.graphic = graphic & 0x7FFF;
    t.corners = landCorners(cx, cy);
    const LandCorners& c = t.corners;
    // Flat when the land has no texture, or when all four corners match and the surroundings sit
    // at that height; otherwise z is the corner sum shifted right by 2 (an arithmetic shift), e.g.
    // corners 4, 5, 6, 7 give 22 >> 2 = 5.
    bool flat = tiles.land(t.graphic).textureId == 0 ||
                (c[0] == c[1] && c[1] == c[2] && c[2] == c[3] && isFlatAround(cx, cy, c[0]));
    t.stretched = !flat;
    t.z = flat ? c[0] : static_cast<int8_t>((c[0] + c[1] + c[2] + c[3]) >> 2);
    return t;
}

bool MapReader::patchMapBlock(uint32_t b, int32_t stamp, const std::array<LandCell, 64>& cells,
                              std::vector<DataMessage>& messages) {
    if (b >= kMapBlockCount) return false;
    // The writer produces 4 + 64 * 3 = 196 bytes, exactly one block, which is copied into a zeroed
    // array before patching.
    std::array<uint8_t, kMapBlockSize> bytes{};
    ByteWriter w;
    w.u32le(static_cast<uint32_t>(stamp));
    for (const LandCell& c : cells) {
        w.u16le(c.graphic);
        w.i8(c.z);
    }
    std::copy(w.data().begin(), w.data().end(), bytes.begin());
    return store_.patchFixed(Map0, b, bytes, messages);
}

bool MapReader::patchStaticsBlock(uint32_t b, int32_t stamp, std::span<const StaticRecord> records,
                                  std::vector<DataMessage>& messages) {
    if (b >= kMapBlockCount) return false;
    ByteWriter w;
    for (const StaticRecord& s : records) {
        w.u16le(s.graphic);
        w.u8(s.x);
        w.u8(s.y);
        w.i8(s.z);
        w.u16le(s.hue);
    }
    // Records go out in the same 7-byte layout parseStaticsBlock reads; the stamp is handed to the
    // store beside the bytes rather than written into them.
    return store_.patchVariable(StaIdx0, Statics0, b, stamp, w.data(), messages);
}

bool MapReader::setLandZ(int x, int y, int8_t z, std::vector<DataMessage>& messages) {
    if (x < 0) x += kMapWidth;
    else if (x >= kMapWidth) x -= kMapWidth;
    if (y < 0) y += kMapHeight;
    else if (y >= kMapHeight) y -= kMapHeight;
    if (!insideMap(x, y)) return false;
    uint32_t b = mapBlockNumber(x, y);
    const uint8_t* p = block(b);
    if (!p) return false;
    // Copies the whole current block and changes only the z byte (offset 2 of the cell), so the
    // stamp and the other 63 cells are written back as they were.
    std::array<uint8_t, kMapBlockSize> copy;
    std::copy(p, p + kMapBlockSize, copy.begin());
    copy[4 + 3 * mapCellIndex(x, y) + 2] = static_cast<uint8_t>(z);
    return store_.patchFixed(Map0, b, copy, messages);
}

StaticsWindow::Change StaticsWindow::update(int px, int py) {
    Change change;
    // Arithmetic shift: the window may start left of or above the map.
    int bx = (px - 18) >> 3;
    int by = (py - 18) >> 3;
    change.bx = bx;
    change.by = by;
    // The same first column and row as last time: nothing is freed or loaded and moved stays
    // false.
    if (bx == bx_ && by == by_) return change;
    change.moved = true;
    auto inWindow = [&](int32_t b) {
        int col = b / kMapBlocksY, row = b % kMapBlocksY;
        return col >= bx && col < bx + kSize && row >= by && row < by + kSize;
    };
    // Blocks that left the window are freed first so that the new blocks find free slots; a window
    // of 36 blocks never needs more than the 36 slots.
    for (int32_t& s : slots_)
        if (s >= 0 && !inWindow(s)) {
            change.freed.push_back(static_cast<uint32_t>(s));
            s = -1;
        }
    // Rows outer, columns inner; blocks outside the map and blocks already in a slot are skipped,
    // so toLoad holds no duplicates.
    for (int j = by; j < by + kSize; ++j) {
        if (j < 0 || j >= kMapBlocksY) continue;
        for (int k = bx; k < bx + kSize; ++k) {
            if (k < 0 || k >= kMapBlocksX) continue;
            int32_t b = k * kMapBlocksY + j;
            if (std::find(slots_.begin(), slots_.end(), b) != slots_.end()) continue;
            auto freeSlot = std::find(slots_.begin(), slots_.end(), -1);
            if (freeSlot == slots_.end()) continue;  // cannot happen: the window has 36 blocks
            *freeSlot = b;
            change.toLoad.push_back(static_cast<uint32_t>(b));
        }
    }
    bx_ = bx;
    by_ = by;
    return change;
}

bool StaticsWindow::holdsColumnRow(int blockX, int blockY) const {
    // After reset or forgetBlock bx_ is kNone, so this reports false for every block until the
    // next update.
    return bx_ != kNone && blockX >= bx_ && blockX < bx_ + kSize && blockY >= by_ && blockY < by_ + kSize;
}

bool StaticsWindow::holdsBlock(uint32_t b) const {
    return std::find(slots_.begin(), slots_.end(), static_cast<int32_t>(b)) != slots_.end();
}

void StaticsWindow::forgetBlock(uint32_t b) {
    for (int32_t& s : slots_)
        if (s == static_cast<int32_t>(b)) s = -1;
    // Clearing the position makes the next update count as a move, which loads the forgotten block
    // again into the freed slot.
    bx_ = by_ = kNone;
}

void StaticsWindow::reset() {
    slots_.fill(-1);
    bx_ = by_ = kNone;
}

}  // namespace ks
