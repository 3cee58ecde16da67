// Desktop interaction: the click dispatcher, the context menu, the logo animation and shutdown.
#pragma once

void HandleClick();
void OpenContextMenu();
void RollUpMenu();
// Marks the context menu closed without drawing: a repaint has already wiped it away.
void ForgetContextMenu();
void PlayLogo();
// Draws the closing curtain and ends the program: the SHUTDOWN command.
[[noreturn]] void Shutdown();
