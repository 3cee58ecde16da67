// How long the shell, left without input, does nothing but poll: what lets a front end sleep.
#pragma once
#include <cstdint>

namespace front {

// The seconds counter advances at the first pass whose reading of a timer in hundredths,
// held in single precision, lies more than a second after the last advance: within this
// much of that second's end, either way.
constexpr double kTickLateSeconds = 0.02;

// The machine time by which the shell, given no input, will have taken its next step of
// its own: now while a key or a command that is due waits; otherwise just after its
// seconds counter next advances, the one step that can bring a timed command due (the
// advance comes no sooner than 2 x kTickLateSeconds before this). Until then the shell
// only polls, so a front end may sleep and later replay the time at full speed. Also now
// once a second has passed since the last advance: the advance is due at the next pass,
// or the shell is busy outside its main loop (a drag, a long read), where it waits.
int64_t ShellQuietUntilUs();

}  // namespace front
