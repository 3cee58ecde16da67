// Taskbar: painting with its buttons and clock, sliding in and out, auto-hide and button clicks.
#pragma once
#include <string>

void PaintTaskbar();
std::string ClockText();
void SlideTaskbarIn();
void SlideTaskbarOut();
void UpdateTaskbarVisibility();
void TaskbarClick();
