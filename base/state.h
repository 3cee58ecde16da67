// The shell's whole state as one value: the desktop's scalars, the window and line tables, the queue.
#pragma once
#include <type_traits>

#include "base/records.h"

// The taskbar's button count, here because it sizes the state's table of buttons.
constexpr int kTaskbarButtons = 10;

// The state lies below every subsystem so that all of them, and the services, can read
// it; each field is written by its owner's procedures only. shell/ (Main) also sets the
// start-up values of the screen size, the taskbar state and the seconds counter.
struct DesktopState {
    double maxX = 0, maxY = 0;                       // shell/: the screen size, at start-up
    double mouseX = 0, mouseY = 0, mouseButtons = 0; // screen/: MouseCall's readings
    float activeWindow = 0;                          // windows/: ActivateWindow
    float taskbarState = 0;                          // taskbar/: a TaskbarState (taskbar_layout.h)
    float taskbarSlots[kTaskbarButtons + 1] = {};    // taskbar/: button map, positions 1 to 10; [0] unused
    float secondsCounter = 0;                        // commands/: TickSeconds
    float lastTick = 0;                              // commands/: TickSeconds
    float menuOpen = 0, menuX = 0, menuY = 0;        // desktop/: the context menu
    float fileErrorFlag = 0;                         // commands/: 1 after any trapped failure, not only a file's
                                                     // (FlagFailure); the script reader clears and reads it
    float errorCount = 0;                            // shell/: the error trap
    float queueCount = 0;                            // commands/: the queue
};

// Everything the shell keeps between two passes of its main loop, and nothing else: a
// value made by Shell{} is the shell as loaded, ResetShell copies that value over it
// whole, the state dump walks its parts (base/state_fields.h), and a save state copies
// its bytes (base/state_image.h). So a field added here, in a part or a record, is
// reset, saved and (once state_fields.h names it, which the build insists on) dumped.
// The machine's own state (pc::Machine) is a value of its own beside it.
struct Shell {
    DesktopState desk;
    WindowRecord windowTable[kWindowSlots];   // windows/
    TextLineRecord lineTable[kLineSlots];     // windows/
    CommandQueue commandQueue;                // commands/
    // shell/: how many of the trap's and the minimise's nested passes are running. It
    // mirrors the call stack, so restoring a save state keeps its live value (state_image.h).
    int nestedPasses = 0;
};
static_assert(std::is_trivially_copyable_v<Shell>, "reset and save states copy the shell's bytes");

// The one instance; each part is reached by its own name, which is the same storage.
extern Shell shell;
inline DesktopState& desk = shell.desk;

// Puts every byte of the state back to the state as loaded (ResetShell also installs
// the trap again).
void ResetShellState();
