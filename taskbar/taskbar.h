// Taskbar: painting with its buttons and clock, sliding in and out, auto-hide and button clicks.
#pragma once
#include <string>

// The taskbar's strip covers the screen's whole width from this row to the bottom edge.
constexpr int kTaskbarTop = 458;

void PaintTaskbar();
std::string ClockText();
void SlideTaskbarIn();
void SlideTaskbarOut();
// Slides the taskbar in, pins it and paints it: the SHOWBAR command and the key "b".
void PinTaskbar();
void UpdateTaskbarVisibility();
void TaskbarClick();
