// Which of SDL's renderers draws the window: the accelerated one on a GPU, else the software one.
#pragma once
#include <SDL.h>

#include <string>

namespace front {

// Set to any value, TIVORA_VERBOSE makes the window say on standard error which renderer
// it chose and why.
constexpr const char* kVerboseVariable = "TIVORA_VERBOSE";

// Makes the window's renderer. Where OpenGL would run on the processor (no direct
// rendering, as under Xvfb) SDL's software renderer starts faster and takes a fraction of
// the memory; SDL_RENDER_DRIVER, when set, is the user's own choice and wins. Null on
// failure, with the message.
SDL_Renderer* MakeRenderer(SDL_Window* window, std::string& error);

}  // namespace front
