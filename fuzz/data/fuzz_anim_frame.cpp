// Animation records: palette, frame table, every frame drawn plain, mirrored and as a shadow.
#include <cstdint>
#include <span>

#include "data/anim.h"
#include "fuzz_surface.h"

// Each frame is drawn plain and mirrored into a 96-by-64 canvas at an offset and clip taken from
// the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ks;
    fuzz::Placement at = fuzz::Placement::from(data, size);
    AnimRecord rec;
    if (!rec.parse(std::span<const uint8_t>(data, size))) return 0;
    fuzz::Canvas canvas;
    Surface s = canvas.surface();
    std::array<uint16_t, 32> hue{};
    // At most 64 frames are drawn, so one input cannot make a run slow.
    int frames = rec.frameCount() < 64 ? rec.frameCount() : 64;
    // Starting at -1 and ending at frames also asks for an index below the table and one past the
    // last drawn, testing frame()'s range check.
    for (int i = -1; i <= frames; ++i) {
        auto f = rec.frame(i);
        if (!f) continue;
        for (bool mirrored : {false, true}) {
            // Adding 40 and 30 to the signed input offset keeps the anchor near the canvas middle.
            drawAnimFrame(s, PixelWriter{PixelOp::TransparentHue, hue.data(), false}, rec, *f, at.clip, at.x + 40,
                          at.y + 30, mirrored);
            drawAnimShadow(s, *f, at.clip, at.x + 40, at.y + 30, mirrored, mirrored);
            f->coversPoint(40, 30, mirrored, 41, 29);
        }
    }
    return 0;
}
