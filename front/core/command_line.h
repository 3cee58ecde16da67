// A command line handed to the running shell from outside: one command, due "NOW".
#pragma once
#include <string>
#include <string_view>

namespace front {

// What became of a command line, in every front end. The page hands the number on as it is.
enum class CommandLineResult {
    Queued = 0,           // waiting in the command queue, due "NOW"
    Empty = 1,            // nothing left once the blanks around it are removed; nothing queued
    LineBreak = 2,        // it holds a line break (CR or LF); refused, nothing queued
    QueueFull = 3,        // every place of the queue is taken; dropped, as the shell drops its own
    NotRunning = 4,       // no shell was running to take it; nothing queued
    TooManyWaiting = 5,   // the front end already held as many lines as it keeps for the shell
};

// Queues one command line due "NOW", through the same queue as the script reader's
// items, so the shell's main loop runs it at its next pass (one "NOW" command a pass).
// The line is one command, never split at a comma and with its quotes kept; it is
// cleaned as CleanCommandLine says. Front ends call it at a service call (from their turn
// of the hook), so the line joins the queue at the moment that call happens, behind
// whatever is already waiting; the shell reads the queue only between service calls.
CommandLineResult QueueCommandLine(std::string_view line);

// The line as the queue takes it: NUL bytes dropped, the blanks around it removed, at most
// 255 characters kept. Empty when nothing is left, or when it holds a line break.
std::string CleanCommandLine(std::string_view line);
// Queues a line CleanCommandLine has already cleaned, as it is.
CommandLineResult QueueCleanCommandLine(std::string_view command);

// A short reason for a result other than Queued, for a front end's message.
const char* CommandLineReason(CommandLineResult result);

}  // namespace front
