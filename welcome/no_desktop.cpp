// Builds without GTK have only the scripted front end.
#include "front_ends.h"

namespace ks::welcome {

std::unique_ptr<WelcomeUi> makeDesktopUi(int&, char**&) { return nullptr; }

}  // namespace ks::welcome
