#pragma once
// Gump art drawn in files of their own, by the windows they belong to. Each
// adds its pictures through `add`; the first picture added for a number is
// the one kept, so these are added before the general placeholders.

#include <functional>
#include <string>

#include "worldbuilder/draw.h"
#include "worldbuilder/gump_pictures.h"

namespace ks::wb {

using GumpAdder = std::function<void(int id, const Image& img)>;

// The message windows and pickers: message backgrounds and buttons, the
// progress window, the prompt bar, the amount window, the question menu's
// bar, the OK gem and the sign board.
void addMessageArt(CGumpPainter& painter, const GumpAdder& add);

// The container windows (every gump of the container table and the
// minimised backpack) and the paperdoll's backgrounds, guide seal and buttons.
bool addContainerArt(const GumpAdder& add, std::string& error);
// The macro editor: disabled and focused field bars, greyed modifier boxes
// and the delete button.
void addMacroArt(const GumpAdder& add);

// The weather's snow flakes (6000 to 6002).
void addWeatherArt(const GumpAdder& add);

// The gump art number of the sign board the local server sends.
constexpr int kSignBoardArt = 2085;

}  // namespace ks::wb
