#pragma once
// How the main thread can wait for SDL's input together with a socket.

#include <SDL.h>

namespace plat::sdl {

// The descriptor the window's input arrives on, when the video driver has one
// we can wait on ourselves (X11); -1 otherwise.
int inputDescriptor(SDL_Window* window);

// True for the video drivers that deliver no input at all (offscreen, dummy):
// waiting on the socket alone misses nothing.
bool driverWithoutInput();

}  // namespace plat::sdl
