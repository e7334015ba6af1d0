#pragma once
// Drawing shared by the message windows and pickers: pixels in the display's
// format, filled rectangles, clipped wrapped text and hued item pictures.

#include <string>
#include <string_view>

#include "data/art.h"
#include "data/pixel_ops.h"
#include "ui/gump.h"
#include "ui/ui_services.h"

namespace ks::windows {

// A 5-5-5 colour as the display stores it.
Pixel displayPixel(Pixel rgb555, bool use565);
// The dark fill behind swatches and item strips (red, green and blue 8 of 255).
constexpr Pixel kDarkFill = (1 << 10) | (1 << 5) | 1;

// Fills r (right and bottom exclusive) of the bitmap, clipped to it.
void fillRect(ui::GumpBitmap& b, const ClipRect& r, Pixel displayColour);
// Word-wrapped text with its top-left at the clip's top-left, drawn only
// inside the clip (right and bottom exclusive).
void wrappedText(const ui::UiServices& s, ui::GumpBitmap& b, int font, Hue hue, std::string_view text,
                 int wrapWidth, const ClipRect& clip);
// The first max characters of a text, and only up to a zero.
std::string cutText(std::string_view text, size_t max);

// The static art of an item graphic, or of graphic 0 when it has none; false
// when neither exists.
bool itemPictureSize(const ui::UiServices& s, Graphic graphic, Size& out);
// Draws that picture at (x, y) through the hue shades (null: unhued), clipped.
void drawItemPicture(const ui::UiServices& s, ui::GumpBitmap& b, Graphic graphic, HueShades hue, int x, int y,
                     const ClipRect& clip);

}  // namespace ks::windows
