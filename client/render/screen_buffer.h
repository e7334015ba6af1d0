#pragma once
// The 640 x 480 frame every drawing routine writes into. It is ring-addressed:
// screen pixel i lives at buffer pixel (i + start) mod 307200, so scrolling the
// view moves the start instead of the pixels.

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace ks {

class ScreenBuffer {
public:
    static constexpr int kWidth = plat::kClientWidth;
    static constexpr int kHeight = plat::kClientHeight;
    static constexpr uint32_t kPixels = plat::kScreenPixels;

    ScreenBuffer() : pixels_(kPixels, 0) {}

    uint16_t* data() { return pixels_.data(); }
    const uint16_t* data() const { return pixels_.data(); }
    uint32_t start() const { return start_; }
    void setStart(uint32_t s) { start_ = s % kPixels; }

    uint16_t& at(int x, int y) { return pixels_[(static_cast<uint32_t>(y * kWidth + x) + start_) % kPixels]; }
    void fill(uint16_t colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

private:
    std::vector<uint16_t> pixels_;
    uint32_t start_ = 0;
};

}  // namespace ks
