// How long the shell, left without input, does nothing but poll: what lets a front end sleep.
#pragma once
#include <cstdint>

namespace front {

// The seconds counter advances at the first pass whose reading of a timer in hundredths,
// held in single precision, lies more than a second after the last advance: within this
// much of that second's end, either way.
constexpr double kTickLateSeconds = 0.02;

// With nothing queued, the counter's advances bring nothing due, and the shell only counts
// them: a front end may sleep across several, but no longer than this, so that the replay
// on waking stays short (idle.h kLongestReplayUs) on a slow device too.
constexpr int64_t kLongestQuietUs = 8000000;

// The machine time by which the shell, given no input, will have taken its next step of
// its own: now while a key or a command that is due waits; otherwise just after its
// seconds counter next advances, the one step that can bring a timed command due; or,
// when the queue is empty and the shell is at its main loop (atMainLoop: it reached
// the top of the loop in the pass just gone), kLongestQuietUs on. Until then the shell
// only polls, so a front end may sleep and later replay the time at full speed. Also now
// once a second has passed since the last advance: the advance is due at the next pass,
// or the shell is busy outside its main loop (a drag, a long read), where it waits.
int64_t ShellQuietUntilUs(bool atMainLoop);

// The machine time before which the seconds counter cannot next advance (2 x
// kTickLateSeconds before the "just after" above); at or before now once its second
// has nearly passed.
int64_t EarliestTickUs();

}  // namespace front
