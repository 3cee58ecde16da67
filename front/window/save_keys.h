// The window's saving keys: Ctrl+F5 saves the screen, Ctrl+F7 starts and stops a GIF of it, each saying where.
#pragma once
#include <string>

namespace front {

// Saves the screen as the next tivora-NNN.png where it can (see save_place.h), and says
// where on standard error and in the title, or why it could not.
void SaveScreenPicture();

// Starts a GIF of the screen (with the pointer) as the next tivora-NNN.gif where it can,
// or finishes the one it started; the title shows while it records. A run recorded by
// --gif already has the one GIF a run can make: the key then only says so.
void ToggleScreenRecording();
bool ScreenRecording();
// Finishes the key's GIF, at the run's end or a restart, saying where it went; false
// when it could not be written.
bool FinishScreenRecording();

}  // namespace front
