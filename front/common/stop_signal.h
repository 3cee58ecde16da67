// SIGINT and SIGTERM as a request to end the run cleanly, noticed at the front end's next turn.
#pragma once

namespace front {

// Installs the handlers and forgets an earlier request.
void CatchStopSignals();
// True once SIGINT or SIGTERM has arrived since CatchStopSignals.
bool StopSignalled();

}  // namespace front
