// Desktop interaction: the click dispatcher, the context menu and the logo animation.
#pragma once
#include "windows/windows.h"

// A maximised window fills the screen's width and leaves the taskbar's rows free below it.
constexpr double kMaximiseRoomBelow = 20;
// Whether the window stands where its maximise button puts it.
bool IsMaximised(const WindowRecord& w);

void HandleClick();
void OpenContextMenu();
void RollUpMenu();
void PlayLogo();
