// A .app file dropped on the window: the shell starts afresh with it as its start script.
#pragma once
#include <string>
#include <vector>

#include "front/host/output_check.h"
#include "front/host/start_script.h"

namespace front {

// Where the running shell started and the files the window will write (its options'
// outputs), so that a dropped script that is one of them, or READs one, is declined: the
// run it starts would replace its own script.
void StartDrops(const StartPlace& running, std::vector<NamedOutput> outputs);

// A file dropped on the window (its host path). A readable .app file ends the run for a
// restart with it; anything else is only reported, on standard error and in the title.
// True when it was taken, as the drag's source is told.
bool TakeDroppedFile(const char* path);

// The place the next run starts from, once the run has ended for a restart.
StartPlace TakeRestartPlace();

// True for a name ending in ".app", in any case.
bool IsScriptName(const std::string& path);

}  // namespace front
