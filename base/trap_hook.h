// The one call that goes up the layers: the error trap and its main-loop pass, reached through handlers.
#pragma once

// Why this hook exists: a run-time failure anywhere enters the error trap, and the trap
// runs one pass of the main loop (mouse and queue work) before the failing statement is
// passed over; each step of the minimise fall runs such a pass too. The trap and the
// main loop are the shell's, at the top of the layers, so the services and subsystems
// below reach them only through these handlers, which shell/trap.cpp installs at
// start-up and at every reset (InstallTrap). No other call goes from a lower folder up.
struct TrapHandlers {
    void (*raiseError)() = nullptr;
    bool (*runNestedPass)() = nullptr;
};
void InstallTrapHandlers(TrapHandlers handlers);

// Enters the error trap for a failure that has just happened: one nested main-loop
// pass, the count, the hundredth error's warning and the flag. The failing statement
// then simply has had no effect, and its caller goes on with its next step.
void RaiseError();

// Runs one nested pass (mouse and queue work) unless the nesting cap is reached, so
// no chain of failures or animations can exhaust the stack. Returns false when the
// pass was skipped.
bool RunNestedPass();
