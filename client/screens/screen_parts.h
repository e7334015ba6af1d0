#pragma once
// Pieces the login screens are built from: buttons of three arts and lines of
// text rendered once into a picture.

#include <initializer_list>
#include <string_view>

#include "ui/controls/button_gump.h"
#include "ui/gump_manager.h"

namespace ks::screens {

inline constexpr int kScreenFont = 2;
inline constexpr Hue kScreenHue = 902;

// Draws these gump arts, one over the other, into the window's frame once:
// a full-screen picture is then copied each frame instead of decoded.
void renderPicture(const ui::UiServices& services, ui::CGump& window, std::initializer_list<int> arts);

// A push button at (x, y) of parent with its normal, pressed and (when not 0) hover art.
ui::CButtonGump* addButton(ui::CGumpManager& gumps, ui::CGump* parent, int x, int y, int normal, int pressed,
                           int hover, ui::ButtonCallback action);
// A line of text whose bottom lies at row `bottom` of parent, from x on.
void addLabel(ui::CGumpManager& gumps, ui::CGump* parent, int x, int bottom, std::string_view text,
              int font = kScreenFont, Hue hue = kScreenHue);
// Word-wrapped text with its top at (x, y), at most width pixels wide.
void addWrappedLabel(ui::CGumpManager& gumps, ui::CGump* parent, int x, int y, int width, std::string_view text,
                     int font = kScreenFont, Hue hue = kScreenHue);

}  // namespace ks::screens
