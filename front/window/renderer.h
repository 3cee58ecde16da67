// How the window draws: into its own surface on the processor where there is no GPU, else with SDL's accelerated renderer.
#pragma once
#include <SDL.h>

#include <string>

namespace front {

// Set to any value, TIVORA_VERBOSE makes the window say on standard error how it draws and why.
constexpr const char* kVerboseVariable = "TIVORA_VERBOSE";

// Where OpenGL would run on the processor (no direct rendering, as under Xvfb or VNC) the
// window draws into its own surface (paint_surface.h): it starts faster, takes a fraction
// of the memory and sends the display only what changed. SDL_RENDER_DRIVER, when set, is
// the user's own choice of a renderer and wins.
bool PrefersSurface(SDL_Window* window);
// Says how the window draws, when TIVORA_VERBOSE asks.
void SayHowItDraws(const char* how, const char* reason);

// Makes the window's renderer: the accelerated one on a GPU, SDL's software one where
// there is none (the window's surface could not be drawn into), or SDL_RENDER_DRIVER's.
// Null on failure, with the message.
SDL_Renderer* MakeRenderer(SDL_Window* window, std::string& error);

}  // namespace front
