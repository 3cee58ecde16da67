// Start-up, the endless polling main loop, its passes, and the reset.
#include "shell/shell.h"

#include <string>

#include "base/state.h"
#include "commands/commands.h"
#include "desktop/desktop.h"
#include "pc/machine.h"
#include "screen/screen.h"
#include "shell/trap.h"
#include "taskbar/taskbar.h"
#include "taskbar/taskbar_layout.h"
#include "windows/windows.h"

namespace {
// The window that introduces the shell, created straight on the top layer.
constexpr double kInformationLeft = 1, kInformationTop = 1;
constexpr double kInformationWidth = 320, kInformationHeight = 150;
constexpr double kInformationSlot = 1;   // the first window of a fresh table
const char* const kInformationLines[] = {
    "This is TIVORa III",
    "====================",
    " - Lightning fast text display",
    " - 3d look and feel",
    " - Fast and reliable",
};
}  // namespace

void PollMouse() {
    ReadMouse();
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
    desk.maxX = kScreenRight;
    desk.maxY = kScreenBottom;
    desk.taskbarState = StateNumber(TaskbarState::Hidden);
    desk.secondsCounter = 0;
    RedrawDesktop();
    CreateWindow(kInformationLeft, kInformationTop, kInformationWidth, kInformationHeight, kTopLayer, "Information");
    for (const char* line : kInformationLines) AddTextLine(kTextLineColour, line, kInformationSlot);
    EnqueueCommand("NOW", std::string("READ ").append(kStartScriptName));
    RedrawDesktop();
    ShowPointer();
    RunMainLoop();
}

void ResumeMain() {
    InstallTrap();
    RunMainLoop();
}

void RunMainLoop() {
    for (;;) {
        pc::AtQuietMoment();
        RunOnePassThenPollKey();
    }
}

void RunOnePassThenPollKey() {
    PollMouse();
    ServiceQueue();
    // Only a lower-case "b" does anything; any other key is simply used up.
    if (PollKey() == "b") SlideInAndPinTaskbar();
}

void ResetShell() {
    ResetShellState();
    InstallTrap();
}
