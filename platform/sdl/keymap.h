#pragma once
// SDL key events to the client's virtual-key codes and PC keyboard scan codes.

#include <SDL.h>

namespace plat::sdl {

// Virtual-key code of a key, or 0 when the client has no use for it.
int virtualKey(SDL_Keycode sym, SDL_Scancode scan);
// The PC keyboard (set 1) scan code of a key, 0 when unknown.
int pcScanCode(SDL_Scancode scan);

}  // namespace plat::sdl
