// The window's sleep while the shell only polls, and the replay of the slept machine time on waking.
#pragma once
#include <cstdint>

namespace front {

// No input and no change on the screen, of the pointer or by a beep for this long: the
// shell only polls, and the window may sleep until its next step of its own.
constexpr int64_t kIdleAfterUs = 500000;
// Asleep, the window still wakes this often, whatever the shell's next step.
constexpr int64_t kIdleWakeUs = 250000;
// A sleep shorter than this is left to the pacing.
constexpr int64_t kShortestSleepUs = 20000;
// A replay that takes longer than this on the wall clock gives way to the pacing, which
// then lets the machine fall behind rather than race (clock.h).
constexpr int64_t kLongestReplayUs = 16000;

// A fresh run: the shell counts as having just been active.
void StartIdle();

// First at every turn: true while the machine replays slept time, when the turn has
// nothing more to do (no input, no present, no pacing). The replay ends at the machine
// time the wall clock stood at on waking, or at once when the screen, the pointer or
// the speaker changes, which the turn then shows and plays as it would have.
bool Replaying(int64_t timeUs);

// What came of a turn's look at sleeping.
enum class IdleSleep {
    None,     // it did not sleep
    Replay,   // it slept, and the replay of the slept time has begun: what woke it is
              // to be taken once the replay is over
    Woken,    // it woke before the machine's own lead over the wall clock was used up:
              // what woke it is to be taken now, and the turn goes on as it would have
};

// At a turn where the machine's time (timeUs) has moved on, with the wall clock at nowUs:
// when nothing has happened for kIdleAfterUs, everything is shown and the shell only
// polls for a while yet, sleeps until the host, a command line, a stop signal, the
// shell's next step of its own (front/core/quiet.h), the end of the title's note or
// kIdleWakeUs wakes it.
IdleSleep SleepIfIdle(int64_t timeUs, int64_t nowUs);

}  // namespace front
