#pragma once
// "palette.kdt": the 256 colours for an 8-bit desktop. Such desktops are
// refused at start, so the palette is read but never realised.

#include <array>
#include <cstdint>
#include <string>

namespace ks {

constexpr size_t kPaletteBytes = 768;

struct PaletteData {
    std::array<uint8_t, kPaletteBytes> rgb{};  // red, green, blue for each of 256 entries
};

// Reads the first 768 bytes of the file; false, and the palette left as it
// was, when the file is missing or shorter.
bool loadPalette(const std::string& path, PaletteData& palette);

}  // namespace ks
