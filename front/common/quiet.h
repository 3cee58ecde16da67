// How long the shell, left without input, does nothing but poll: what lets a front end sleep.
#pragma once
#include <cstdint>

namespace front {

// The counter's advance is read from a timer in hundredths, held in single precision:
// it comes at most this much after a whole second has passed since the last one.
constexpr double kTickLateSeconds = 0.02;

// The machine time by which the shell, given no input, will have taken its next step of
// its own: now while a command that is due or a key waits; otherwise just after its
// seconds counter next advances, the one step that can bring a timed command due (the
// counter then advances at most kTickLateSeconds earlier than this). Before that the
// shell only polls, so a front end may sleep and later replay the time at full speed.
// Also now when the counter is overdue: the shell is busy outside its main loop (a drag,
// a long read), where the counter does not advance.
int64_t ShellQuietUntilUs();

}  // namespace front
