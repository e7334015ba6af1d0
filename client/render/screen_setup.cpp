/*
 * Resetting the ring start before filling lets the backdrop be drawn through plain row-major
 * addressing of the whole buffer from pixel zero.
 */
#include "render/screen_setup.h"

namespace ks {

void createScreenBuffer(ScreenBuffer& screen, const GumpReader& gumps, bool use565) {
    screen.setStart(0);
    screen.fill(0);
    Surface whole = Surface::of(screen.data(), ScreenBuffer::kWidth, ScreenBuffer::kHeight);
    gumps.CopyGumpToBuf(PixelWriter{PixelOp::TransparentCopy, nullptr, use565}, kStartupBackdropGump, 0, 0, whole);
}

}  // namespace ks
