// Survives the host window being destroyed under the program (X11), as when a tool kills it.
#pragma once
#include <SDL.h>

namespace front {

// Watches the window: from now on the X server's errors about it do not end the process.
void GuardHostWindow(SDL_Window* window);
// True for the host's notice that the window was destroyed.
bool IsHostWindowDestroyed(const SDL_Event& e);
// True once the window is gone: nothing may be drawn into it any more.
bool HostWindowLost();
// False only where the display is known to draw OpenGL on the processor (an X server
// without direct rendering, as Xvfb or a VNC server).
bool HostHasGpu(SDL_Window* window);
// False only on an X display that no window manager runs on.
bool HostHasWindowManager(SDL_Window* window);

}  // namespace front
