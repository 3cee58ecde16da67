// The error trap: a nested pass, the count, the hundredth error's warning, the flag, then resume.
#include "shell/trap.h"

#include "base/shell_events.h"
#include "base/state.h"
#include "commands/commands.h"
#include "shell/shell.h"

namespace {
int& nestedPasses = shell.nestedPasses;   // a part of the shell's one state

struct PassDepth {
    PassDepth() { nestedPasses++; }
    ~PassDepth() { nestedPasses--; }   // also when the machine stops inside the pass
};

bool RunPassUnderCap() {
    if (nestedPasses >= kMaxNestedPasses) return false;
    PassDepth depth;
    RunOnePass();
    return true;
}

// A failure inside the trap's own pass comes back here like any other; beyond the
// nesting cap the pass is skipped and the failure is only counted and flagged.
void EnterTrap() {
    RunPassUnderCap();
    desk.errorCount = desk.errorCount + 1;
    if (ShellEventsWanted()) RaiseShellEventAt(ShellEventKind::Error, 0, CommandRunning(), desk.errorCount, 0);
    if (desk.errorCount == 100) EnqueueCommand("NOW", "SAY System is unstable.");
    FlagFailure();
}
}  // namespace

void InstallTrap() { InstallTrapHandlers({EnterTrap, RunPassUnderCap}); }

int NestedPassDepth() { return nestedPasses; }

