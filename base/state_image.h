// A save state's copy of the shell: the state's bytes whole, under a layout number.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/state.h"

// A save state keeps the shell as a byte image of Shell rather than field by field, so
// whatever is added to the state is saved with no further edit. An image fits only the
// layout it was taken from: it is refused when its size is not this build's, and
// kShellImageLayout is to be raised by a change that moves fields but keeps the size.
// Every native build and the page lay the state out alike (little-endian, the same
// sizes and alignment), so an image moves between them.
constexpr uint32_t kShellImageLayout = 1;
constexpr size_t kShellImageBytes = sizeof(Shell);

// The current state's bytes, to be kept with kShellImageLayout beside them.
void CopyShellImage(unsigned char (&image)[kShellImageBytes]);

// Puts an image taken by CopyShellImage back as the current state. The queue's ring of
// place numbers is checked, and so is every value that picks a slot, a state or a count
// (within what the shell itself can make of it), and an image that fails (or has the wrong size) leaves the state as it
// was and says why. The trap's nesting keeps its live value: it counts the passes
// running on the call stack now, which an image cannot change.
bool RestoreShellImage(const unsigned char* image, size_t size, std::string* why);
