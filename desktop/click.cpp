// The click dispatcher: turns the latest mouse reading into window, taskbar and menu actions.
#include "base/numbers.h"
#include "base/shell_events.h"
#include "base/state.h"
#include "commands/commands.h"
#include "desktop/desktop.h"
#include "desktop/menu_layout.h"
#include "taskbar/taskbar.h"
#include "windows/frame_layout.h"
#include "windows/windows.h"

namespace {
constexpr double kRightButton = 2;
constexpr double kBothButtons = 3;

// Strict on both sides: a point on a border belongs to neither side.
bool Between(double low, double v, double high) { return low < v && v < high; }

// What a title-bar button does to its window: the table (windows/title_buttons.cpp) says where it is.
void PressTitleButton(TitleButton button, int s, WindowRecord& w) {
    switch (button) {
        case TitleButton::Close:
            CloseWindow(s);
            return;
        case TitleButton::Minimise:
            EnqueueCommand("NOW", "MIN " + NumberText(s));
            return;
        case TitleButton::Maximise:
            StoreInt16(w.left, 0);
            StoreInt16(w.top, 0);
            StoreInt16(w.width, desk.maxX);
            StoreInt16(w.height, desk.maxY - kMaximiseRoomBelow);
            RaiseShellEventAt(ShellEventKind::WindowMaximised, s, w.title.View(), w.left, w.top, w.width, w.height);
            RedrawDesktop();
            return;
    }
}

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
    for (const TitleButtonBand& button : TitleButtons()) {
        if (!Between(R - button.from, x, R - button.to)) continue;
        PressTitleButton(button.button, s, *w);
        return true;
    }
    if (Between(L, x, R)) {
        ActivateWindow(s);
        HoldToDrag(s);
        return false;
    }
    return false;
}

void CloseMenu() {
    const bool open = desk.menuOpen != 0;
    desk.menuOpen = 0;
    if (open) RaiseShellEvent(ShellEventKind::MenuClosed);
    RollUpMenu();
    RedrawDesktop();
}

bool InMenuRow(int row) {
    const double top = desk.menuY + row * kMenuRowHeight;
    return Between(top, desk.mouseY, top + kMenuRowHeight);
}

// The first item whose band holds the point is chosen, after the menu has rolled up;
// any other point, the empty row included, closes the menu.
void ChooseMenuItem() {
    if (Between(desk.menuX, desk.mouseX, desk.menuX + kMenuSize)) {
        for (const MenuItem& item : MenuItems()) {
            if (!InMenuRow(item.row)) continue;
            RaiseShellEvent(ShellEventKind::MenuChosen, 0, item.label);
            RollUpMenu();
            item.choose();
            return;
        }
    }
    CloseMenu();
}
}  // namespace

bool IsMaximised(const WindowRecord& w) {
    return w.left == 0 && w.top == 0 && w.width == desk.maxX && w.height == desk.maxY - kMaximiseRoomBelow;
}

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
