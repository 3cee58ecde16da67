// Sleeping in one blocking call until the host, a command line, a stop signal or a deadline wakes the window.
#pragma once
#include <cstdint>

namespace front {

// Blocks until the host has an event waiting, the command input (command_input.h) has
// something to read or has ended, a stop signal came, or the wall clock (WallUs) reaches
// untilUs. Takes nothing itself: the caller reads what woke it. True when something other
// than the deadline did. Where the display is no X server, only host events and the
// deadline wake it (SDL's own wait, in whole milliseconds, a quarter second at most), and
// it is true whenever a command input is open or a stop signal came, so that the command
// lines and the signals are looked at on waking.
bool WaitForWake(int64_t untilUs);

}  // namespace front
