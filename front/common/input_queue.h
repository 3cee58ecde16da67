// Mouse and key input waiting for the machine: every change reaches it in order, each press held a while.
#pragma once
#include <cstdint>

namespace front {

constexpr int kInputQueueCapacity = 256;
// The shortest machine time a change of the buttons stands before the next one, so the
// shell's next mouse reading sees a press even when the host delivered press and release
// together.
constexpr int64_t kButtonHoldUs = 3000;

// Empties the queue and sets the machine's mouse to (x, y, buttons), which also becomes the
// mouse as last queued; called when a run starts on a fresh machine.
void ResetInputQueue(int x, int y, int buttons);

// Queues a mouse state. A move that changes no button replaces a move still waiting, since
// only the latest position is ever read. False when the queue is full.
bool QueueMouseInput(int x, int y, int buttons);
// Queues a key of one or two characters. False when the queue is full or the key malformed.
bool QueueKeyInput(const char* text, int length);

// Hands the machine every input that is due at its present time: a button change only once
// the one before has stood for kButtonHoldUs, a key only while the keyboard buffer has room.
// Called at every service call.
void DeliverDueInput();

bool InputPending();
// The mouse as last queued (what the machine will show once the queue has drained).
void QueuedMouse(int& x, int& y, int& buttons);

}  // namespace front
