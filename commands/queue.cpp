// The timed command queue and the seconds clock.
#include "commands/commands.h"

namespace {
QueueEntry queue[kQueueSize];
}  // namespace

const QueueEntry* QueueSlot(double position) {
    int16_t p;
    if (!FitsInt16(position, p) || p < 1 || p > kQueueSize) return nullptr;
    return &queue[p - 1];
}

void ResetCommandQueue() {
    for (auto& e : queue) e = QueueEntry{};
}

// TODO(commands): the operations below.
void EnqueueCommand(std::string_view, std::string_view) {}
void RemoveCommand(double) {}
void RunDueCommands() {}
void TickSeconds() {}
