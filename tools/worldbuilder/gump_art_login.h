#pragma once
// Gump art of the login screens: the main menu over the title picture, the
// account screen and the character selection screen with their buttons,
// fields and rows.

#include <functional>

#include "worldbuilder/draw.h"
#include "worldbuilder/gump_pictures.h"

namespace ks::wb {

// Calls add(id, picture) for every picture of the login screens; false (with
// error set) when a font cannot be opened.
bool addLoginArt(CGumpPainter& painter, const std::function<void(int id, const Image& picture)>& add,
                 std::string& error);

}  // namespace ks::wb
