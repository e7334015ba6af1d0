// Kept apart from the backend: the X11 headers define macros (None, Status)
// that clash with ordinary names.

#include "input_wait.h"

#include <SDL_syswm.h>

#include <cstring>

namespace plat::sdl {

int inputDescriptor(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

bool driverWithoutInput() {
    const char* name = SDL_GetCurrentVideoDriver();
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

}  // namespace plat::sdl
