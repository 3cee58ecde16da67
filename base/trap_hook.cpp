// The installed trap handlers; before the shell installs them a failure has no effect.
#include "base/trap_hook.h"

namespace {
// No part of the shell's state: wiring, the same at every start, which ResetShell installs again.
TrapHandlers handlers;
}  // namespace

void InstallTrapHandlers(TrapHandlers h) { handlers = h; }

void RaiseError() {
    if (handlers.raiseError) handlers.raiseError();
}

bool RunNestedPass() { return handlers.runNestedPass ? handlers.runNestedPass() : false; }
