// Command lines typed on the page, held until the machine's next service call hands them to the shell.
#pragma once
#include <string_view>

namespace front {

// How many lines may wait for a service call at once; a service call comes every few
// milliseconds, so only a flood of lines from a script on the page ever meets this bound.
constexpr int kPageCommandCapacity = 16;

// Answers about a line besides the values of CommandLineResult (all 0 and up).
constexpr int kCommandWaiting = -1;      // not handed to the shell yet
constexpr int kCommandNotRunning = -2;   // no shell was running to take it; nothing queued
constexpr int kCommandTooMany = -3;      // kPageCommandCapacity lines were already waiting
constexpr int kCommandUnknown = -4;      // no such line, or its answer is no longer kept

// Holds a line for the next service call. Returns its ticket (1 and up) to ask
// PageCommandResult about, or kCommandTooMany.
int HoldPageCommand(std::string_view line);
// Hands every held line to the shell's command queue in the order they came; called at a
// service call, where the shell may be given a command line.
void HandOverPageCommands();
// Answers every held line with kCommandNotRunning: the run they waited for is over.
void DropPageCommands();

// kCommandWaiting, a CommandLineResult value, kCommandNotRunning or kCommandUnknown.
int PageCommandResult(int ticket);
// A short reason for an answer other than a queued line, for the page's status line.
const char* PageCommandReason(int answer);

}  // namespace front
