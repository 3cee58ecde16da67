/* Preloaded into the window under test: writes the first frame it presents to $TIVORA_FIRST_FRAME as a PPM. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

static int taken = 0;

static void Keep(SDL_Surface* s) {
    const char* path = getenv("TIVORA_FIRST_FRAME");
    FILE* out = path && s ? fopen(path, "wb") : NULL;
    if (!out) return;
    fprintf(out, "P6\n%d %d\n255\n", s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++) {
            const Uint8* p = (const Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
            Uint32 v = 0;
            SDL_memcpy(&v, p, s->format->BytesPerPixel);
            Uint8 rgb[3];
            SDL_GetRGB(v, s->format, &rgb[0], &rgb[1], &rgb[2]);
            fwrite(rgb, 1, 3, out);
        }
    SDL_UnlockSurface(s);
    fclose(out);
}

/* The two ways the window presents: into its surface, or through a renderer. */
int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static int (*real)(SDL_Window*, const SDL_Rect*, int);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    if (!taken++) Keep(SDL_GetWindowSurface(window));
    return real(window, rects, count);
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static int (*real)(SDL_Window*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    if (!taken++) Keep(SDL_GetWindowSurface(window));
    return real(window);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (!taken++) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        if (s && SDL_RenderReadPixels(renderer, NULL, s->format->format, s->pixels, s->pitch) == 0) Keep(s);
        SDL_FreeSurface(s);
    }
    real(renderer);
}
