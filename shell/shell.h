// Shell core: start-up, the main loop and its passes, and the reset.
#pragma once
#include <string_view>

// The start script: start-up queues READ of this name, so it is the first file read.
constexpr std::string_view kStartScriptName = "start.app";

// Installs the error trap, starts the shell and runs its main loop; leaves only by the
// machine stopping (pc::MachineStopped), which ends the program.
[[noreturn]] void Main();
// Goes on from a quiet moment whose shell and machine state a front end has put back:
// the trap installed again and the main loop entered, without start-up.
[[noreturn]] void ResumeMain();
// The endless main loop, with the quiet moment at the top of every pass.
[[noreturn]] void RunMainLoop();
void PollMouse();
void ServiceQueue();
void RunOnePass();
// One whole main-loop pass: RunOnePass (the mouse, the queue), then one keyboard poll.
void RunOnePassThenPollKey();

// Puts the whole shell back to its load-time state: every part of the one state
// (base/state.h), with the trap's handlers installed again.
void ResetShell();
