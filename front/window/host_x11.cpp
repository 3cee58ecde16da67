// X11 only: a destroyed window ends the run like a closed one; the connection to wait on; what the server offers.
#include "front/window/host_x11.h"

#ifdef TIVORA_WINDOW_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <initializer_list>
#endif

namespace front {

#ifdef TIVORA_WINDOW_X11

namespace {
Window watched = 0;
Display* connection = nullptr;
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
    connection = nullptr;
    lost = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched = info.info.x11.window;
    connection = info.info.x11.display;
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

int HostEventFd() { return connection ? ConnectionNumber(connection) : -1; }

namespace {
Display* DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}
}  // namespace

bool HostHasGpu(SDL_Window* window) {
    Display* display = DisplayOf(window);
    if (!display) return true;
    // Without direct rendering (a virtual or remote X server) OpenGL runs on the processor.
    int opcode, event, error;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
    return false;
}

bool HostHasWindowManager(SDL_Window* window) {
    Display* display = DisplayOf(window);
    if (!display) return true;
    // A window manager that follows the desktop conventions names its own window on the root.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == Success &&
                 count == 1;
    if (data) XFree(data);
    return found;
}

#else

void GuardHostWindow(SDL_Window*) {}
bool IsHostWindowDestroyed(const SDL_Event&) { return false; }
bool HostWindowLost() { return false; }
int HostEventFd() { return -1; }
bool HostHasGpu(SDL_Window*) { return true; }
bool HostHasWindowManager(SDL_Window*) { return true; }

#endif

}  // namespace front
