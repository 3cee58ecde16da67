// Taskbar sliding in and out, pinning and hiding, its automatic showing and hiding, and clicks on its buttons.
#include <cmath>

#include "base/shell_events.h"
#include "base/state.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "taskbar/taskbar.h"
#include "taskbar/taskbar_layout.h"
#include "windows/windows.h"

namespace {
constexpr double kBarColour = kLightGrey;
constexpr int kSlideWait = 750;        // counts of the busy-wait after each row

constexpr double kLeftButton = 1;

// Every change of desk.taskbarState after start-up goes through here. The events say what
// changed of the two things one can see: whether the bar is up, and whether it is pinned.
void SetTaskbarState(TaskbarState s) {
    const bool wasShown = desk.taskbarState > StateNumber(TaskbarState::Hidden);
    const bool wasPinned = TaskbarIs(TaskbarState::Pinned);
    desk.taskbarState = StateNumber(s);
    if (!ShellEventsWanted()) return;
    const bool shown = s != TaskbarState::Hidden;
    const bool pinned = s == TaskbarState::Pinned;
    if (shown && !wasShown) RaiseShellEvent(ShellEventKind::TaskbarShown);
    if (pinned != wasPinned) RaiseShellEvent(pinned ? ShellEventKind::TaskbarPinned : ShellEventKind::TaskbarUnpinned);
    if (!shown && wasShown) RaiseShellEvent(ShellEventKind::TaskbarHidden);
}
}  // namespace

// The grey grows upward from the bottom edge, one row per step; the first step lies just
// below the screen. The pointer stays visible: its callers paint the bar's contents afterwards.
void SlideTaskbarIn() {
    for (double y = kScreenBottom; y >= kTaskbarTop; y--) {
        FillBox(0, y, kScreenRight, kScreenBottom, kBarColour);
        BusyWait(kSlideWait);
    }
}

// Desktop blue covers the bar from its top row downward.
void SlideTaskbarOut() {
    HidePointer();
    for (double y = kTaskbarTop; y <= kScreenBottom; y++) {
        FillBox(0, y, kScreenRight, kTaskbarTop, kDesktopBlue);
        BusyWait(kSlideWait);
    }
    ShowPointer();
}

// One row of the state table per call; the new state is set before any animation, so
// whatever runs during it already sees the taskbar's new state.
void UpdateTaskbarVisibility() {
    const double y = desk.mouseY;
    if (TaskbarIs(TaskbarState::ShownByPointer)) {
        if (y < kTaskbarBandEdge) {
            SetTaskbarState(TaskbarState::Hidden);
            SlideTaskbarOut();
        }
        return;
    }
    if (TaskbarIs(TaskbarState::Hidden)) {
        if (y > kTaskbarBandEdge) {
            SetTaskbarState(TaskbarState::ShownByPointer);
            SlideTaskbarIn();
            HidePointer();
            PaintTaskbar();
            ShowPointer();
        }
        return;
    }
    // Pinned: the bar is already on screen; the pointer's visit only hands it over.
    if (TaskbarIs(TaskbarState::Pinned) && y > kTaskbarBandEdge) SetTaskbarState(TaskbarState::ShownByPointer);
}

// Acts on the map of the last painting, even while the bar is hidden.
void TaskbarClick() {
    if (desk.mouseButtons != kLeftButton) return;
    if (!(desk.mouseY > kTaskbarBandEdge)) return;
    ActivateWindow(0);
    // The column is taken where the button was released, when the deactivation waited.
    const double k = std::floor(desk.mouseX / kTaskbarButtonPitch) + 1;
    if (k < 1 || k > kTaskbarButtons) return;
    const double s = desk.taskbarSlots[static_cast<int>(k)];
    if (s < 1) return;
    const WindowRecord* w = WindowSlot(s);
    if (w && w->layer > 0) ActivateWindow(s);
}

void SlideInAndPinTaskbar() {
    SlideTaskbarIn();
    SetTaskbarState(TaskbarState::Pinned);
    PaintTaskbar();
}

// The menu's "Show Bar" marks the bar pinned before it slides in.
void PinAndSlideInTaskbar() {
    SetTaskbarState(TaskbarState::Pinned);
    SlideTaskbarIn();
    PaintTaskbar();
}

void HideTaskbar() {
    SlideTaskbarOut();
    SetTaskbarState(TaskbarState::Hidden);
}
