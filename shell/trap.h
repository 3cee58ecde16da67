// The single error trap that every run-time failure reaches, and the nested-pass guard.
#pragma once
#include "base/trap_hook.h"

constexpr int kMaxNestedPasses = 16;   // deepest nesting of trap and minimise passes

// Installs the trap and the nested pass as the handlers behind RaiseError and
// RunNestedPass; done at start-up and by every reset.
void InstallTrap();

// How many nested passes are under way now (0 in the main loop itself).
int NestedPassDepth();
