// Host input on its way to the machine: one bounded queue that the window and the page feed alike.
#pragma once
#include <cstdint>

#include "front/core/events.h"

namespace front {

// How input reaches the machine's mouse and keyboard, at the front end's service calls:
// - In arrival order: keys and mouse states keep their places among each other.
// - A change of the buttons (press or release) is shown at the position where it was
//   made, and nothing queued after it reaches the machine until the shell has read the
//   mouse once since, so the shell sees every press where it happened, however quickly
//   a move follows it.
// - A change of the buttons also stands for at least kButtonHoldUs of machine time
//   before the next one, so a press and release that came together still reads as held.
// - A move that changes no button replaces a move still waiting before it (only the
//   latest position is ever read), never a change of the buttons.
// - Bounded: kInputQueueCapacity places. When they are full, moves waiting between
//   other input give way first (each change of the buttons carries its own position);
//   then a new change of the buttons is dropped, and one place is always kept for the
//   release that takes every button up again, so no button stays held by an overflow.
//   The mouse the host last gave is queued again once there is room, so a press and
//   release dropped together leave no trace, and a button still held is pressed late.
//   A full queue of clicks drains in about kInputQueueCapacity x kButtonHoldUs of
//   machine time (0.77 s): that is as far as a click storm lets the shell lag behind.
// The event file of the headless runner goes around this queue: there a mouse line is
// the mouse from its millisecond on, as the hardware shows it, held or not.
constexpr int kInputQueueCapacity = 256;
constexpr int64_t kButtonHoldUs = 3000;

// Empties the queue and sets the machine's mouse to (x, y, buttons), which also becomes
// the mouse as last given; called when a run starts on a fresh machine.
void ResetInputQueue(int x, int y, int buttons);

// The host's mouse now (a position beyond the screen is kept, up to what 16 bits hold:
// the mouse driver keeps readings on the screen). False when it changed the buttons and
// was dropped because the queue is full.
bool QueueMouseInput(int x, int y, int buttons);
// Queues a key of one or two characters. False when the queue is full or the key malformed.
bool QueueKeyInput(const char* text, int length);

// What a front end is told of every input as it reaches the machine: a mouse or key
// event, whose time is the caller's to give (a recording gives the present call's).
using DeliveredInput = void (*)(Event& e);

// Hands the machine every input that may go now, by the rules above: called at every
// service call, where the front end takes its turn. A key waits while the keyboard
// buffer is full.
void DeliverDueInput(DeliveredInput onDelivered = nullptr);

bool InputPending();
// The mouse as the host last gave it (what the machine shows once the queue has drained).
void OfferedMouse(int& x, int& y, int& buttons);

}  // namespace front
