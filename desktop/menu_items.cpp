// The context menu's items: what each one does, and the table of rows and labels that names it.
#include "base/numbers.h"
#include "base/state.h"
#include "commands/commands.h"
#include "desktop/menu_layout.h"
#include "screen/screen.h"
#include "taskbar/taskbar.h"
#include "windows/windows.h"

namespace {
// "Add Window": a small window somewhere near the top-left corner.
constexpr double kAddedSpread = 100;
constexpr double kAddedWidth = 150;
constexpr double kAddedHeight = 100;

constexpr double kShutdownDelaySeconds = 2;

// The generator is reseeded on every use, from the seconds timer.
void AddWindow() {
    SeedRandom(SecondsSinceMidnight());
    double a = RandomUnit() * kAddedSpread;
    double b = RandomUnit() * kAddedSpread;
    CreateWindow(a, b, kAddedWidth, kAddedHeight, kBackLayer, "Window");
    ActivateWindow(HighestUsedSlot());
}

void Refresh() { RedrawDesktop(); }

void ShowBar() {
    RedrawDesktop();
    PinAndSlideInTaskbar();
}

// The due tag of the second the counter will really reach after the delay: past the
// wrap it counts on from 1, so the shutdown is never queued for a second that never comes.
std::string ShutdownTag() {
    double due = desk.secondsCounter + kShutdownDelaySeconds;
    if (due > kSecondsCounterWrap) due -= kSecondsCounterWrap;
    return NumberText(due);
}

// No repaint: the roll-up has erased the menu, and the shutdown follows shortly.
void ShutDown() {
    EnqueueCommand("NOW", "SAY Shutting down now!");
    EnqueueCommand(ShutdownTag(), "SHUTDOWN");
}

// Row 3 is left empty.
constexpr MenuItem kItems[] = {
    {0, "Add Window", AddWindow},
    {1, "Refresh", Refresh},
    {2, "Show Bar", ShowBar},
    {4, "ShutDown", ShutDown},
};
}  // namespace

std::span<const MenuItem> MenuItems() { return kItems; }
