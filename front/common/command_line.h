// A command line handed to the running shell from outside, queued as a script line would be.
#pragma once
#include <string>
#include <string_view>

namespace front {

enum class CommandLineResult {
    Queued,       // waiting in the command queue, due "NOW"
    Empty,        // nothing left once the blanks around it are removed; nothing queued
    LineBreak,    // it holds a line break (CR or LF); refused, nothing queued
    QueueFull,    // every place of the queue is taken; dropped, as the shell drops its own
};

// Queues one command line due "NOW", through the same queue as the script reader's
// items, so the shell's main loop runs it at its next pass (one "NOW" command a pass).
// The line is cleaned as an item is: NUL bytes dropped, the blanks around it removed and
// at most 255 characters kept. Front ends call it at a service call (from their turn
// of the hook), so the line joins the queue at the moment that call happens, behind
// whatever is already waiting; the shell reads the queue only between service calls.
CommandLineResult QueueCommandLine(std::string_view line);

// The line as QueueCommandLine would queue it: NUL bytes dropped, the blanks around it
// removed, at most 255 characters; empty when nothing is left. Line breaks stay.
std::string CleanCommandLine(std::string_view line);

// A short reason for a result other than Queued, for a front end's message.
const char* CommandLineReason(CommandLineResult result);

}  // namespace front
