// Start-up, the endless polling main loop, its passes, and the reset.
#include "shell/shell.h"

#include <string>

#include "base/state.h"
#include "commands/commands.h"
#include "desktop/desktop.h"
#include "screen/screen.h"
#include "shell/trap.h"
#include "taskbar/taskbar.h"
#include "taskbar/taskbar_layout.h"
#include "windows/windows.h"

namespace {
const char* const kInformationLines[] = {
    "This is TIVORa III",
    "====================",
    " - Lightning fast text display",
    " - 3d look and feel",
    " - Fast and reliable",
};
}  // namespace

void PollMouse() {
    MouseCall(3);
    HandleClick();
    UpdateTaskbarVisibility();
}

void ServiceQueue() {
    RunDueCommands();
    TickSeconds();
}

void RunOnePass() {
    PollMouse();
    ServiceQueue();
}

void Main() {
    InstallTrap();
    SetGraphicsScreen();
    // The error trap is armed from here on: every failure goes to RaiseError.
    desk.maxX = 640;
    desk.maxY = 480;
    desk.taskbarState = StateNumber(TaskbarState::Hidden);
    desk.secondsCounter = 0;
    RedrawDesktop();
    CreateWindow(1, 1, 320, 150, 1, "Information");
    for (const char* line : kInformationLines) AddTextLine(6, line, 1);
    EnqueueCommand("NOW", std::string("READ ") + kStartScript);
    RedrawDesktop();
    MouseCall(1);
    for (;;) RunMainLoopPass();
}

void RunMainLoopPass() {
    PollMouse();
    ServiceQueue();
    // Only a lower-case "b" does anything; any other key is simply used up.
    if (PollKey() == "b") PinTaskbar();
}

void ResetShell() {
    desk = DesktopState{};
    ResetWindowTables();
    ResetCommandQueue();
    ResetTrap();
}
