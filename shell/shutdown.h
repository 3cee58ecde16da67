// Shutdown: the one procedure of the shell's core that a subsystem calls (the interpreter's SHUTDOWN).
#pragma once

// Draws the closing curtain and ends the program: the SHUTDOWN command. It uses only the
// screen services, so the interpreter may call it from below without a cycle.
[[noreturn]] void Shutdown();
