// Drawing with one of SDL's renderers (on a GPU, or as SDL_RENDER_DRIVER asks): the screen as a texture in the window's format.
#pragma once
#include <SDL.h>

#include <string>

#include "front/window/picture.h"

namespace front {

// Makes the renderer (renderer.h) and its textures; false with the message on failure.
bool OpenRendererPainter(SDL_Window* window, std::string& error);
void CloseRendererPainter();
void RendererOutputSize(int& width, int& height);
// Uploads the changed rectangle of the screen (everything for a whole frame, as after the
// renderer lost its textures) and draws the whole output.
void PresentWithRenderer(const Frame& frame);

}  // namespace front
