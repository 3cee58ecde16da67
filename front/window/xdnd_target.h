// X11 only: the window takes drops itself, through a proxy window, so that it can tell the source whether it took the file.
#pragma once
#include <SDL.h>

namespace front {

// From now on XDND sources send their messages to a window of the window's own, on a
// connection of its own (named by the XdndProxy property), which answers them, so SDL
// never sees them. Elsewhere, and for a source that knows no proxy, SDL's drop events
// go on alone.
void TakeHostDrops(SDL_Window* window);

// Answers what the sources sent since the last call: a drop's file is handed to take,
// and the source told whether it was taken. Called at every turn.
void PumpHostDrops(bool (*take)(const char* path));

}  // namespace front
