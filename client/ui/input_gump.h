#pragma once
// CInputGump: the speech input line at the bottom of the screen. It is one
// frame holding the rendered text, as wide and high as the text (at least 2 by
// 1 pixels), its bottom on the screen's bottom edge. With the frame counter on
// it shows the frames per second before the text.

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/gump.h"

namespace ks::ui {

class CInputGump final : public CGump {
public:
    CInputGump();

    // Renders the line: the text in font and hue (hue 0 draws the font's own
    // colours). With the frame counter on the shown text is "%3d fps %s"
    // with 1000 / the milliseconds since the previous rendering (0 when none
    // passed).
    void setText(std::string_view text, Hue hue, uint16_t font);
    // Renders the same text again (the frame counter moves on).
    void refresh() { setText(text_, hue_, font_); }
    void setFrameCounter(bool on) { frameCounter_ = on; }
    bool frameCounter() const { return frameCounter_; }

    // What the last rendering showed.
    const std::string& shown() const { return shown_; }
    const std::string& text() const { return text_; }
    Hue hue() const { return hue_; }

    bool IsInputLine() const override { return true; }
    bool ClosesOnEscape() const override { return false; }

private:
    std::string text_;
    std::string shown_;
    Hue hue_ = 0;
    uint16_t font_ = 0;
    bool frameCounter_ = false;
    bool rendered_ = false;
    uint32_t lastRender_ = 0;
};

}  // namespace ks::ui
