#pragma once
// The frame a present shows once the windows are composited over the whole
// screen, for golden frames of windows.

#include <cstdint>
#include <vector>

#include "render/screen_buffer.h"
#include "ui/gump_manager.h"

namespace ks::test {

inline std::vector<uint16_t> compositedFrame(ui::CGumpManager& gumps, ScreenBuffer& screen) {
    std::vector<uint16_t> frame;
    frame.reserve(size_t(ScreenBuffer::kWidth) * ScreenBuffer::kHeight);
    gumps.Composite(ui::kScreenRect, [&] {
        for (int y = 0; y < ScreenBuffer::kHeight; ++y)
            for (int x = 0; x < ScreenBuffer::kWidth; ++x) frame.push_back(screen.at(x, y));
    });
    return frame;
}

}  // namespace ks::test
