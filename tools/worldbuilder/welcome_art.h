#pragma once
// The installer's pictures: painters of the backdrop and the step icons.

#include <string>

#include "core/art_files.h"
#include "worldbuilder/paint.h"

namespace ks::wb {

// Dusk over the lake of Brightwater with the castle on its hill and the
// game's name; error is set when the title's font cannot be opened.
paint::Canvas paintBackdrop(welcome::BackdropSize size, std::string& error);
// The icon of step 0..5, plain or (current) highlighted.
paint::Canvas paintStepIcon(int step, bool current);

}  // namespace ks::wb
