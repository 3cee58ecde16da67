// Runs the shell under a front end's hook until the machine stops.
#include "front/common/run.h"

#include "shell/shell.h"

namespace front {

void RunShell(pc::ServiceHook hook) {
    pc::SetServiceHook(hook);
    try {
        Main();
    } catch (const pc::MachineStopped&) {
    }
    pc::SetServiceHook(nullptr);
    pc::CloseInputFileIfOpen();
}

}  // namespace front
