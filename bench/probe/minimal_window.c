/* The window's peer: the least an SDL2 program does to show a window of the same size, one frame, then wait. */
#include <SDL.h>
#include <stdlib.h>

/* Opens a window of 640 x 480 times the scale given (default 2) at the display's centre,
   fills it with the desktop's blue through SDL's quickest way to the screen (the window's
   own surface, never OpenGL), presents that one frame and then only waits for events,
   taking each, until it is closed or killed. It is the floor of the window's start, and,
   left alone or under the same moves of the pointer, of its idle and dragging load. */
int main(int argc, char** argv) {
    int scale = argc > 1 ? atoi(argv[1]) : 2;
    if (scale < 1) scale = 1;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");   /* a real display or none, never one in memory */
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                                          480 * scale, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : NULL;
    if (!surface) return 2;
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 170));
    SDL_UpdateWindowSurface(window);
    SDL_Event e;
    while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
