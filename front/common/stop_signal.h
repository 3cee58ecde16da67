// SIGINT and SIGTERM as a request to end the run cleanly, noticed at the front end's next turn.
#pragma once

namespace front {

// Installs the handlers and forgets an earlier request.
void CatchStopSignals();
// True once SIGINT or SIGTERM has arrived since CatchStopSignals.
bool StopSignalled();
// Becomes readable when a stop signal arrives, so that a front end asleep in poll() wakes
// for it; -1 when there is none. Reading it is the waiter's business (DrainStopSignalFd).
int StopSignalFd();
void DrainStopSignalFd();

}  // namespace front
