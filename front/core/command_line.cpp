// Cleans an outside command line as the script reader cleans an item, then queues it due "NOW".
#include "front/core/command_line.h"

#include <string>

#include "base/numbers.h"
#include "commands/commands.h"
#include "front/core/given_input.h"

namespace front {

namespace {
bool HoldsLineBreak(std::string_view line) { return line.find_first_of("\r\n") != std::string_view::npos; }
}  // namespace

std::string CleanCommandLine(std::string_view line) {
    std::string text;
    if (HoldsLineBreak(line)) return text;
    text.reserve(line.size() < kTextField ? line.size() : kTextField);
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\0')) i++;   // leading blanks
    for (; i < line.size() && text.size() < kTextField; i++)
        if (line[i] != '\0') text.push_back(line[i]);
    text.resize(TrimTrailingBlanks(text).size());
    return text;
}

CommandLineResult QueueCleanCommandLine(std::string_view command) {
    if (command.empty()) return CommandLineResult::Empty;
    // The queue drops an entry that finds no place without a word; say so here.
    if (QueueIsFull()) return CommandLineResult::QueueFull;
    GiveCommand(command);
    return CommandLineResult::Queued;
}

CommandLineResult QueueCommandLine(std::string_view line) {
    if (HoldsLineBreak(line)) return CommandLineResult::LineBreak;
    return QueueCleanCommandLine(CleanCommandLine(line));
}

const char* CommandLineReason(CommandLineResult result) {
    switch (result) {
        case CommandLineResult::Queued:
            return "queued";
        case CommandLineResult::Empty:
            return "an empty command line";
        case CommandLineResult::LineBreak:
            return "a command line cannot hold a line break";
        case CommandLineResult::QueueFull:
            return "the command queue is full";
        case CommandLineResult::NotRunning:
            return "the shell is not running";
        case CommandLineResult::TooManyWaiting:
            return "too many commands are waiting for the shell";
    }
    return "";
}

}  // namespace front
