// Window painting, stacking order and activation.
#include "screen/screen.h"
#include "windows/windows.h"

// TODO(windows): the operations below.
void PaintWindow(double) {}
void PaintAllWindows() {}
void ActivateWindow(double) {}
void ClearDesktop() { FillBox(0, 0, desk.maxX, desk.maxY, 1); }
void RedrawDesktop() {
    MouseCall(2);
    ClearDesktop();
    PaintAllWindows();
    MouseCall(1);
    desk.menuOpen = 0;
}
void RepaintOtherWindows(double) {}
