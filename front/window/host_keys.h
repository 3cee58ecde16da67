// The keys the window keeps for itself (full screen, fit, saving, recording, help), in one table.
#pragma once
#include <SDL.h>

#include <string>

namespace front {

// Acts on a key that belongs to the window and returns true; false for a key that goes
// to the shell. A held key's repeats do nothing more.
bool HandleHostKey(const SDL_KeyboardEvent& k);

// F1: the keys on standard error, and in short in the title for a while.
void ShowHostKeys();

}  // namespace front
