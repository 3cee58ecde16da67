// The context menu: drawing it at the pointer, and rolling it up again.
#include "base/shell_events.h"
#include "base/state.h"
#include "desktop/desktop.h"
#include "desktop/menu_layout.h"
#include "screen/palette.h"
#include "screen/screen.h"

namespace {
constexpr double kMenuPaper = kLightGrey;
constexpr double kMenuEdge = kDarkGrey;
constexpr double kMenuInk = kWhite;   // laid on by exclusive-or, shows dark grey
// The roll-up also clears this margin left of the menu.
constexpr double kRollUpMargin = 3;
constexpr int kRollUpStepWait = 250;

void DrawItem(double mx, double my, const MenuItem& item) {
    DrawText(mx + kMenuTextInset, my + item.row * kMenuRowHeight + kMenuTextInset, kMenuInk, item.label);
}
}  // namespace

void OpenContextMenu() {
    if (desk.menuOpen != 0) return;
    if (!(desk.mouseY < kMenuTopLimit)) return;
    if (!(desk.mouseX < kMenuLeftLimit)) return;
    double mx = desk.mouseX;
    double my = desk.mouseY;
    HidePointer();
    FillBox(mx, my, mx + kMenuSize, my + kMenuSize, kMenuPaper);
    DrawBox(mx, my, mx + kMenuSize, my + kMenuSize, kMenuEdge);
    for (const MenuItem& item : MenuItems()) DrawItem(mx, my, item);
    desk.menuX = static_cast<float>(mx);
    desk.menuY = static_cast<float>(my);
    // The menu stays where it was drawn while the button is held and the pointer moves.
    WaitButtonRelease();
    desk.menuOpen = 1;
    RaiseShellEventAt(ShellEventKind::MenuOpened, 0, "", desk.menuX, desk.menuY);
    ShowPointer();
}

// Desktop blue grows from the menu's bottom row up to its top row. Whatever lay under
// the menu is not restored here; the caller repaints when it needs to.
void RollUpMenu() {
    const double first = desk.menuY + kMenuSize;
    const double last = desk.menuY;
    for (double y = first; y >= last; y--) {
        FillBox(desk.menuX - kRollUpMargin, desk.menuY + kMenuSize, desk.menuX + kMenuSize, y, kDesktopBlue);
        BusyWait(kRollUpStepWait);
    }
}
