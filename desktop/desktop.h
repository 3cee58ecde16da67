// Desktop interaction: the click dispatcher, the context menu the logo animation and shutdown.
#pragma once

void HandleClick();
void OpenContextMenu();
void RollUpMenu();
void PlayLogo();
// Draws the closing curtain and ends the program: the SHUTDOWN command.
[[noreturn]] void Shutdown();
