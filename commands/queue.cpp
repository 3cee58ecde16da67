// The timed command queue and the seconds clock.
#include <cstdint>
#include <string>

#include "base/shell_events.h"
#include "commands/commands.h"
#include "commands/watch.h"
#include "pc/measures.h"
#include "screen/screen.h"

namespace {

// The queue by its own name: a part of the shell's one state, whose ring of place
// numbers base/records.h describes.
CommandQueue& queue = shell.commandQueue;

constexpr float kFirstCount = 1;
constexpr const char* kQueueFullReason = "the queue is full";

int OrderIndex(int position) { return queue.OrderIndex(position); }

// The entry at a position of the table, or nullptr outside it.
QueueEntry* EntryAt(double position) {
    int16_t p;
    if (!FitsInt16(position, p) || p < 1 || p > kQueueSize) return nullptr;
    return &queue.At(p);
}

void SayDropped(std::string_view command, const char* reason) {
    ShellEvent event;
    event.kind = ShellEventKind::CommandDropped;
    event.text.Set(command);
    event.reason = reason;
    RaiseShellEvent(event);
}

// The due tag as the queue holds it: "NOW", or the second it waits for.
void SayQueued(const QueueEntry& e) {
    ShellEvent event;
    event.kind = ShellEventKind::CommandQueued;
    event.text = e.command;
    event.dueNow = e.due.View() == kNowTag;
    event.numbers[0] = event.dueNow ? 0 : ReadNumber(e.due.View());
    RaiseShellEvent(event);
}

}  // namespace

const QueueEntry* QueueSlot(double position) { return EntryAt(position); }

// An entry that finds every place taken is dropped: producers expect no report.
void EnqueueCommand(std::string_view due, std::string_view command) {
    QueueEntry* e = EntryAt(desk.queueCount + 1);
    NoteQueued(command, e != nullptr);
    if (!e) {
        if (ShellEventsWanted()) SayDropped(command, kQueueFullReason);
        return;
    }
    desk.queueCount = desk.queueCount + 1;
    e->command.Set(command);
    e->due.Set(due);
    if (ShellEventsWanted()) SayQueued(*e);
}

bool QueueIsFull() { return !EntryAt(desk.queueCount + 1); }

// The entries behind the removed one move up and keep their order. Only place numbers
// move: the oldest entry leaves by moving the head, the newest by shortening the count,
// any other by moving whichever side of it is shorter (at most half the queue).
void RemoveCommand(double position) {
    int16_t p;
    if (!FitsInt16(position, p) || p < 1 || p > desk.queueCount) return;
    int count = static_cast<int>(desk.queueCount);
    uint8_t freed = queue.order[OrderIndex(p)];
    if (p - 1 <= count - p) {
        // The entries before it move back one position; its place becomes the ring's last.
        for (int i = p; i > 1; i--) queue.order[OrderIndex(i)] = queue.order[OrderIndex(i - 1)];
        queue.order[queue.head] = freed;
        queue.head = OrderIndex(2);
    } else {
        // The entries after it move up one position; its place becomes the first free one.
        for (int i = p; i < count; i++) queue.order[OrderIndex(i)] = queue.order[OrderIndex(i + 1)];
        queue.order[OrderIndex(count)] = freed;
    }
    desk.queueCount = desk.queueCount - 1;
}

// Every command may run nested passes that scan the queue themselves, so the scan
// takes each entry out before its command runs and never looks past the current end.
void RunDueCommands() {
    double last = desk.queueCount;
    double i = 1;
    while (i <= last && i <= desk.queueCount) {
        const QueueEntry* e = EntryAt(i);
        if (!e) return;
        std::string_view due = e->due.View();
        if (due == kNowTag) {
            Text255 text = e->command;   // the entry's place is reused once it is removed
            RemoveCommand(i);
            ExecuteCommand(text.Raw());
            return;   // at most one "NOW" entry per pass
        }
        if (ReadNumber(due) == desk.secondsCounter) {
            Text255 text = e->command;
            RemoveCommand(i);
            last = last - 1;
            ExecuteCommand(text.Raw());
            continue;   // the entry that followed now stands at the same position
        }
        i = i + 1;
    }
}

// A reading below the last one means the timer has passed midnight; the second is
// then measured across it, so the counter goes on advancing once a second.
void TickSeconds() {
    double reading = SecondsSinceMidnight();
    double elapsed = reading - desk.lastTick;
    if (reading < desk.lastTick) elapsed = reading + pc::kDaySeconds - desk.lastTick;
    if (elapsed <= kSecondLength) return;
    desk.secondsCounter = desk.secondsCounter + 1;
    desk.lastTick = SecondsSinceMidnight();
    if (desk.secondsCounter > kSecondsCounterWrap) desk.secondsCounter = kFirstCount;
}
