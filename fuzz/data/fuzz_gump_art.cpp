// Gump records of any shape: the extra field (width and height) comes from the input too.
#include <cstdint>
#include <span>

#include "data/gump.h"
#include "fuzz_surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ks;
    fuzz::Placement at = fuzz::Placement::from(data, size);
    if (size < 2) return 0;
    // Sizes kept small enough that a run of inputs stays quick.
    int32_t extra = int32_t(data[0] % 160) << 16 | int32_t(data[1] % 120);
    std::span<const uint8_t> record(data + 2, size - 2);
    GumpImage g;
    if (!g.parse(record, extra)) return 0;
    fuzz::Canvas canvas;
    Surface s = canvas.surface();
    drawGump(s, PixelWriter{PixelOp::Copy, nullptr, true}, g, s.bounds(), at.x, at.y);
    drawGump(s, PixelWriter{PixelOp::TransparentBlend, nullptr, false}, g, at.clip, at.x, at.y);
    return 0;
}
