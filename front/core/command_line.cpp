// Cleans an outside command line as the script reader cleans an item, then queues it due "NOW".
#include "front/core/command_line.h"

#include <cstdio>
#include <string>

#include "commands/commands.h"
#include "front/core/given_input.h"
#include "screen/script_item.h"

namespace front {

namespace {
bool HoldsLineBreak(std::string_view line) { return line.find_first_of("\r\n") != std::string_view::npos; }
}  // namespace

std::string CleanCommandLine(std::string_view line) {
    if (HoldsLineBreak(line)) return {};
    // NUL bytes are dropped before anything else, so that none stands among the blanks
    // before the command; then the line is read as the script reader reads an item.
    std::string bytes;
    bytes.reserve(line.size());
    for (char c : line)
        if (c != '\0') bytes.push_back(c);
    struct {
        std::string_view s;
        size_t at = 0;
        int Next() { return at < s.size() ? static_cast<unsigned char>(s[at++]) : EOF; }
        void PutBack(int c) {
            if (c != EOF) at--;
        }
    } source{bytes};
    return ReadScriptItem(source, NoItemNotes{}, ItemSplit::WholeLine);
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
