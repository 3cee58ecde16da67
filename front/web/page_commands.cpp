// Holds the page's command lines in arrival order until a service call hands them to the shell.
#include "front/web/page_commands.h"

#include <array>
#include <utility>
#include <string>

namespace front {
namespace {

struct PageCommand {
    int id = 0;
    std::string line;
};

// A ring of the lines waiting, oldest first.
struct PageCommands {
    std::array<PageCommand, kPageCommandCapacity> slots;
    int first = 0;   // the slot of the oldest line
    int count = 0;
};
PageCommands commands;

// The oldest line, taken out of the ring: its number and its text.
PageCommand TakeOldest() {
    PageCommand& slot = commands.slots[static_cast<size_t>(commands.first)];
    PageCommand command{slot.id, std::move(slot.line)};
    std::string().swap(slot.line);   // a pasted flood of text is not kept
    commands.first = (commands.first + 1) % kPageCommandCapacity;
    commands.count--;
    return command;
}

}  // namespace

bool HoldPageCommand(int id, std::string_view line) {
    if (commands.count >= kPageCommandCapacity) return false;
    PageCommand& slot = commands.slots[static_cast<size_t>((commands.first + commands.count) % kPageCommandCapacity)];
    slot.id = id;
    slot.line.assign(line);
    commands.count++;
    return true;
}

void HandOverPageCommands(PageCommandAnswer answer) {
    while (commands.count > 0) {
        PageCommand command = TakeOldest();
        answer(command.id, QueueCommandLine(command.line));
    }
}

void DropPageCommands(PageCommandAnswer answer) {
    while (commands.count > 0) answer(TakeOldest().id, CommandLineResult::NotRunning);
}

}  // namespace front
