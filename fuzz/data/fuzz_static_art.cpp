// Static art records through every decoder: plain, clipped, mirrored, spans, shadow, picking.
#include <cstdint>
#include <span>

#include "data/art.h"
#include "fuzz_surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ks;
    // The first four bytes become the offset and clip and are removed from the record.
    fuzz::Placement at = fuzz::Placement::from(data, size);
    std::span<const uint8_t> record(data, size);
    fuzz::Canvas canvas;
    Surface s = canvas.surface();
    std::array<uint16_t, 32> hue{};
    // The size's low bit sets the writer's last flag, so runs test both settings.
    PixelWriter w{PixelOp::TransparentPartialHueBlend, hue.data(), (size & 1) != 0};
    Pixel land[44 * 44];
    // Every input is also decoded and drawn as a land tile, even if it fails to parse as static
    // art.
    decodeLand(record, land);
    drawLandRecord(s, w, record, at.clip, at.x, at.y);
    StaticArt art;
    if (!art.parse(record)) return 0;
    drawRuns(s, w, art, at.x, at.y);
    drawRunsClipped(s, w, art, at.clip, at.x, at.y);
    drawRunsMirrored(s, w, art, at.x, at.y);
    drawRunsMirroredClipped(s, w, art, at.clip, at.x, at.y);
    drawShadow(s, art, at.clip, at.x, at.y);
    drawShadowMirrored(s, art, at.clip, at.x, at.y);
    // Every one of the 20 rows has a span starting left of the canvas and one ending past its
    // 96-pixel width, so span clipping is cut on both sides.
    std::vector<std::vector<Span>> rows(20, std::vector<Span>{{-5, 10}, {20, 200}});
    drawRunsInSpans(s, w, art, RowSpans{at.y, rows}, at.x, at.y);
    drawRunsInSpansMirrored(s, w, art, RowSpans{at.y, rows}, at.x, at.y);
    // The points run from (0, -1) to (4, 3), so one lies above the image.
    for (int y = -1; y < 4; ++y) art.pixelAt(y + 1, y);
    return 0;
}
