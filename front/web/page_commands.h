// Command lines typed on the page, held until the machine's next service call hands them to the shell.
#pragma once
#include <string_view>

#include "front/core/command_line.h"

namespace front {

// How many lines may wait for a service call at once; a service call comes every few
// milliseconds, so only a flood of lines from a script on the page ever meets this bound.
constexpr int kPageCommandCapacity = 16;

// Told what became of a held line: the page's number for it, and the result.
using PageCommandAnswer = void (*)(int id, CommandLineResult result);

// Holds a line, under the page's number for it, for the next service call. False when
// kPageCommandCapacity lines are waiting already: then nothing is held.
bool HoldPageCommand(int id, std::string_view line);
// Hands every held line to the shell's command queue in the order they came, answering
// each; called at a service call, where the shell may be given a command line.
void HandOverPageCommands(PageCommandAnswer answer);
// Answers every held line with NotRunning: the run they waited for is over.
void DropPageCommands(PageCommandAnswer answer);

}  // namespace front
