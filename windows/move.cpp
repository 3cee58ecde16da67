// Closing windows, the falling minimise animation, and dragging a window by its title bar.
#include "base/numbers.h"
#include "base/shell_events.h"
#include "base/state.h"
#include "base/trap_hook.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "taskbar/taskbar.h"
#include "taskbar/taskbar_layout.h"
#include "windows/windows.h"

namespace {
constexpr double kSilhouetteColour = kWhite;

// The minimise animation clears down to just above the taskbar strip and lets the
// silhouette fall until its top edge has passed the bottom of the screen.
constexpr double kFallLimit = kScreenBottom;
constexpr double kFirstSpeed = 1;        // hundredths of a pixel per step
constexpr double kSpeedScale = 100;
// The speed grows by the single-precision value of 1.05 per step.
constexpr double kAcceleration = static_cast<double>(1.05f);

constexpr double kButtonOneAlone = 1;
constexpr int kHoldReadings = 250;
}  // namespace

void CloseWindow(double slot) {
    WindowRecord* w = WindowSlot(slot);
    if (!w) return;   // no such slot: nothing to close
    const bool used = w->layer > 0;
    if (w->layer == kTopLayer) ActivateWindow(0);
    w->layer = 0;
    RedrawDesktop();
    const double owner = RoundHalfEven(slot);
    for (int i = 1; i <= kLineSlots; i++) {
        TextLineRecord* line = LineSlot(i);
        if (line->owner != owner) continue;
        line->owner = 0;
        line->text.Set("");
    }
    // A free slot closed again changes nothing anyone could see in the table.
    if (used && ShellEventsWanted()) RaiseShellEvent(ShellEventKind::WindowClosed, static_cast<int>(owner), w->title.View());
}

// Plays the fall only; the caller has already marked the window minimised and repaints
// afterwards. Each step runs a pass of the main loop, so clicks and due commands are
// served while the window falls; the animation keeps the geometry it took at the start.
void MinimiseWindow(double slot) {
    const WindowRecord* w = WindowSlot(slot);
    if (!w) return;   // no such slot: nothing to animate
    HidePointer();
    SlideTaskbarIn();
    PaintTaskbar();
    FillBox(0, 0, kScreenRight, kAboveTaskbar, kDesktopBlue);
    const double x0 = w->left;
    const double x1 = static_cast<double>(w->left) + w->width;
    const double h = w->height;
    double y = w->top;
    double v = kFirstSpeed;
    while (y <= kFallLimit) {
        // Beyond the nesting cap the pass is skipped and the fall simply goes on.
        RunNestedPass();
        y += v / kSpeedScale;
        v *= kAcceleration;
        FillBox(x0, y - v / kSpeedScale, x1, y - 1, kDesktopBlue);
        RepaintOtherWindows(slot);
        FillBox(x0, y, x1, y + h, kSilhouetteColour);
    }
    PaintTaskbar();
    SlideTaskbarOut();
    ShowPointer();
}

// A white silhouette follows the pointer while button 1 alone is held; the window is
// put down where the last reading was, unclamped. Nothing else of the shell runs meanwhile.
void DragWindow(double slot) {
    WindowRecord* w = WindowSlot(slot);
    if (!w) return;   // no such slot: nothing to drag
    const double width = w->width;
    const double height = w->height;
    ReadMouse();
    const double offX = desk.mouseX - w->left;
    const double offY = desk.mouseY - w->top;
    HidePointer();
    FillBox(0, 0, kScreenRight, kDragClearBottom, kDesktopBlue);
    // The last silhouette starts at the top-left corner, so the first reading draws one at
    // once unless the window stands exactly there; its erase falls on cleared desktop.
    double px = 0, py = 0;
    while (desk.mouseButtons == kButtonOneAlone) {
        ReadMouse();
        const double nx = desk.mouseX - offX;
        const double ny = desk.mouseY - offY;
        if (nx == px && ny == py) continue;   // the pointer stands still: draw nothing
        RepaintOtherWindows(slot);
        FillBox(px, py, px + width, py + height, kDesktopBlue);
        px = nx;
        py = ny;
        FillBox(px, py, px + width, py + height, kSilhouetteColour);
    }
    const int16_t oldLeft = w->left, oldTop = w->top;
    StoreInt16(w->left, desk.mouseX - offX);
    StoreInt16(w->top, desk.mouseY - offY);
    if (w->left != oldLeft || w->top != oldTop)
        RaiseShellEventAt(ShellEventKind::WindowMoved, static_cast<int>(RoundHalfEven(slot)), "", w->left, w->top);
    RedrawDesktop();
    ShowPointer();
}

// A short click only activates (done by the caller); holding button 1 alone for the
// whole run of readings starts the drag, with the grab offset taken at that moment.
void HoldToDrag(double slot) {
    for (int i = 0; i < kHoldReadings; i++) {
        ReadMouse();
        if (desk.mouseButtons != kButtonOneAlone) return;
    }
    DragWindow(slot);
}
