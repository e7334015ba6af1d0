#pragma once
// Renders single records of an installation's data files into images.

#include <optional>
#include <string>

#include "data/anim.h"
#include "data/art.h"
#include "data/data_store.h"
#include "data/gump.h"
#include "data/hues.h"
#include "data/map.h"
#include "data/tile_data.h"
#include "png_io.h"

namespace ks::inspect {

// An installation opened for reading: the data store in direct mode, tile
// data and hues from the same directory.
class Installation {
public:
    // Messages the store reported while opening (files it could not map).
    bool open(const std::string& dir, std::vector<DataMessage>& messages);
    DataStore& store() { return store_; }
    const TileDataTables& tiles() const { return tiles_; }
    const HueTable& hues() const { return hues_; }

private:
    DataStore store_;
    TileDataTables tiles_;
    HueTable hues_;
};

// Each returns none when the record is absent or unusable. Hue numbers are
// those of the world: items, gumps and statics use entry h - 1, bodies entry h.
std::optional<Image> renderLand(Installation& inst, uint32_t graphic);
std::optional<Image> renderStatic(Installation& inst, uint32_t graphic, uint16_t hue = 0);
std::optional<Image> renderGump(Installation& inst, uint32_t gump, uint16_t hue = 0);
std::optional<Image> renderTexture(Installation& inst, uint32_t id);
std::optional<Image> renderAnimFrame(Installation& inst, uint32_t body, uint32_t action, uint32_t facing, int frame,
                                     uint16_t hue = 0);
// The 32 shades of hue h (entry h - 1), each a 8 x 16 swatch.
std::optional<Image> renderHue(Installation& inst, uint16_t hue);
// Cells (x, y) to (x + w, y + h) drawn in the world's projection: flat land
// art and the statics standing on it (at most 128 x 128 cells).
std::optional<Image> renderMapArea(Installation& inst, int x, int y, int w, int h);

}  // namespace ks::inspect
