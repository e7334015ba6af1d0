/*
 * Renders the speech line into a single bitmap sized to its measured text and kept on the screen's
 * bottom edge, putting a frames-per-second figure in front when the counter is on.
 */
#include "ui/input_gump.h"

#include <algorithm>
#include <cstdio>

#include "ui/font_set.h"
#include "ui/gump_manager.h"

namespace ks::ui {

CInputGump::CInputGump() : CGump(0, kScreenHeight, 1, 2, 1) { name = "input gump"; }

void CInputGump::setText(std::string_view text, Hue hue, uint16_t font) {
    text_ = std::string(clampText(text));
    hue_ = hue, font_ = font;
    // Without a manager the time is 0 and no fonts are used, so the frame is blank and at least 2
    // by 1 pixels.
    const UiServices* s = manager() ? &manager()->services() : nullptr;
    uint32_t now = s ? s->now() : 0;
    shown_ = text_;
    if (frameCounter_) {
        // 25 ms since the last rendering shows " 40 fps "; the first rendering or 0 ms shows 0.
        uint32_t since = rendered_ ? now - lastRender_ : 0;
        int fps = since ? int(1000 / since) : 0;
        char counter[32];
        std::snprintf(counter, sizeof counter, "%3d fps ", fps);
        shown_ = std::string(counter) + text_;
    }
    rendered_ = true;
    lastRender_ = now;

    CFontSet* fonts = s ? s->fonts : nullptr;
    TextExtent e = fonts ? fonts->measure(font, shown_) : TextExtent{};
    width = alternateWidth = std::max(e.width, 2);
    height = alternateHeight = std::max(e.height, 1);
    // y follows the measured height so the line's bottom stays on the screen's bottom.
    y = kScreenHeight - height;
    frames.assign(1, GumpBitmap(width, height));
    if (fonts && fonts->hasFont(font)) fonts->drawLine(0, e.baseline, font, hue, shown_, frames[0].surface());
    invalidate();
}

}  // namespace ks::ui
