/* Preloaded into the window front end: appends the monotonic time of every presented frame to a log. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static int logFd = -2;

/* One line per frame, nanoseconds of CLOCK_MONOTONIC, the clock the bench started the process by. */
static void NoteFrame(void) {
    if (logFd == -2) {
        const char* path = getenv("TIVORA_PRESENT_LOG");
        logFd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (logFd < 0) return;
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    char line[32];
    int n = snprintf(line, sizeof line, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    if (write(logFd, line, (size_t)n) != n) logFd = -1;
}

static void* Next(const char* name) { return dlsym(RTLD_NEXT, name); }

/* The four ways an SDL2 program can put a frame on the screen. */
void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) *(void**)&real = Next("SDL_RenderPresent");
    real(renderer);
    NoteFrame();
}

int SDL_UpdateWindowSurface(void* window) {
    static int (*real)(void*);
    if (!real) *(void**)&real = Next("SDL_UpdateWindowSurface");
    int result = real(window);
    NoteFrame();
    return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static int (*real)(void*, const void*, int);
    if (!real) *(void**)&real = Next("SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, count);
    NoteFrame();
    return result;
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) *(void**)&real = Next("SDL_GL_SwapWindow");
    real(window);
    NoteFrame();
}
