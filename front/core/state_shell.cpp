// The shell's whole state as bytes for a saved state, taken and put back at a quiet moment.
#include "front/core/state_shell.h"

namespace front {

std::string ShellStateBytes() { return {}; }
bool ShellStateFits(std::string_view) { return false; }
void PutShellState(std::string_view) {}

}  // namespace front
