#pragma once
// The screen buffer as the client first shows it.

#include "data/gump.h"
#include "render/screen_buffer.h"

namespace ks {

// The gump drawn over the whole buffer at start-up.
constexpr uint32_t kStartupBackdropGump = 1415;

// Clears the buffer and draws the start-up backdrop over it; without that
// gump the buffer stays black.
void createScreenBuffer(ScreenBuffer& screen, const GumpReader& gumps, bool use565);

}  // namespace ks
