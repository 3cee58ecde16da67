// The context menu: drawing it at the pointer, and rolling it up again.
#include "base/state.h"
#include "desktop/desktop.h"
#include "desktop/menu_layout.h"
#include "screen/palette.h"
#include "screen/screen.h"

namespace {
// A menu opens only where its whole square lies on the 640 x 480 screen.
constexpr double kMenuLeftLimit = 640 - kMenuSize;
constexpr double kMenuTopLimit = 480 - kMenuSize;
constexpr double kMenuPaper = kLightGrey;
constexpr double kMenuEdge = kDarkGrey;
constexpr double kMenuInk = kWhite;   // laid on by exclusive-or, shows dark grey
// The roll-up also clears this margin left of the menu.
constexpr double kRollUpMargin = 3;
constexpr int kRollUpStepWait = 250;

void DrawItem(double mx, double my, int row, const char* text) {
    DrawText(mx + kMenuTextInset, my + row * kMenuRowHeight + kMenuTextInset, kMenuInk, text);
}
}  // namespace

void OpenContextMenu() {
    if (desk.menuOpen != 0) return;
    if (!(desk.mouseY < kMenuTopLimit)) return;
    if (!(desk.mouseX < kMenuLeftLimit)) return;
    double mx = desk.mouseX;
    double my = desk.mouseY;
    MouseCall(2);
    FillBox(mx, my, mx + kMenuSize, my + kMenuSize, kMenuPaper);
    DrawBox(mx, my, mx + kMenuSize, my + kMenuSize, kMenuEdge);
    DrawItem(mx, my, kAddWindowRow, "Add Window");
    DrawItem(mx, my, kRefreshRow, "Refresh");
    DrawItem(mx, my, kShowBarRow, "Show Bar");
    DrawItem(mx, my, kShutDownRow, "ShutDown");
    desk.menuX = static_cast<float>(mx);
    desk.menuY = static_cast<float>(my);
    // The menu stays where it was drawn while the button is held and the pointer moves.
    WaitButtonRelease();
    desk.menuOpen = 1;
    MouseCall(1);
}

void ForgetContextMenu() { desk.menuOpen = 0; }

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
