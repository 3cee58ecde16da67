// The shell's events for the page: gathered as JSON Lines while it watches, until its script takes them.
#pragma once
#include <string>

namespace front::page {

// Whether the shell's events are gathered for the page (the shell's one sink).
void WatchShellEvents(bool on);
// The events since the last call, one JSON object a line; the next batch is said again.
std::string TakeShellEvents();

}  // namespace front::page
