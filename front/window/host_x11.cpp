// X11 only: a destroyed window must end the run like a closed one, not through Xlib's exit(1).
#include "front/window/host_x11.h"

#ifdef TIVORA_WINDOW_X11
#include <SDL_syswm.h>
#endif

namespace front {

#ifdef TIVORA_WINDOW_X11

namespace {
Window watched = 0;
bool lost = false;
XErrorHandler previousHandler = nullptr;

// Errors that name the window, and every error once it is gone (its GL surface and input
// selections fail with it), only mark it lost; any other error goes where it went before.
int OnXError(Display* display, XErrorEvent* error) {
    if (watched != 0 && (lost || error->resourceid == watched)) {
        lost = true;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}
}  // namespace

void GuardHostWindow(SDL_Window* window) {
    watched = 0;
    lost = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched = info.info.x11.window;
    previousHandler = XSetErrorHandler(OnXError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool IsHostWindowDestroyed(const SDL_Event& e) {
    if (e.type != SDL_SYSWMEVENT || watched == 0 || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched) lost = true;
    return lost;
}

bool HostWindowLost() { return lost; }

#else

void GuardHostWindow(SDL_Window*) {}
bool IsHostWindowDestroyed(const SDL_Event&) { return false; }
bool HostWindowLost() { return false; }

#endif

}  // namespace front
