// Turns arbitrary bytes into a timed stream of mouse readings and keys for the headless runner.
#pragma once
#include <cstddef>
#include <cstdint>

#include "front/core/events.h"

namespace fuzz {

// Each event takes six bytes: an operation byte, a pause in milliseconds before the
// event, and two little-endian 16-bit words. The operation's low three bits are the
// button mask; bit 3 makes the event a key instead of a mouse reading; bit 4 takes
// the words as raw signed positions (the whole 16-bit range), otherwise they are
// folded onto the screen and a margin of 30 pixels around it.
constexpr size_t kInputEventBytes = 6;
constexpr int64_t kInputRunMs = 3000;
constexpr int kNearScreenMargin = 30;

front::EventScript DecodeInputEvents(const uint8_t* data, size_t size);

}  // namespace fuzz
