#pragma once
// The front end for people: GTK 3 dialogs when the build has GTK.

#include <memory>

#include "core/ui.h"

namespace ks::welcome {

// Nothing when no display can be opened (or the build has no GTK).
std::unique_ptr<WelcomeUi> makeDesktopUi(int& argc, char**& argv);

}  // namespace ks::welcome
