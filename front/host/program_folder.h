// Where the running program lives, to find the files installed or built beside it.
#pragma once
#include <string>

namespace front {

// The folder of the running executable (its real path, from /proc/self/exe), or "" when it
// cannot be read.
std::string ProgramFolder();

}  // namespace front
