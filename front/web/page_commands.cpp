// Holds the page's command lines in arrival order and keeps the answer of each for the page to read.
#include "front/web/page_commands.h"

#include <array>
#include <climits>
#include <string>

#include "front/common/command_line.h"

namespace front {
namespace {

struct PageCommand {
    int ticket = 0;
    std::string line;
    int answer = kCommandUnknown;
};

// A ring: the line of ticket t lives in slot t % kPageCommandCapacity, and its answer stays
// there until a later ticket takes the slot.
struct PageCommands {
    std::array<PageCommand, kPageCommandCapacity> slots;
    int lastTicket = 0;     // the newest line held
    int handedTicket = 0;   // every line up to this one has its answer
};
PageCommands commands;

PageCommand& SlotOf(int ticket) { return commands.slots[static_cast<size_t>(ticket % kPageCommandCapacity)]; }

// The oldest line still held, taken out of the ring's waiting part; nullptr when none is.
PageCommand* TakeOldest() {
    if (commands.handedTicket >= commands.lastTicket) return nullptr;
    return &SlotOf(++commands.handedTicket);
}

void Answer(PageCommand& command, int answer) {
    command.answer = answer;
    std::string().swap(command.line);   // a pasted flood of text is not kept
}

}  // namespace

int HoldPageCommand(std::string_view line) {
    if (commands.lastTicket - commands.handedTicket >= kPageCommandCapacity) return kCommandTooMany;
    if (commands.lastTicket == INT_MAX) return kCommandTooMany;   // tickets never wrap
    int ticket = ++commands.lastTicket;
    PageCommand& command = SlotOf(ticket);
    command.ticket = ticket;
    command.line.assign(line);
    command.answer = kCommandWaiting;
    return ticket;
}

void HandOverPageCommands() {
    while (PageCommand* command = TakeOldest()) Answer(*command, static_cast<int>(QueueCommandLine(command->line)));
}

void DropPageCommands() {
    while (PageCommand* command = TakeOldest()) Answer(*command, kCommandNotRunning);
}

int PageCommandResult(int ticket) {
    if (ticket < 1 || ticket > commands.lastTicket) return kCommandUnknown;
    const PageCommand& command = SlotOf(ticket);
    return command.ticket == ticket ? command.answer : kCommandUnknown;
}

const char* PageCommandReason(int answer) {
    switch (answer) {
        case kCommandWaiting:
            return "waiting for the shell";
        case kCommandNotRunning:
            return "the shell is not running";
        case kCommandTooMany:
            return "too many commands are waiting for the shell";
        case kCommandUnknown:
            return "no such command";
        default:
            return CommandLineReason(static_cast<CommandLineResult>(answer));
    }
}

}  // namespace front
