/*
 * Copies the 768 palette bytes only after both the read and the length check pass, so a failure
 * leaves the palette untouched.
 */
#include "render/palette.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"

namespace ks {

bool loadPalette(const std::string& path, PaletteData& palette) {
    std::vector<uint8_t> bytes;
    if (plat::readFileStart(path, kPaletteBytes, bytes) != plat::ReadFileStatus::Ok) return false;
    if (bytes.size() < kPaletteBytes) return false;
    std::copy_n(bytes.begin(), kPaletteBytes, palette.rgb.begin());
    return true;
}

}  // namespace ks
