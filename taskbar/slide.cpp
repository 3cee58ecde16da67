// Taskbar sliding, automatic hiding and button clicks.
#include "taskbar/taskbar.h"

// TODO(taskbar)
void SlideTaskbarIn() {}
void SlideTaskbarOut() {}
void UpdateTaskbarVisibility() {}
void TaskbarClick() {}
