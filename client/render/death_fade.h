#pragma once
// The fade to black when the player dies: for 31 frames the world view's
// picture loses one step of every colour channel a frame instead of being
// drawn; "You are dead." appears half-way, and at the end the picture is
// drawn again and the death menu opens.

#include <cstdint>

#include "common/types.h"
#include "render/screen_buffer.h"

namespace ks::render {

// The pixel with every colour channel one step darker (0 stays 0), in 5-5-5
// or 5-6-5 (where green's lowest bit becomes 0).
Pixel fadePixel(Pixel p, bool use565);

class DeathFade {
public:
    // The counter value at which the text is shown, and the one that ends the fade.
    static constexpr int kTextFrame = 16;
    static constexpr int kEndFrame = 32;

    enum class Step { None, ShowText, End };

    void start() { counter_ = 1; }
    bool running() const { return counter_ != 0; }
    int counter() const { return counter_; }

    // One frame of the fade over the whole buffer; what the frame asks of
    // the caller. Does nothing while no fade runs.
    Step frame(ScreenBuffer& screen, bool use565);

private:
    int counter_ = 0;
};

}  // namespace ks::render
