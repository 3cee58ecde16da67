// The error trap: a nested pass, the count, the hundredth error's warning, the flag, then resume.
#include "shell/trap.h"

#include "commands/commands.h"
#include "shell/shell.h"
#include "shell/state.h"

namespace {
int nestedPasses = 0;

struct PassDepth {
    PassDepth() { nestedPasses++; }
    ~PassDepth() { nestedPasses--; }   // also when the machine stops inside the pass
};
}  // namespace

bool RunNestedPass() {
    if (nestedPasses >= kMaxNestedPasses) return false;
    PassDepth depth;
    RunOnePass();
    return true;
}

int NestedPassDepth() { return nestedPasses; }

void ResetTrap() { nestedPasses = 0; }

// A failure inside the trap's own pass comes back here like any other; beyond the
// nesting cap the pass is skipped and the failure is only counted and flagged.
void RaiseError() {
    RunNestedPass();
    desk.errorCount = desk.errorCount + 1;
    if (desk.errorCount == 100) EnqueueCommand("NOW", "SAY System is unstable.");
    desk.fileErrorFlag = 1;
}
