// The desktop's shared scalar state: each field is written only by the folder named beside it.
#pragma once

// The taskbar's button count, here because it sizes the state's table of buttons.
constexpr int kTaskbarButtons = 10;

// The state lies below every subsystem so that all of them, and the services, can read
// it; each field is written by its owner's procedures only. shell/ (Main) also sets the
// start-up values of the screen size, the taskbar state and the seconds counter, and
// ResetShell puts the whole state back to these zeros.
struct DesktopState {
    double maxX = 0, maxY = 0;                       // shell/: the screen size, at start-up
    double mouseX = 0, mouseY = 0, mouseButtons = 0; // screen/: MouseCall's readings
    float activeWindow = 0;                          // windows/: ActivateWindow
    float taskbarState = 0;                          // taskbar/: a TaskbarState (taskbar_layout.h)
    float taskbarSlots[kTaskbarButtons + 1] = {};    // taskbar/: button map, positions 1 to 10; [0] unused
    float secondsCounter = 0;                        // commands/: TickSeconds
    float lastTick = 0;                              // commands/: TickSeconds
    float menuOpen = 0, menuX = 0, menuY = 0;        // desktop/: the context menu
    float fileErrorFlag = 0;                         // commands/: FlagFailure and the script reader
    float errorCount = 0;                            // shell/: the error trap
    float queueCount = 0;                            // commands/: the queue
};

extern DesktopState desk;
