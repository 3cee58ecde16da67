// Running the shell under a front end: from start-up until the machine stops.
#pragma once
#include "pc/machine.h"

namespace front {

// Runs the shell's Main with the front end's hook taking its turn at every service call,
// until the machine stops (the program's end, or the front end ending the run); then
// removes the hook and closes an input channel the run left open. The caller has reset
// the machine and the shell first.
void RunShell(pc::ServiceHook hook);

}  // namespace front
