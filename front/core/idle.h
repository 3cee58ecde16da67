// Sleeping while the shell only polls, and replaying the slept machine time on waking, for every paced front end.
#pragma once
#include <cstdint>

namespace front {

// No input and no change on the screen, of the pointer or by a beep for this long: the
// shell only polls, and the front end may sleep until its next step of its own.
constexpr int64_t kIdleAfterUs = 500000;
// A sleep shorter than this is left to the pacing.
constexpr int64_t kShortestSleepUs = 20000;
// A replay that takes longer than this on the wall clock gives way to the pacing, which
// then lets the machine fall behind rather than race.
constexpr int64_t kLongestReplayUs = 16000;

// How the host keeps time and waits; the idle piece itself never blocks or reads a clock.
struct IdleHost {
    int64_t (*wallUs)();                         // a steady wall clock, in microseconds
    int64_t (*machineUsNow)();                   // the machine time the pacing holds level with it now
    int64_t (*wallAtMachineUs)(int64_t timeUs);  // the wall clock time at which it holds level with timeUs
    // Blocks until an input, a command line, a stop or the host's own wake comes, or the
    // wall clock reaches untilUs; takes nothing itself.
    void (*waitUntil)(int64_t untilUs);
};

// A fresh run: the shell counts as having just been active.
void StartIdle(const IdleHost& host);

// An input came (or something else the shell is to act on): the shell is active now.
void NoteIdleActivity();

// True, once, when the screen, the pointer's showing or the speaker changed since the
// last look; the change counts as activity.
bool TakeIdleChanges();

// First at every turn: true while the machine replays slept time, when the turn has
// nothing more to do (no input, no present, no pacing). The replay ends at the machine
// time the wall clock stood at on waking, or at once when the screen, the pointer or
// the speaker changes, which the turn then shows and plays as it would have.
bool Replaying(int64_t timeUs);

// At the quiet moment (the top of the shell's main loop, after a checkpoint is taken there):
// while a replay goes on, a pass that left the shell and the machine as they were, but for
// the machine's time and its count of mouse readings, is followed by passes the same until
// the seconds counter may next advance, a checkpoint is due or the replay ends; those are
// skipped at once, their time, readings and turns counted as running them would. True
// when it skipped any.
bool SkipQuietPasses();

// What came of a turn's look at sleeping.
enum class IdleSleep {
    None,     // it did not sleep
    Replay,   // it slept, and the replay of the slept time has begun: what woke it is
              // to be taken once the replay is over
    Woken,    // it woke before the machine's own lead over the wall clock was used up:
              // what woke it is to be taken now, and the turn goes on as it would have
};

// What holds a sleep off or ends it sooner, as only the host knows.
struct IdleHold {
    bool active = false;        // input waits: the shell is active now
    bool busy = false;          // no sleep yet (a picture still to be shown, a quit asked for)
    int64_t untilUs = 0;        // a wall clock time of the host's own to wake by; 0 for none
};

// At a turn where the machine's time (timeUs) has moved on, with the wall clock at nowUs:
// when nothing has happened for kIdleAfterUs and the host holds nothing, sleeps until the
// host wakes, the shell's next step of its own (quiet.h) or the host's own time, whichever
// comes first. Nothing else wakes it: the shell changes nothing in between.
IdleSleep SleepIfIdle(int64_t timeUs, int64_t nowUs, const IdleHold& hold);

}  // namespace front
