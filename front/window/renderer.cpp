// Chooses between the window's surface and SDL's renderers, makes the renderer, and says which on request.
#include "front/window/renderer.h"

#include <cstdio>
#include <cstdlib>

#include "front/window/host_x11.h"

namespace front {

bool PrefersSurface(SDL_Window* window) { return !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && !HostHasGpu(window); }

void SayHowItDraws(const char* how, const char* reason) {
    if (std::getenv(kVerboseVariable)) std::fprintf(stderr, "tivora: %s (%s)\n", how, reason);
}

SDL_Renderer* MakeRenderer(SDL_Window* window, std::string& error) {
    const char* reason;
    SDL_Renderer* renderer = nullptr;
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        reason = "SDL_RENDER_DRIVER";
        renderer = SDL_CreateRenderer(window, -1, 0);
    } else if (!HostHasGpu(window)) {
        reason = "the display has no direct rendering, nor a window surface of 32-bit pixels";
        // Else SDL would put the software renderer's window surface in an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else {
        reason = "the display has direct rendering";
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    }
    if (!renderer) {
        reason = "the first choice failed";
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) SayHowItDraws((std::string("renderer ") + info.name).c_str(), reason);
    return renderer;
}

}  // namespace front
