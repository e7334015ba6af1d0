// "worldmap.rle" images.
#include <cstdint>
#include <span>

#include "data/worldmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ks::WorldMapImage img;
    // Keep pictures small so a run stays quick: the header's size is capped
    // by the decoder, but 64M pixels per input would be slow.
    if (size >= 8 && (data[2] | data[3] | data[6] | data[7])) return 0;
    if (!img.decode(std::span<const uint8_t>(data, size))) return 0;
    for (int y = -1; y <= img.height(); y += 7)
        for (int x = -1; x <= img.width(); x += 5) img.marked(x, y);
    img.markedCell(5119, 4095);
    return 0;
}
