// Shell events and the shell as it stands, as JSON: the one form every front end gives them in.
#pragma once
#include <string>

#include "base/shell_events.h"
#include "front/core/json_writer.h"

namespace front {

// One event as an object, {"t":MS,"event":"NAME",...its fields}, t the machine's time in
// milliseconds.
void PutShellEvent(JsonWriter& j, const ShellEvent& e);

// The shell as it stands: its windows in stacking order (the active one first) with their
// lines and the points that press their buttons, the taskbar, the menu and the pointer,
// under the same field names as the events.
std::string ShellTreeJson();

}  // namespace front
