// SIGINT and SIGTERM as a request to end the run cleanly, noticed at the front end's next turn.
#pragma once

namespace front {

// Installs the handlers and forgets an earlier request. A read or write that a stop
// signal interrupts is restarted, as the outputs still to be written need.
void CatchStopSignals();
// True once SIGINT or SIGTERM has arrived since CatchStopSignals.
bool StopSignalled();
// A descriptor that becomes readable once a stop signal has arrived, so that a wait for
// input (poll) ends with it, however close before the wait the signal came; -1 before
// CatchStopSignals. A sleeper that wakes for it empties it with DrainStopSignalDescriptor.
int StopSignalDescriptor();
void DrainStopSignalDescriptor();

// SIGXFSZ and SIGPIPE ignored: a write beyond the file size limit (ulimit -f) or into a
// closed pipe then fails with its error, which a message names, instead of ending the
// process with the outputs unwritten and temporaries left.
void IgnoreWriteSignals();

}  // namespace front
