// Taskbar sliding in and out, its automatic showing and hiding, and clicks on its buttons.
#include <cmath>

#include "screen/screen.h"
#include "shell/state.h"
#include "taskbar/taskbar.h"
#include "windows/windows.h"

namespace {
constexpr double kDesktopColour = 1;   // blue
constexpr double kBarColour = 7;       // light grey
constexpr double kScreenRight = 640;
constexpr double kScreenBottom = 480;  // the first step of sliding in lies just below the screen
constexpr double kBarTop = kTaskbarTop;
constexpr int kSlideWait = 750;        // counts of the busy-wait after each row

// A pointer below this row is in the taskbar band; exactly on it, nothing changes.
constexpr double kBandEdge = 460;

constexpr float kHidden = 0, kShown = 1, kPinned = 2;

constexpr double kLeftButton = 1;
constexpr double kButtonPitch = 100;   // the band is split into columns of this width
}  // namespace

// The grey grows upward from the bottom edge, one row per step. The pointer stays
// visible: its callers paint the bar's contents afterwards.
void SlideTaskbarIn() {
    for (double y = kScreenBottom; y >= kBarTop; y--) {
        FillBox(0, y, kScreenRight, kScreenBottom, kBarColour);
        BusyWait(kSlideWait);
    }
}

// Desktop blue covers the bar from its top row downward.
void SlideTaskbarOut() {
    MouseCall(2);
    for (double y = kBarTop; y <= kScreenBottom; y++) {
        FillBox(0, y, kScreenRight, kBarTop, kDesktopColour);
        BusyWait(kSlideWait);
    }
    MouseCall(1);
}

// One row of the state table per call; the new state is set before any animation, so
// whatever runs during it already sees the taskbar's new state.
void UpdateTaskbarVisibility() {
    const double y = desk.mouseY;
    if (desk.taskbarState == kShown) {
        if (y < kBandEdge) {
            desk.taskbarState = kHidden;
            SlideTaskbarOut();
        }
        return;
    }
    if (desk.taskbarState == kHidden) {
        if (y > kBandEdge) {
            desk.taskbarState = kShown;
            SlideTaskbarIn();
            MouseCall(2);
            PaintTaskbar();
            MouseCall(1);
        }
        return;
    }
    // Pinned: the bar is already on screen; the pointer's visit only hands it over.
    if (desk.taskbarState == kPinned && y > kBandEdge) desk.taskbarState = kShown;
}

// Acts on the map of the last painting, even while the bar is hidden.
void TaskbarClick() {
    if (desk.mouseButtons != kLeftButton) return;
    if (!(desk.mouseY > kBandEdge)) return;
    ActivateWindow(0);
    // The column is taken where the button was released, when the deactivation waited.
    const double k = std::floor(desk.mouseX / kButtonPitch) + 1;
    if (k < 1 || k > kTaskbarButtons) return;
    const double s = desk.taskbarSlots[static_cast<int>(k)];
    if (s < 1) return;
    const WindowRecord* w = WindowSlot(s);
    if (w && w->layer > 0) ActivateWindow(s);
}

void PinTaskbar() {
    SlideTaskbarIn();
    desk.taskbarState = 2;
    PaintTaskbar();
}
