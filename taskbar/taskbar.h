// Taskbar: painting with its buttons and clock, sliding in and out, auto-hide and button clicks.
#pragma once
#include <string>

void PaintTaskbar();
// How many buttons' titles PaintTaskbar would fail to draw with the windows as they are:
// those that lie partly past the screen's right edge, each an error at every painting.
int TaskbarTitlesOffScreen();
std::string ClockText();
void SlideTaskbarIn();
void SlideTaskbarOut();
// Slides the taskbar in, then pins it and paints it: the SHOWBAR command and the key "b".
void SlideInAndPinTaskbar();
// Pins the taskbar first, then slides it in and paints it: the menu's "Show Bar".
void PinAndSlideInTaskbar();
// Slides the taskbar out and marks it hidden: the HIDEBAR command.
void HideTaskbar();
void UpdateTaskbarVisibility();
void TaskbarClick();
