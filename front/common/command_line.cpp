// Cleans an outside command line as the script reader cleans an item, then queues it due "NOW".
#include "front/common/command_line.h"

#include <string>

#include "base/numbers.h"
#include "base/state.h"
#include "commands/commands.h"

namespace front {

std::string CleanCommandLine(std::string_view line) {
    std::string text;
    text.reserve(line.size() < kTextField ? line.size() : kTextField);
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\0')) i++;   // leading blanks
    for (; i < line.size() && text.size() < kTextField; i++)
        if (line[i] != '\0') text.push_back(line[i]);
    text.resize(TrimTrailingBlanks(text).size());
    return text;
}

CommandLineResult QueueCommandLine(std::string_view line) {
    if (line.find_first_of("\r\n") != std::string_view::npos) return CommandLineResult::LineBreak;
    const std::string command = CleanCommandLine(line);
    if (command.empty()) return CommandLineResult::Empty;
    // The queue drops an entry that finds no place without a word; say so here.
    if (desk.queueCount >= kQueueSize) return CommandLineResult::QueueFull;
    EnqueueCommand("NOW", command);
    return CommandLineResult::Queued;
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
    }
    return "";
}

}  // namespace front
