/*
 * Darkens the whole screen buffer by one channel step per frame and counts the frames, telling the
 * caller when to show the text and when the fade has ended.
 */
#include "render/death_fade.h"

namespace ks::render {

namespace {
// Clamps at 0, so a channel that is already black stays black instead of wrapping round.
int down(int v) { return v > 0 ? v - 1 : 0; }
}  // namespace

Pixel fadePixel(Pixel p, bool use565) {
    // Green is taken by its top five bits, so 0xFFFF becomes red 30, green 60 and blue 30.
    if (use565) return Pixel(down(p >> 11) << 11 | down((p >> 6) & 31) << 6 | down(p & 31));
    return Pixel(down((p >> 10) & 31) << 10 | down((p >> 5) & 31) << 5 | down(p & 31));
}

DeathFade::Step DeathFade::frame(ScreenBuffer& screen, bool use565) {
    if (!running()) return Step::None;
    // The ring's order does not matter: every pixel changes alike.
    uint16_t* px = screen.data();
    if (use565)
        for (uint32_t i = 0; i < ScreenBuffer::kPixels; ++i) px[i] = fadePixel(px[i], true);
    else
        for (uint32_t i = 0; i < ScreenBuffer::kPixels; ++i) px[i] = fadePixel(px[i], false);
    // start() sets 1, so the 15th frame reaches 16 and the 31st reaches 32, which resets the
    // counter to 0 and stops running().
    ++counter_;
    if (counter_ == kTextFrame) return Step::ShowText;
    if (counter_ == kEndFrame) {
        counter_ = 0;
        return Step::End;
    }
    return Step::None;
}

}  // namespace ks::render
