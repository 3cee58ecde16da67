// Shell core: start-up, the main loop and its passes, and the reset.
#pragma once

// The start script, read from the current folder at start-up.
constexpr const char* kStartScript = "start.app";

// Installs the error trap, starts the shell and runs its main loop; leaves only by the
// machine stopping (pc::MachineStopped), which ends the program.
[[noreturn]] void Main();
void PollMouse();
void ServiceQueue();
void RunOnePass();
// One whole main-loop pass: the mouse, the queue, and one keyboard poll.
void RunMainLoopPass();

// Puts the whole shell back to its load-time state: desktop state, tables, queue and
// trap, with the trap's handlers installed again.
void ResetShell();
