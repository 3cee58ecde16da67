// Window painting, stacking order and activation.
#include "base/shell_events.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "taskbar/taskbar.h"
#include "taskbar/taskbar_layout.h"
#include "windows/frame_layout.h"
#include "windows/windows.h"

namespace {
constexpr double kOutlineColour = kGreen;
constexpr double kFrameColour = kLightGrey;
constexpr double kActiveBarColour = kLightBlue;
constexpr double kBodyColour = kWhite;
constexpr double kTitleColour = kBrown;  // laid on by exclusive-or
}  // namespace

void PaintWindow(double slot) {
    const WindowRecord* w = WindowSlot(slot);
    if (!w) return;
    // The edges are worked out in double so that no window can overflow a 16-bit sum.
    double l = w->left, t = w->top;
    double r = l + w->width, b = t + w->height;
    FillBox(l, t, r, b, kBodyColour);
    DrawBox(l + 1, t + 1, r - 1, b - 1, kFrameColour);
    FillBox(l + 1, t + 1, r - 2, t + kTitleBarHeight, kFrameColour);
    DrawLine(l, b, r, b, kBlack);
    DrawLine(r, t, r, b, kBlack);
    if (w->layer == kTopLayer) FillBox(l + 1, t + 1, r - 2, t + kTitleBarHeight, kActiveBarColour);
    for (const TitleButtonBand& button : TitleButtons()) button.paint(button, r, t);
    // The title goes on after the buttons, so a long one runs across them.
    DrawText(l + kTitleInset, t + kTitleInset, kTitleColour, w->title.View());
    int next = 0;
    while (const TextLineRecord* line = NextLineOf(slot, &next))
        DrawText(l + line->dx, t + line->dy, line->colour, line->text.View());
}

void PaintAllWindows() {
    for (int layer = kBackLayer; layer >= kTopLayer; layer--)
        for (int i = 1; i <= kWindowSlots; i++) {
            const WindowRecord* w = WindowSlot(i);
            if (w->layer == layer && w->shown == 1) PaintWindow(i);
        }
}

void ActivateWindow(double slot) {
    WindowRecord* target = nullptr;
    if (slot != 0) {
        target = WindowSlot(slot);
        if (!target) return;   // no such window: nothing changes
    }
    if (slot == desk.activeWindow) return;
    desk.activeWindow = static_cast<float>(slot);
    const int s = static_cast<int>(RoundHalfEven(slot));
    if (target) {
        if (target->layer == kTopLayer) {
            // A window minimised while on top without being active is still on layer 1;
            // activating it (its taskbar button) must bring it back all the same.
            if (target->shown != 1) {
                target->shown = 1;
                RaiseShellEvent(ShellEventKind::WindowRestored, s, target->title.View());
                RedrawDesktop();
            }
            return;
        }
        const bool restored = target->shown != 1;
        target->layer = kTopLayer;
        target->shown = 1;
        if (restored) RaiseShellEvent(ShellEventKind::WindowRestored, s, target->title.View());
        RaiseShellEvent(ShellEventKind::WindowRaised, s, target->title.View());
    }
    for (int i = 1; i <= kWindowSlots; i++) {
        WindowRecord* w = WindowSlot(i);
        // A layer that would no longer fit its field is an error and stays where it is.
        if (w != target && w->layer > 0) StoreInt16(w->layer, w->layer + 1.0);
    }
    if (target) {
        RedrawDesktop();
        return;
    }
    // No window is on the top layer now: every title bar is painted grey over the picture.
    PaintAllWindows();
    if (TaskbarIs(TaskbarState::ShownByPointer)) PaintTaskbar();
    WaitButtonRelease();
}

void ClearDesktop() { FillBox(0, 0, desk.maxX, desk.maxY, kDesktopBlue); }

void RedrawDesktop() {
    HidePointer();
    ClearDesktop();
    if (desk.taskbarState > StateNumber(TaskbarState::Hidden)) PaintTaskbar();
    PaintAllWindows();
    ShowPointer();
    const bool menuWasOpen = desk.menuOpen != 0;
    desk.menuOpen = 0;   // the clear has wiped the context menu away
    if (menuWasOpen) RaiseShellEvent(ShellEventKind::MenuClosed);
}

void RepaintOtherWindows(double slot) {
    for (int i = 1; i <= kWindowSlots; i++) {
        const WindowRecord* w = WindowSlot(i);
        if (i == slot || w->layer <= 0 || w->shown != 1) continue;
        double l = w->left, t = w->top;
        DrawBox(l, t, l + w->width, t + w->height, kOutlineColour);
    }
}
