// The single error trap that every run-time failure reaches, and the nested-pass guard.
#pragma once

// Enters the error trap for a failure that has just happened: one nested main-loop
// pass, the count, the hundredth error's warning and the flag. The failing statement
// then simply has had no effect, and its caller goes on with its next step.
void RaiseError();

// Runs one nested pass (mouse and queue work) unless kMaxNestedPasses are already
// under way, so no chain of failures or animations can exhaust the stack.
// Returns false when the pass was skipped.
bool RunNestedPass();

// How many nested passes are under way now (0 in the main loop itself).
int NestedPassDepth();
void ResetTrap();
