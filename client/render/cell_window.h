#pragma once
// The 64 x 64 cells around the player, each a list of what is drawn there in
// ascending draw key (equal keys keep the order they were filed in).

#include <array>
#include <cstdint>
#include <vector>

#include "render/view_types.h"
#include "render/visible_cells.h"
#include "world/objects.h"

namespace ks::render {

// What one list entry draws: a world object, or one band of a tall creature.
enum class EntryKind : uint8_t { Land, Item, Corpse, Mobile, Band, Preview, Effect };

struct ViewEntry {
    world::CWorldObject* obj = nullptr;
    WorldRect bounds;  // world pixels
    int key = 0;
    EntryKind kind = EntryKind::Item;
    uint8_t band = 0;  // band number k (1, 2, ...) of a Band entry
};

// At most this many 44-pixel bands below a tall creature's anchor line.
constexpr int kMaxBands = 16;

// One band of a tall creature: the cell it is filed under and its rows.
struct Band {
    int x = 0, y = 0;
    WorldRect rows;
};
class CellWindow;
// Cuts the part of bounds below anchorY into 44-pixel bands filed one cell
// further down the diagonal each, from (x + 1, y + 1); only as many as the
// window holds. Returns the count.
int cutIntoBands(const WorldRect& bounds, int anchorY, int x, int y, const CellWindow& window,
                 std::array<Band, kMaxBands>& out);

// Draw key of an object (its order within a cell).
int drawKey(const world::CWorldObject& obj, const world::TileInfoSource& tiles);

class CellWindow {
public:
    static constexpr int kCells = kWindowCells * kWindowCells;

    int cornerX() const { return cornerX_; }
    int cornerY() const { return cornerY_; }
    void setCorner(int x, int y) { cornerX_ = x, cornerY_ = y; }

    // Whether cell (x, y) lies in the window; coordinates are taken as 16-bit
    // map values, so an object stored past the map's edge still matches.
    bool contains(int x, int y) const {
        return uint16_t(x - cornerX_) < kWindowCells && uint16_t(y - cornerY_) < kWindowCells;
    }
    static int index(int x, int y) { return (x & (kWindowCells - 1)) * kWindowCells + (y & (kWindowCells - 1)); }

    std::vector<ViewEntry>& list(int index) { return lists_[size_t(index)]; }
    const std::vector<ViewEntry>& list(int index) const { return lists_[size_t(index)]; }
    std::vector<ViewEntry>& at(int x, int y) { return list(index(x, y)); }
    const std::vector<ViewEntry>& at(int x, int y) const { return list(index(x, y)); }

    // Inserts after every entry whose key is less than or equal to e's.
    void insert(int index, const ViewEntry& e);
    // Unlinks the entry of obj of that kind (and band); false when absent.
    bool remove(int index, const world::CWorldObject* obj, EntryKind kind, uint8_t band = 0);

private:
    int cornerX_ = 0, cornerY_ = 0;
    std::array<std::vector<ViewEntry>, kCells> lists_;
};

}  // namespace ks::render
