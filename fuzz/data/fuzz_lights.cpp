// Light index and image files of any bytes: the first two bytes say how many
// of the rest are the index; every image kept must lie wholly in the data.
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/lights.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t indexBytes = std::min<size_t>(size_t(data[0]) << 8 | data[1], size - 2);
    std::span<const uint8_t> index(data + 2, indexBytes), images(data + 2 + indexBytes, size - 2 - indexBytes);
    ks::LightImages lights;
    lights.parse(index, images);
    unsigned sum = 0;
    for (int i = 0; i <= ks::kLightImageCount; ++i) {
        ks::LightImage im = lights.image(i);
        if (im.empty()) continue;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x) sum += uint8_t(im.at(x, y));
    }
    volatile unsigned keep = sum;  // every pixel is read (the sanitizers check the reads)
    (void)keep;
    return 0;
}
