// Closing, minimising and dragging windows.
#include "windows/windows.h"

// TODO(windows-move): the operations below.
void CloseWindow(double) {}
void MinimiseWindow(double) {}
void DragWindow(double) {}
void HoldToDrag(double) {}
