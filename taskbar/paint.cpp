// Taskbar painting, its buttons and the clock text.
#include "taskbar/taskbar.h"

// TODO(taskbar)
void PaintTaskbar() {}
std::string ClockText() { return ""; }
