#pragma once
// "lightidx.kdt" and "light.kdt": the pools of light drawn around light
// sources. Each index record gives the image's offset and length in the data
// file and its width (low 16 bits of the extra field) and height (high 16
// bits); an image is width x height signed light amounts, row by row.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/mapped_file.h"

namespace ks {

// Light indices 0 to 99 name images; 100 and above cast no light.
constexpr int kLightImageCount = 100;

struct LightImage {
    int width = 0, height = 0;
    const int8_t* amounts = nullptr;  // width * height, row by row; null when there is no image
    bool empty() const { return amounts == nullptr; }
    int8_t at(int x, int y) const { return amounts[size_t(y) * size_t(width) + size_t(x)]; }
};

class LightImages {
public:
    // Maps both files; false when either cannot be mapped (then no image is
    // known). The files stay mapped while this object lives.
    bool load(const std::string& indexPath, const std::string& dataPath);
    // Reads the records from file images that the caller keeps alive. A
    // record that is absent, empty, shorter than width x height or reaching
    // past the data is skipped.
    void parse(std::span<const uint8_t> index, std::span<const uint8_t> data);

    // The image of a light index; empty for an index of 100 or more or a
    // skipped record.
    LightImage image(int index) const;
    int count() const;  // how many images are usable

private:
    plat::MappedFile indexFile_, dataFile_;
    std::array<LightImage, kLightImageCount> images_{};
};

}  // namespace ks
