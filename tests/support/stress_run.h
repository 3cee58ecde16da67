// Helpers of the stress and bad-input tests: whole runs that can look at the shell while it runs.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stress {

// Script lines with the CR LF line ends that script files use.
std::string Script(const std::vector<std::string>& lines);
std::string Repeat(const std::string& line, int times);

// A whole run of the shell from a fresh machine, in the current directory (whose files
// the caller has written), as the headless runner makes it, for mouse and key events;
// look is called at every service call, after the due events.
// Returns the deepest nesting of passes that the run reached.
int RunWatched(const std::string& events, int64_t untilMs, std::function<void()> look = {});

int WindowsTitled(const std::string& title);
int WindowsInUse();
// The texts of the lines that a window slot owns, in line-table order.
std::vector<std::string> LinesOf(int slot);
int LinesReading(const std::string& text);
int QueuedCommands(const std::string& text);

}  // namespace stress
