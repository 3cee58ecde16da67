// Desktop interaction: the click dispatcher, the context menu and the logo animation.
#pragma once

void HandleClick();
void OpenContextMenu();
void RollUpMenu();
void PlayLogo();
