// The click dispatcher: turns the latest mouse reading into window, taskbar and menu actions.
#include "base/numbers.h"
#include "base/state.h"
#include "commands/commands.h"
#include "desktop/desktop.h"
#include "desktop/menu_layout.h"
#include "screen/screen.h"
#include "taskbar/taskbar.h"
#include "windows/frame_layout.h"
#include "windows/windows.h"

namespace {
constexpr double kRightButton = 2;
constexpr double kBothButtons = 3;

// A maximised window leaves the taskbar's rows free.
constexpr double kMaximiseRoomBelow = 20;

// "Add Window": a small window somewhere near the top-left corner.
constexpr double kAddedSpread = 100;
constexpr double kAddedWidth = 150;
constexpr double kAddedHeight = 100;
constexpr double kAddedLayer = 10;

constexpr double kShutdownDelaySeconds = 2;

// Strict on both sides: a point on a border belongs to neither side.
bool Between(double low, double v, double high) { return low < v && v < high; }

// Tests one window's title-bar regions; true when a button acted and the call ends.
// A title-bar hit lets the scan go on with the next slot.
bool ScanWindow(int s) {
    WindowRecord* w = WindowSlot(s);
    if (!w || !(w->layer > 0) || w->shown != 1) return false;
    // Taken afresh for this slot: earlier slots' actions may have moved things.
    const double L = w->left;
    const double T = w->top;
    const double R = static_cast<double>(w->left) + w->width;
    const double x = desk.mouseX;
    const double y = desk.mouseY;
    if (!Between(T, y, T + kTitleBarHeight)) return false;
    if (Between(R - kCloseFrom, x, R - kCloseTo)) {
        CloseWindow(s);
        return true;
    }
    if (Between(R - kMinimiseFrom, x, R - kMinimiseTo)) {
        EnqueueCommand("NOW", "MIN " + NumberText(s));
        return true;
    }
    if (Between(R - kMaximiseFrom, x, R - kMaximiseTo)) {
        StoreInt16(w->left, 0);
        StoreInt16(w->top, 0);
        StoreInt16(w->width, desk.maxX);
        StoreInt16(w->height, desk.maxY - kMaximiseRoomBelow);
        RedrawDesktop();
        return true;
    }
    if (Between(L, x, R)) {
        ActivateWindow(s);
        HoldToDrag(s);
        return false;
    }
    return false;
}

// The due tag of the second the counter will really reach after the delay: past the
// wrap it counts on from 1, so the shutdown is never queued for a second that never comes.
std::string ShutdownTag() {
    double due = desk.secondsCounter + kShutdownDelaySeconds;
    if (due > kSecondsCounterWrap) due -= kSecondsCounterWrap;
    return NumberText(due);
}

void AddWindow() {
    RollUpMenu();
    SeedRandom(SecondsSinceMidnight());
    double a = RandomUnit() * kAddedSpread;
    double b = RandomUnit() * kAddedSpread;
    CreateWindow(a, b, kAddedWidth, kAddedHeight, kAddedLayer, "Window");
    ActivateWindow(HighestUsedSlot());
}

void Refresh() {
    RollUpMenu();
    RedrawDesktop();
}

void ShowBar() {
    RollUpMenu();
    RedrawDesktop();
    PinAndShowTaskbar();
}

// No repaint: the roll-up has erased the menu, and the shutdown follows shortly.
void ShutDown() {
    RollUpMenu();
    EnqueueCommand("NOW", "SAY Shutting down now!");
    EnqueueCommand(ShutdownTag(), "SHUTDOWN");
}

void CloseMenu() {
    desk.menuOpen = 0;
    RollUpMenu();
    RedrawDesktop();
}

bool InMenuRow(int row) {
    const double top = desk.menuY + row * kMenuRowHeight;
    return Between(top, desk.mouseY, top + kMenuRowHeight);
}

void ChooseMenuItem() {
    if (Between(desk.menuX, desk.mouseX, desk.menuX + kMenuSize)) {
        if (InMenuRow(kAddWindowRow)) {
            AddWindow();
            return;
        }
        if (InMenuRow(kRefreshRow)) {
            Refresh();
            return;
        }
        if (InMenuRow(kShowBarRow)) {
            ShowBar();
            return;
        }
        if (InMenuRow(kShutDownRow)) {
            ShutDown();
            return;
        }
    }
    // Outside the items, the empty row included.
    CloseMenu();
}
}  // namespace

// Level-triggered: acts on the buttons of the latest reading, so an action repeats on
// every pass while a button is held unless it waits for the release itself.
void HandleClick() {
    if (desk.mouseButtons == kRightButton) OpenContextMenu();
    if (desk.mouseButtons == kBothButtons) PlayLogo();
    if (desk.mouseButtons == 0) return;
    // Slot order, not stacking order: a covered window can still take a button click.
    for (int s = 1; s <= kWindowSlots; s++) {
        if (ScanWindow(s)) return;
    }
    TaskbarClick();
    if (desk.menuOpen != 1) return;
    ChooseMenuItem();
}
