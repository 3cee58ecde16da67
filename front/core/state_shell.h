// The shell's whole state as bytes for a saved state, taken and put back at a quiet moment.
#pragma once
#include <string>
#include <string_view>

namespace front {

// The shell's tables and scalars now, as bytes of a fixed layout.
std::string ShellStateBytes();
// Whether bytes are a shell state that the shell could have been in at a quiet moment:
// the right length, and every value that picks a slot or a place in range.
bool ShellStateFits(std::string_view bytes);
// Puts the shell back to bytes that fit.
void PutShellState(std::string_view bytes);

}  // namespace front
