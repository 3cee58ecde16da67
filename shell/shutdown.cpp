// Shutdown: the closing curtain drawn up the screen, then the text screen and the program's end.
#include "shell/shutdown.h"

#include "base/shell_events.h"
#include "base/state.h"
#include "screen/screen.h"

namespace {
constexpr double kCurtainColour = 0;   // black
constexpr int kCurtainWait = 100;      // counts of the busy-wait after each row
}  // namespace

void Shutdown() {
    RaiseShellEvent(ShellEventKind::Shutdown);
    HidePointer();
    for (double y = desk.maxY; y >= 0; y--) {
        DrawLine(0, y, desk.maxX, y, kCurtainColour);
        BusyWait(kCurtainWait);
    }
    SetTextScreen();
    ClearScreen();
    EndProgram();
}
