// Drawing on the processor straight into the window's own surface, in the display's pixel format, sending only what changed.
#pragma once
#include <SDL.h>

#include "front/window/picture.h"

namespace front {

// Takes the window's surface to draw into; false when it has none in a 32-bit format, and
// the window then draws with a renderer instead.
bool OpenSurfacePainter(SDL_Window* window);
void CloseSurfacePainter();
// The size of the output in pixels: the surface's, made afresh when the window has changed size.
void SurfaceOutputSize(int& width, int& height);
// Draws what changed since the last present (everything for a whole frame) and hands the
// display only those rectangles: the changed part of the screen and the pointer's old and
// new places, enlarged; the whole picture, smoothed, under the sharp fit.
void PresentOnSurface(const Frame& frame);

}  // namespace front
